// PlayCodePopup (popup PLAY_CODE): "Play a code" — the player types a game code another player
// shared, on a keypad of the code's own characters (so no keyboard is needed and a look-alike
// such as 0 or O can never be typed), and starts that game. The twelve characters show in their
// three groups as they are typed; Play hands the text to onSubmit, which answers "" when the game
// started (the popup then closes) or the reason it was refused, shown under the code. The close
// cross cancels. Main thread.
#pragma once

#include "ui/popups/Popup.h"

#include <functional>
#include <string>

class Node;
class Text;
class UIButton;

class PlayCodePopup : public Popup {
 public:
  Text* _codeText = nullptr;
  Text* _messageText = nullptr;
  UIButton* _playButton = nullptr;
  UIButton* _backspaceButton = nullptr;
  UIButton* _closeButton = nullptr;

  // Starts the typed code's game: "" when it started, else the player-facing refusal.
  std::function<std::string(const std::string& code)> onSubmit;

  static PlayCodePopup* Create(Node* layer);

  // What the keys do (also for tests and tools).
  void Type(char c);
  void Backspace();
  void Submit();
  const std::string& Typed() const { return _typed; }
  // The typed characters in groups of four, with dots for those still to come.
  std::string Shown() const;

  void Initialize() override;
  void OnShowing(const PopupData* inData) override;
  using Popup::OnShowing;

 private:
  void Refresh();

  std::string _typed;
  std::string _message;
};
