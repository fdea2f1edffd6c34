#include "ui/animations/PropertyAnimation.h"

#include "runtime/Math.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
struct AnimationState {
  float From = 0;
  float To = 1;
  AnimationStyle Style = AnimationStyle::Linear;
  AnimationCurve Curve;
  PropertyAnimation::Setter Apply;
  PropertyAnimation::Finished Done;
};
}  // namespace

float PropertyAnimation::Evaluate(AnimationStyle style, const AnimationCurve& curve, float t) {
  if (!std::isfinite(t)) t = 0;
  t = std::clamp(t, 0.0f, 1.0f);
  switch (style) {
    case AnimationStyle::Linear:
      return t;
    case AnimationStyle::EaseIn:
      return t * t * t;
    case AnimationStyle::EaseOut: {
      float u = 1 - t;
      return 1 - u * u * u;
    }
    case AnimationStyle::Custom:
      return curve ? curve(t) : t;
  }
  return t;
}

Tween PropertyAnimation::Start(float from, float to, float duration, AnimationStyle style, AnimationCurve curve,
                               Setter setter, Node* link, Finished finished) {
  auto state = std::make_shared<AnimationState>();
  state->From = from;
  state->To = to;
  state->Style = style;
  state->Curve = std::move(curve);
  state->Apply = std::move(setter);
  state->Done = std::move(finished);
  auto apply = [](const AnimationState& s, float t) {
    if (s.Apply) s.Apply(Lerp(s.From, s.To, Evaluate(s.Style, s.Curve, t)));
  };
  if (!std::isfinite(duration) || duration <= 0) {
    apply(*state, 1);
    if (state->Done) state->Done();
    return Tween();
  }
  apply(*state, 0);
  Tween tween = Tween::Number(0, 1, duration, [state, apply](float t) { apply(*state, t); })
                    .SetEase(Ease::Linear)
                    .SetUnscaledTime()
                    .OnComplete([state] {
                      if (state->Done) state->Done();
                    });
  if (link != nullptr) tween.SetLink(link);
  return tween;
}
