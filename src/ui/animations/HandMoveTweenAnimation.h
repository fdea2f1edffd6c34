// HandMoveTweenAnimation ("HandMove"): the tutorial's hand. It appears at the start point, presses,
// moves to the target and fades, over and over, until the tutorial destroys it by id. In-data:
// [0] from and [1] to world positions (Vector3). With fewer than two entries it keeps its
// configured positions; entries of another type log "HandMoveTweenAnimation setup failed." and
// keep them too. Only one hand plays at a time.
#pragma once

#include "ui/animations/TweenAnimation.h"

class HandMoveTweenAnimation : public TweenAnimation {
 public:
  HandMoveTweenAnimation() { _allowSameAnimationCoexist = false; }
  static HandMoveTweenAnimation* Create(Node* parent);
  void Setup(const AnimationInData& inData) override;
  void Play() override;
  void Destroy() override;

  // Positions in the parent's anchored space (canvas units from its centre).
  Vector2 fromPosition{-150, -420};
  Vector2 toPosition{0, 120};
  float moveDuration = 0.9f;

 private:
  Sequence _sequence;
 protected:
  bool HasQuietForm() const override { return false; }
};
