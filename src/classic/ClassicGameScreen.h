// ClassicGameScreen: the "game" screen of the play scene and the builder of its classic part. Build lays
// out the board with its three panel slots and the stack slot (with the lock icon the tutorial
// shows), the screen canvas with the settings button (SettingPopup), the gold balance, the score area and the
// award bar above the board, the classic animation layers, a PopupManager with the classic popups
// and a ScreenManager whose first screen is "game" with a classic game started on it (the play
// scene, app/PlayScene, adds the menu and consent screens and replaces that rule). The
// ClassicGameManager sits on the screen's node, so the widgets it looks for are its children.
// Scene construction only; the game logic lives in ClassicGameManager. Main thread.
#pragma once

#include "ui/screens/UIScreen.h"

#include <cstdint>

class ClassicGameManager;
class Node;

class ClassicGameScreen : public UIScreen {
 public:
  static constexpr const char* ScreenId = "game";

  // Builds the play scene under `root` (registry and factories must be loaded; the game's
  // persistent services are used when present). Answers the screen.
  static ClassicGameScreen* Build(Node& root);
  // The settings button: pauses the game and opens SETTING with RATE, REPLAY and HOME; the game
  // resumes when the popup closes, however it closes.
  static void OpenSettings();

  ClassicGameManager* Manager() const { return _manager; }
  Node* StackLockIcon() const { return _stackLock; }
  Node* Header() const { return _header; }

  void OnDestroy() override;

 private:
  ClassicGameManager* _manager = nullptr;
  Node* _stackLock = nullptr;
  Node* _header = nullptr;
  uint64_t _stateSection = 0;
};
