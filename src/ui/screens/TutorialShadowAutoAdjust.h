// TutorialShadowAutoAdjust: fits the height of the tutorial's dark mask to the screen's shape when
// it starts: below the reference ratio BestScale (20/9) the mask is initScale * maxHeight scaled by
// r / BestScale, otherwise maxHeight; the width term of the mask's rect stays 0. Needs a
// RectTransform on its node; without one it does nothing (logged). Main thread.
#pragma once

#include "runtime/Component.h"

class TutorialShadowAutoAdjust : public Component {
 public:
  // The single-precision value of 20 / 9.
  static constexpr float BestScale = 2.2222223f;
  float initScale = 1;
  float maxHeight = 2200;

  // The mask height for a height-to-width ratio (not rounded).
  static float MaskHeight(float heightOverWidth, float initScale, float maxHeight);
  void Start() override;
};
