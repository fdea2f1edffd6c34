// ComboTweenAnimation ("Combo"): the classic combo celebration — a ribbon and a row of flowers over
// a slowly turning aperture. Its sound plays first; the ribbon scales in, then the flowers one after
// another, then it holds and shrinks away and destroys itself. No in-data.
#pragma once

#include "ui/animations/TweenAnimation.h"

class ComboTweenAnimation : public TweenAnimation {
 public:
  static ComboTweenAnimation* Create(Node* parent);
  void Play() override;
  void Destroy() override;

  std::string soundName = "combo_4";
  float ribbonDuration = 0.28f;
  Ease ribbonEase = Ease::OutBack;
  float flowerDuration = 0.14f;
  Ease flowerEase = Ease::OutBack;
  float holdDuration = 0.85f;

 private:
  Sequence _sequence;
  Tween _spin;
 protected:
  void PrepareQuiet() override;
};
