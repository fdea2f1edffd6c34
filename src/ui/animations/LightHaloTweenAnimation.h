// LightHaloTweenAnimation ("LightHalo"): a centre halo and four side halos behind the daily
// completion popup. They start at alpha 0.5, turn -45 degrees once while fading in and growing to
// 1.2 over the appear duration, then fade out over the disappear duration, and the animation
// destroys itself. In-data: [0] appear seconds, [1] disappear seconds (numbers; the game passes 0.5
// and 0.29166667).
#pragma once

#include "ui/animations/TweenAnimation.h"

class LightHaloTweenAnimation : public TweenAnimation {
 public:
  static LightHaloTweenAnimation* Create(Node* parent);
  void Setup(const AnimationInData& inData) override;
  void Play() override;
  void Destroy() override;

  float appearDuration = 0.5f;
  float disappearDuration = 0.29166667f;
  std::string soundName = "light_halo";

 private:
  Sequence _sequence;
 protected:
  void PrepareQuiet() override;
};
