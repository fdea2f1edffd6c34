/*
 * Measures the screen's height-to-width ratio once, in Start, and hands it to MaskHeight, whose
 * answer becomes the height of the RectTransform on the same node.
 */
#include "ui/screens/TutorialShadowAutoAdjust.h"

#include "runtime/Check.h"
#include "runtime/Log.h"
#include "runtime/RectTransform.h"
#include "runtime/Screen.h"

// With the defaults, 1080 by 1920 gives r = 1.778 and a height of 2200 * 0.8 = 1760.
float TutorialShadowAutoAdjust::MaskHeight(float r, float initScale, float maxHeight) {
  return r < BestScale ? initScale * maxHeight * (r / BestScale) : maxHeight;
}

void TutorialShadowAutoAdjust::Start() {
  auto* rect = GetComponent<RectTransform>();
  CHECK_WARN_OR_RETURN_VOID(rect != nullptr, "[TutorialShadowAutoAdjust] {} has no rect to fit", Name());
  const float r = static_cast<float>(Screen::Height()) / static_cast<float>(Screen::Width());
  rect->SetSizeDelta({0, MaskHeight(r, initScale, maxHeight)});
}
