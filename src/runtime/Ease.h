// Ease: the standard easing curves as pure functions of normalised time t (0..1 in, 0 at t = 0
// and 1 at t = 1 out; back and elastic overshoot in between). No state, no dependencies; any t is
// accepted and clamped to 0..1 first, so a bad value never yields NaN. Tweens pick a curve by the
// Ease enumeration; Easing::Evaluate maps it to the functions below.
#pragma once

#include <cstdint>
#include <string_view>

enum class Ease : uint8_t {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// Number of curves in Ease (for galleries and tables).
inline constexpr int EaseCount = static_cast<int>(Ease::InOutBounce) + 1;

class Easing {
 public:
  // The usual overshoot of the back curves (about 10% past the end).
  static constexpr float DefaultOvershoot = 1.70158f;

  // Value of `ease` at t. `overshoot` only changes the back curves.
  static float Evaluate(Ease ease, float t, float overshoot = DefaultOvershoot);
  // The same curve read from a table of SampleCount points with straight lines between them,
  // for per-frame use by tweens: no trigonometry and no branch on the curve. Curves that a table
  // cannot follow within SampleError (corners, infinite slopes) and the first and last table
  // step of every curve (where some curves are pinned to 0 and 1) use the formula instead, so
  // the result is always within SampleError of Evaluate. Default overshoot only.
  static constexpr int SampleCount = 1024;
  static constexpr float SampleError = 1e-4f;
  static float Sample(Ease ease, float t);
  // Whether Sample reads `ease` from the table (false: it evaluates the formula).
  static bool IsSampled(Ease ease);
  // The table as per-frame code reads it in place. `Values` holds SampleCount + 1 points of the
  // curve from t = 0 to t = 1; bit i % 64 of Steps[i / 64] is set where straight lines between
  // points i and i + 1 stay within SampleError of the formula. It is clear in the first and last
  // step of every row and around corners and infinite slopes: there, use Evaluate. So even the
  // curves Sample does not read from the table can be read from it almost everywhere. The lowest
  // bit of Values[i] repeats bit i of Steps (the value stays within one unit in the last place of
  // the curve), so a per-frame reader can test the value it loads instead of a second table. The
  // rows of the curves follow each other in enumeration order (SampleCount + 1 values and
  // SampleCount / 64 words apart), so a loop over many curves finds any row from the first one.
  // An ease outside the enumeration has no row (both null).
  struct SampleRowView {
    const float* Values = nullptr;
    const uint64_t* Steps = nullptr;
  };
  static SampleRowView SampleRow(Ease ease);
  // "OutBack" for Ease::OutBack; "" for a value outside the enumeration.
  static std::string_view Name(Ease ease);

  static float Linear(float t);
  static float InSine(float t);
  static float OutSine(float t);
  static float InOutSine(float t);
  static float InQuad(float t);
  static float OutQuad(float t);
  static float InOutQuad(float t);
  static float InCubic(float t);
  static float OutCubic(float t);
  static float InOutCubic(float t);
  static float InQuart(float t);
  static float OutQuart(float t);
  static float InOutQuart(float t);
  static float InQuint(float t);
  static float OutQuint(float t);
  static float InOutQuint(float t);
  static float InExpo(float t);
  static float OutExpo(float t);
  static float InOutExpo(float t);
  static float InCirc(float t);
  static float OutCirc(float t);
  static float InOutCirc(float t);
  static float InBack(float t, float overshoot = DefaultOvershoot);
  static float OutBack(float t, float overshoot = DefaultOvershoot);
  static float InOutBack(float t, float overshoot = DefaultOvershoot);
  static float InElastic(float t);
  static float OutElastic(float t);
  static float InOutElastic(float t);
  static float InBounce(float t);
  static float OutBounce(float t);
  static float InOutBounce(float t);
};
