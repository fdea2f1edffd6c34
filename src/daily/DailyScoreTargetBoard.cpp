/*
 * Turns daily game events, or direct calls from a viewer, into a number, a target label and a
 * progress bar. Both routes end in the same fields: _shown is the number on screen and the start
 * of the next count, and _target is the last target written. ShowScore moves from _shown to the
 * new score over time, while ShowTargets jumps there at once. Both stop a running count first, so
 * two tweens never write the text together.
 */
#include "daily/DailyScoreTargetBoard.h"

#include "daily/DailyGameEvent.h"
#include "engine/GameInstanceData.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "ui/screens/ProgressBar.h"
#include "ui/theme/UITheme.h"

#include <algorithm>
#include <cmath>
#include <string>

DailyScoreTargetBoard* DailyScoreTargetBoard::Create(Node* parent) {
  Node* node = UITheme::UiNode(parent, "DailyScoreTargetBoard", {0.5f, 0.5f}, {560, 150});
  UITheme::Panel(node, UITheme::BackgroundDeep, 1.2f)->SetRaycastTarget(false);
  auto* board = node->AddComponent<DailyScoreTargetBoard>();
  board->currentScoreText = UITheme::Label(node, "CurrentScore", "0", {0.5f, 1}, {260, 64}, {-120, -46},
                                           UITheme::DisplaySize * 0.8f, UITheme::OnColor, TextAlign::MiddleCenter, true);
  Node* target = UITheme::UiNode(node, "TargetScore", {0.5f, 1}, {240, 64}, {130, -46});
  board->targetScoreElement = target;
  UITheme::Label(target, "TargetCaption", UITheme::Localized("Daily.TARGET"), {0.5f, 1}, {240, 26}, {0, -4},
                 UITheme::CaptionSize, UITheme::InkSoft);
  board->targetScoreText = UITheme::Label(target, "TargetScoreText", "0", {0.5f, 0}, {240, 44}, {0, 10},
                                          UITheme::HeadingSize, UITheme::Gold, TextAlign::MiddleCenter, true);
  Node* barNode = UITheme::UiNode(node, "Progress", {0.5f, 0}, {500, 30}, {0, 30});
  board->progressBar = ProgressBar::Create(barNode, {500, 26});
  return board;
}

void DailyScoreTargetBoard::Awake() {
  // The handler captures this, so OnDestroy has to unsubscribe before the component goes away. A
  // hidden board stays subscribed, which is how a later GameStart can bring it back.
  _subscription = EventBus::Subscribe<DailyGameEvent>([this](const DailyGameEvent& event) { OnDailyGameEvent(event); });
}

void DailyScoreTargetBoard::OnDestroy() {
  _subscription.Unsubscribe();
  _count.Kill(false);
}

bool DailyScoreTargetBoard::IsShowing() const { return GetNode().IsActiveSelf(); }

bool DailyScoreTargetBoard::IsProgressAnimating() const {
  return progressBar != nullptr && progressBar->IsFillAmountAnimationPlaying();
}

void DailyScoreTargetBoard::OnDailyGameEvent(const DailyGameEvent& event) {
  switch (event.EventType) {
    case DailyGameEventType::GameStart: {
      if (event.GameInstanceData == nullptr || event.GameInstanceData->GetTargetScore() <= 0) {
        Log::Info("检测到Daily游戏实例不存在目标分数，隐藏相关UI");
        GetNode().SetActive(false);
        return;
      }
      // Activation has to come before the ShowScore call below, which returns early on an inactive
      // node. With _shown set to 0, a game resumed at 450 counts from 0 to 450.
      GetNode().SetActive(true);
      _count.Kill(false);
      _shown = 0;
      if (currentScoreText != nullptr) currentScoreText->SetText("0");
      if (targetScoreText != nullptr) targetScoreText->SetText("0");
      if (progressBar != nullptr) progressBar->UpdateProgress(0, true);
      if (targetScoreElement != nullptr) targetScoreElement->SetActive(!event.NewGame);
      ShowScore(event.GameInstanceData->Score, event.GameInstanceData->GetTargetScore());
      break;
    }
    case DailyGameEventType::ScoreChange:
      if (!IsShowing() || event.GameInstanceData == nullptr) return;
      // Capped so that the text and bar stop at the goal: a score of 1250 with a target of 1200 is
      // passed on as 1200, a fill of exactly 1.
      ShowScore(std::min(event.GameInstanceData->Score, event.GameInstanceData->GetTargetScore()),
                event.GameInstanceData->GetTargetScore());
      break;
    case DailyGameEventType::TargetAnimationCompleted:
      if (IsActiveAndEnabled() && targetScoreElement != nullptr) targetScoreElement->SetActive(true);
      break;
    default: break;
  }
}

// Needs no active parent, unlike ShowScore, so the values are in place even if the screen is shown
// later. A target of zero or less hides the board and leaves the old numbers untouched, which also
// keeps the division below away from zero.
void DailyScoreTargetBoard::ShowTargets(int current, int target) {
  GetNode().SetActive(target > 0);
  if (target <= 0) return;
  _count.Kill(false);
  _shown = current;
  if (currentScoreText != nullptr) currentScoreText->SetText(std::to_string(current));
  if (targetScoreElement != nullptr) targetScoreElement->SetActive(true);
  _target = target;
  if (targetScoreText != nullptr) targetScoreText->SetText(std::to_string(target));
  // The casts keep the fraction: 300 of 1200 gives 0.25, where integer division would give 0.
  if (progressBar != nullptr) progressBar->UpdateProgress(static_cast<float>(current) / static_cast<float>(target), true);
}

void DailyScoreTargetBoard::ShowScore(int current, int target) {
  if (!GetNode().IsActiveInHierarchy()) return;
  _count.Kill(false);
  const float from = static_cast<float>(_shown);
  Text* text = currentScoreText;
  // Since _shown is updated on each tick, a score change in mid-count carries on from the number
  // on screen instead of jumping. Going from 100 to 250, the text reads about 175 after 0.15 s.
  _count = Tween::Number(from, static_cast<float>(current), 0.3f, [this, text](float value) {
    _shown = static_cast<int>(std::floor(value));
    if (text != nullptr) text->SetText(std::to_string(_shown));
  });
  _count.SetEase(Ease::Linear).SetLink(&GetNode());
  // The text is compared as well as _target because GameStart resets the label to "0" but leaves
  // _target alone. Without the second test, a new game with the same target would keep showing 0.
  if (target != _target || (targetScoreText != nullptr && targetScoreText->String() != std::to_string(target))) {
    _target = target;
    if (targetScoreText != nullptr) targetScoreText->SetText(std::to_string(target));
  }
  if (progressBar != nullptr && target > 0) progressBar->UpdateProgress(static_cast<float>(current) / static_cast<float>(target), false);
}
