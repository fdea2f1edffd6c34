// DailyComboTweenAnimation ("DailyCombo"): the daily mode's combo — combo text, count and "+"
// score over a turning aperture. In-data: [0] combo count (int), [1] score (int). The aperture
// grows in 0.2 s, sparkles, holds 1.2 s and shrinks in 0.15 s; the texts follow 0.15 s later and
// end with it, then the animation destroys itself.
#pragma once

#include "ui/animations/TweenAnimation.h"

class DailyComboTweenAnimation : public TweenAnimation {
 public:
  static DailyComboTweenAnimation* Create(Node* parent);
  void Setup(const AnimationInData& inData) override;
  void Play() override;
  void Destroy() override;

 private:
  int _combo = 3;
  int _score = 0;
  Sequence _apertureSequence, _textSequence;
  Tween _spin;
 protected:
  void PrepareQuiet() override;
};
