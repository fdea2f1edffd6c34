// DailyTargetShowingAnimation ("DailyTargetShowing"): introduces a daily level's targets. A title
// ("Daily.DAILY_TARGET_SCORE" with the score, or "Daily.DAILY_TARGET_COLLECT" with one item per
// target block: picture and amount, at scale 0.8) sits on a board that drops in from y 1100
// (0.4 s, out-circ) over a background dimmed to 0.5; the targets scale in (0.3 s, in-out-back),
// hold 0.7 s, the background, board and title fade (0.2 s) and the targets fly to their places on
// the game screen (0.4 s, in-quint); then the hit sound plays and the animation destroys itself
// (the caller's callback raises the daily event). In-data: [0] DailyTargetShowingData, [1] the
// screen's score-target object (Node*), [2] the screen's block-target board (Node*).
#pragma once

#include "ui/animations/TweenAnimation.h"

#include <string>
#include <utility>
#include <vector>

// What the daily level asks for, as the animation needs it.
struct DailyTargetShowingData {
  int TargetScore = 0;
  // Block picture name and required amount, one per target block (empty: a score level).
  std::vector<std::pair<std::string, int>> Blocks;
};

class DailyTargetShowingAnimation : public TweenAnimation {
 public:
  static DailyTargetShowingAnimation* Create(Node* parent);
  void Setup(const AnimationInData& inData) override;
  void Play() override;
  void Destroy() override;

  std::string dropSound = "whoosh";
  std::string flySound = "whoosh";
  std::string hitSound = "target_complete";

 private:
  DailyTargetShowingData _data;
  NodeRef _scoreTarget, _blockBoard;
  Sequence _sequence;
 protected:
  void PrepareQuiet() override;
  float QuietHoldSeconds() const override { return 0.9f; }
};
