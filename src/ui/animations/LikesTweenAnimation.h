// LikesTweenAnimation ("Likes"): the rate popup's picture — a finger rocks between two rotations
// a configured number of times, returns upright, and a heart scales in and then beats gently until
// the popup closes and destroys it by id. No in-data.
#pragma once

#include "ui/animations/TweenAnimation.h"

class LikesTweenAnimation : public TweenAnimation {
 public:
  static LikesTweenAnimation* Create(Node* parent);
  void Play() override;
  void Destroy() override;

  float rotationA = -16;
  float rotationB = 12;
  int rockCount = 3;
  float rockDuration = 0.16f;
  float heartDuration = 0.35f;

 private:
  Sequence _sequence;
  Tween _beat;
 protected:
  bool QuietLasts() const override { return true; }
};
