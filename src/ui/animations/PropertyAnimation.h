// PropertyAnimation: the value animation screens and popups use for their transitions. A value
// goes from `from` to `to` over `duration` seconds; the progress t = min(elapsed, duration) /
// duration (1 for a zero duration) is shaped by the style: Linear t, EaseIn t^3, EaseOut
// 1 - (1 - t)^3, Custom the curve at t. The start value is applied at once, inside Start; a zero
// duration applies the end value and finishes at once too. Runs on the tween library (real time,
// so transitions play while game time is paused) and dies with the node it is linked to.
#pragma once

#include "runtime/Tween.h"

#include <functional>

class Node;

enum class AnimationStyle { Linear = 0, EaseIn = 1, EaseOut = 2, Custom = 3 };

// A curve over 0..1 (custom transition and popup shapes). Empty means linear.
using AnimationCurve = std::function<float(float)>;

class PropertyAnimation {
 public:
  using Setter = std::function<void(float)>;
  using Finished = std::function<void()>;

  // The shaped progress for a style at t (t clamped to 0..1).
  static float Evaluate(AnimationStyle style, const AnimationCurve& curve, float t);

  // Starts the animation; answers the tween (stale when it finished at once). `link` ties it to a
  // node's life (nullptr: none). `finished` runs once when the end value has been applied.
  static Tween Start(float from, float to, float duration, AnimationStyle style, AnimationCurve curve, Setter setter,
                     Node* link = nullptr, Finished finished = nullptr);
};
