/*
 * Reveals a title by re-parenting it under a clip mask and widening that mask in steps, with the
 * width computed from elapsed time alone.
 */
#include "daily/PopupTitleReveal.h"

#include "runtime/ClipMask.h"
#include "runtime/Node.h"
#include "runtime/RectTransform.h"
#include "runtime/Text.h"
#include "ui/theme/UITheme.h"

#include <algorithm>
#include <cmath>

float PopupTitleReveal::WidthAt(float seconds) {
  // Whole steps only: 0.12 s is 2.4 steps, so the width is 60. The small addition keeps a time on
  // a step boundary from rounding down to the step before.
  const float steps = std::floor(std::max(seconds, 0.0f) / StepSeconds + 1e-4f);
  return std::min(FullWidth, steps * Step);
}

Node* PopupTitleReveal::Wrap(Text* title) {
  if (title == nullptr || title->GetNode().Parent() == nullptr) return nullptr;
  Node* header = title->GetNode().Parent();
  Node* mask = UITheme::UiNode(header, "TitleMask", {0.5f, 0.5f}, {0, UITheme::HeaderHeight}, {0, 0});
  mask->AddComponent<ClipMask>();
  title->GetNode().SetParent(mask);
  return mask;
}

void PopupTitleReveal::Reset(Node* mask) {
  if (auto* rect = mask != nullptr ? mask->GetComponent<RectTransform>() : nullptr) rect->SetSizeDelta({0, UITheme::HeaderHeight});
}

Tween PopupTitleReveal::Play(Node* mask) {
  RectTransform* rect = mask != nullptr ? mask->GetComponent<RectTransform>() : nullptr;
  const float duration = FullWidth / Step * StepSeconds;
  // The tweened number is elapsed seconds, so easing must stay linear for the steps to be even.
  return Tween::Number(0, duration, duration, [rect](float seconds) {
           if (rect != nullptr) rect->SetSizeDelta({WidthAt(seconds), UITheme::HeaderHeight});
         })
      .SetEase(Ease::Linear)
      .SetUnscaledTime()
      .SetLink(mask);
}
