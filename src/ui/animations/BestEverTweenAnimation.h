// BestEverTweenAnimation ("BestEver"): an all-time-best banner — a ribbon with a localised text
// 100 units above its anchor scales from a configured initial scale to 1 after a configured delay
// over a back light turning -360 degrees per 10 s, with sparkles; it holds, fades and destroys
// itself. No in-data.
#pragma once

#include "ui/animations/TweenAnimation.h"

class BestEverTweenAnimation : public TweenAnimation {
 public:
  static BestEverTweenAnimation* Create(Node* parent);
  void Play() override;
  void Destroy() override;

  std::string textKey = "ScoreRecord.TIP_BEST_EVER";
  float initialScale = 0.3f;
  float delay = 0.15f;
  float holdDuration = 1.6f;

 private:
  Sequence _sequence;
  Tween _spin;
 protected:
  void PrepareQuiet() override;
};
