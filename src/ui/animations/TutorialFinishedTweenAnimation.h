// TutorialFinishedTweenAnimation ("TutorialFinished"): the end of the classic tutorial — a ribbon
// with a localised text, sunlight turning without end, fireworks bursting at a configured playback
// speed and stars, until its owner destroys it by id. No in-data.
#pragma once

#include "ui/animations/TweenAnimation.h"

class TutorialFinishedTweenAnimation : public TweenAnimation {
 public:
  TutorialFinishedTweenAnimation() { _allowSameAnimationCoexist = false; }
  static TutorialFinishedTweenAnimation* Create(Node* parent);
  void Play() override;
  void Destroy() override;

  std::string textKey = "Tutorial.TUTORIAL_COMPLETE";
  // Fireworks per second is 1 / 0.7 at speed 1.
  float fireworkPlaybackSpeed = 1.0f;
  std::string fireworkSound = "firework";

 private:
  Sequence _sequence, _fireworks;
  Tween _spin;
 protected:
  void PrepareQuiet() override;
};
