// DailyCalendarStarAnimation ("DailyCalendarStarAnimation"): the star a completed daily level adds
// to the calendar. It fades in (0.1 s) and swells to 1.25 brighter (0.3 s), settles (0.5 s), bursts
// its sparkles outwards into a ring 30 to 50 units away, shrinks to 0.85 (0.3 s), flashes its glow
// (0.4 s), then flies with an in-cubic shrink along a curve bent one world unit to the right to the
// target (0.4 s); the sparkles follow in 0.7 s, 0.01 s apart, and the last one ends the animation.
// In-data: [0] target world position (Vector3) or target object (Node*).
#pragma once

#include "ui/animations/TweenAnimation.h"

class DailyCalendarStarAnimation : public TweenAnimation {
 public:
  static DailyCalendarStarAnimation* Create(Node* parent);
  void Setup(const AnimationInData& inData) override;
  void Play() override;
  void Destroy() override;

  std::string appearSound = "star";
  std::string flySound = "whoosh";
  int sparkleCount = 12;

 private:
  bool _hasTarget = false;
  Vector2 _target;
  Sequence _sequence;
 protected:
  void PrepareQuiet() override;
};
