// ScoreAchievementTweenAnimation ("ScoreAchievement"): the text of the record the player just
// reached pops in (0.11 s), rises to y 55 (0.4 s, out-circ), settles to y 50 (0.05 s, in-circ),
// holds 0.8 s and shrinks away (0.2 s), then destroys itself. In-data: [0] localisation key.
#pragma once

#include "ui/animations/TweenAnimation.h"

class ScoreAchievementTweenAnimation : public TweenAnimation {
 public:
  static ScoreAchievementTweenAnimation* Create(Node* parent);
  void Setup(const AnimationInData& inData) override;
  void Play() override;
  void Destroy() override;
  std::string soundName = "new_record";

 private:
  Sequence _sequence;
 protected:
  void PrepareQuiet() override;
};
