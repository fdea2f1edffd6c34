// DailyGameOverPopup (popup DAILY_GAME_OVER): the end of a day that ran out of space. In-data: [0]
// the game record (GameInstanceData), [1] the day key, [2] the board's fail-animation time d in
// seconds (2.75), [3] whether revive may be offered. The background fades to 0.8 over d; at 0.75 s
// the no-space notice shows for d - 0.75; at d the continue page (revive button and a 5-second
// countdown) when revive is offered, else the game-over page. The countdown running out leads to
// the game-over page, which gives the day up (the record is deleted) and shows the progress
// reached; 3.2 s later the back, retry and watch buttons pop in (watch opens DailyReplayViewer on
// the day just given up) (an interstitial is requested). Revive
// shows a rewarded ad and, when it rewards, revives the game. Real-time tweens; main thread.
#pragma once

#include "engine/GameInstanceData.h"
#include "runtime/Sequence.h"
#include "ui/popups/Popup.h"

#include <string>

class CountDownTimer;
class Node;
class Text;
class UIButton;

class DailyGameOverPopup : public Popup {
 public:
  static constexpr int CountDownSeconds = 5;
  static constexpr float ButtonsAt = 3.2f;

  static DailyGameOverPopup* Create(Node* layer);

  void Initialize() override;
  void OnShowing(const PopupData* inData) override;
  using Popup::OnShowing;
  void OnHiding() override;

  // "continue", "gameover" or "" (before either page shows).
  const std::string& Page() const { return _page; }
  void ShowGameOverPage();

 private:
  void ShowContinuePage();
  void OnRevive();

  Text* _titleText = nullptr;
  Node* _titleMask = nullptr;
  Node* _continuePage = nullptr;
  Node* _gameOverPage = nullptr;
  Text* _progressText = nullptr;
  Text* _continueTitle = nullptr;
  CountDownTimer* _countDown = nullptr;
  UIButton* _reviveButton = nullptr;
  UIButton* _backButton = nullptr;
  UIButton* _retryButton = nullptr;
  // "Watch" over the two, and why the day cannot be watched when it is refused.
  UIButton* _watchButton = nullptr;
  Text* _watchNote = nullptr;
  GameInstanceData _record;
  std::string _day;
  std::string _page;
  Sequence _sequence;
};
