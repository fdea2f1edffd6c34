// DailyScoreTargetBoard: the score target above the daily board — the current score counting up
// (0.3 s, linear, rounded down), the target score and a progress bar. It follows DailyGameEvent:
// GameStart sets it up for a score level (hiding the target until the intro animation brings it
// on a new start) or hides it, ScoreChange shows min(score, target), TargetAnimationCompleted
// shows the target. It reads the record and never writes it. Main thread.
#pragma once

#include "runtime/Component.h"
#include "runtime/EventBus.h"
#include "runtime/Tween.h"

class Node;
class ProgressBar;
class Text;
struct DailyGameEvent;

class DailyScoreTargetBoard : public Component {
 public:
  Text* currentScoreText = nullptr;
  Text* targetScoreText = nullptr;
  Node* targetScoreElement = nullptr;
  ProgressBar* progressBar = nullptr;

  // Builds the board in the game's look under `parent` (a box of 560 x 150).
  static DailyScoreTargetBoard* Create(Node* parent);

  Node* GetTargetScoreTransform() const { return targetScoreElement; }
  bool IsShowing() const;
  bool IsProgressAnimating() const;
  // The number the current-score text shows.
  int ShownScore() const { return _shown; }
  int TargetScore() const { return _target; }
  // Shows a score level's progress from `current` at once (hidden when `target` is 0), as a
  // resumed GameStart does; the replay viewer shows a kept day with it.
  void ShowTargets(int current, int target);
  // Counts up (or down) to `current` of `target`, as ScoreChange does.
  void ShowScore(int current, int target);

  void Awake() override;
  void OnDestroy() override;

 private:
  void OnDailyGameEvent(const DailyGameEvent& event);

  Subscription _subscription;
  Tween _count;
  int _shown = 0;
  int _target = 0;
};
