// MenuScreen: the home screen ("menu"). Play opens "game" and starts a classic game (the scene
// hands in how); Setting opens SETTING with RATE, HOME and LEADERBOARD; Score opens SCORE_BOARD;
// Leaderboard shows the games service's board; Rate opens the store page (a setting).
// Main thread only.
#pragma once

#include "ui/screens/UIScreen.h"

#include <functional>

class Node;
class UIButton;

class MenuScreen : public UIScreen {
 public:
  static constexpr const char* ScreenId = "menu";

  UIButton* _playButton = nullptr;
  UIButton* _settingButton = nullptr;
  UIButton* _scoreButton = nullptr;
  UIButton* _leaderboardButton = nullptr;
  UIButton* _rateButton = nullptr;
  // Starts (or resumes) the classic game once "game" is shown; installed by the play scene.
  std::function<void()> startClassicGame;

  // Builds the screen stretched over `layerOrParent` (a canvas or a node under one).
  static MenuScreen* Create(Node* layerOrParent);

  void Initialize() override;
  void Show(bool back, bool immediate) override;
  void Hide(bool back, bool immediate) override;

  void OnPlayButton();
  void OnSettingButton();
  void OnScoreButton();
  void OnLeaderboardButton();
  void OnRateButton();
};
