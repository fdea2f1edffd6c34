/*
 * Computes easing curves in two ways: straight from formulas, and from a table of points joined by
 * straight lines. Each public curve clamps t to 0..1 before using it. Evaluate picks the formula
 * for an enumeration value, and SampleTable calls it at start-up, first for the points and then
 * between them to see where the lines follow closely enough. Sample, IsSampled and SampleRow only
 * read the finished table, and Sample goes back to Evaluate where the table does not serve.
 */
#include "runtime/Ease.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace {
constexpr float Pi = std::numbers::pi_v<float>;

// NaN fails both comparisons and falls to 0.
float Clamp01(float t) { return t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f; }

float Pow2(float t) { return t * t; }
float Pow3(float t) { return t * t * t; }
float Pow4(float t) { return Pow2(Pow2(t)); }
float Pow5(float t) { return Pow4(t) * t; }

float BounceOut(float t) {
  constexpr float n1 = 7.5625f;
  constexpr float d1 = 2.75f;
  if (t < 1.0f / d1) return n1 * t * t;
  if (t < 2.0f / d1) {
    t -= 1.5f / d1;
    return n1 * t * t + 0.75f;
  }
  if (t < 2.5f / d1) {
    t -= 2.25f / d1;
    return n1 * t * t + 0.9375f;
  }
  t -= 2.625f / d1;
  return n1 * t * t + 0.984375f;
}

// Indexed by the enumeration value, so the order must match Ease exactly. An entry left out would
// still compile and leave an empty name at the end.
constexpr std::string_view Names[EaseCount] = {
    "Linear",    "InSine",     "OutSine",      "InOutSine",  "InQuad",     "OutQuad",      "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",   "InQuart",    "OutQuart",   "InOutQuart",   "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",       "OutExpo",    "InOutExpo",  "InCirc",       "OutCirc",
    "InOutCirc", "InBack",     "OutBack",      "InOutBack",  "InElastic",  "OutElastic",   "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce",
};
}  // namespace

float Easing::Linear(float t) { return Clamp01(t); }

float Easing::InSine(float t) { return 1.0f - std::cos(Clamp01(t) * Pi / 2.0f); }
float Easing::OutSine(float t) { return std::sin(Clamp01(t) * Pi / 2.0f); }
float Easing::InOutSine(float t) { return -(std::cos(Pi * Clamp01(t)) - 1.0f) / 2.0f; }

float Easing::InQuad(float t) { return Pow2(Clamp01(t)); }
// The Out curves of the power family are the In curve turned half round, 1 - In(1 - t): for t =
// 0.25 this gives 1 - 0.75^2 = 0.4375.
float Easing::OutQuad(float t) { return 1.0f - Pow2(1.0f - Clamp01(t)); }
// Each half is the curve at half size, joined at 0.5: t = 0.25 gives 2 * 0.0625 = 0.125 and t =
// 0.75 gives 1 - 0.5^2 / 2 = 0.875.
float Easing::InOutQuad(float t) {
  t = Clamp01(t);
  return t < 0.5f ? 2.0f * Pow2(t) : 1.0f - Pow2(-2.0f * t + 2.0f) / 2.0f;
}

float Easing::InCubic(float t) { return Pow3(Clamp01(t)); }
float Easing::OutCubic(float t) { return 1.0f - Pow3(1.0f - Clamp01(t)); }
float Easing::InOutCubic(float t) {
  t = Clamp01(t);
  return t < 0.5f ? 4.0f * Pow3(t) : 1.0f - Pow3(-2.0f * t + 2.0f) / 2.0f;
}

float Easing::InQuart(float t) { return Pow4(Clamp01(t)); }
float Easing::OutQuart(float t) { return 1.0f - Pow4(1.0f - Clamp01(t)); }
float Easing::InOutQuart(float t) {
  t = Clamp01(t);
  // The factor for power n is 2^(n-1), so that both halves reach 0.5 in the middle: here 8 * 0.5^4
  // = 0.5.
  return t < 0.5f ? 8.0f * Pow4(t) : 1.0f - Pow4(-2.0f * t + 2.0f) / 2.0f;
}

float Easing::InQuint(float t) { return Pow5(Clamp01(t)); }
float Easing::OutQuint(float t) { return 1.0f - Pow5(1.0f - Clamp01(t)); }
float Easing::InOutQuint(float t) {
  t = Clamp01(t);
  return t < 0.5f ? 16.0f * Pow5(t) : 1.0f - Pow5(-2.0f * t + 2.0f) / 2.0f;
}

// The exponential curves are pinned at the ends: the raw formula misses 0 and 1 by 2^-10.
float Easing::InExpo(float t) {
  t = Clamp01(t);
  // Only the start needs pinning, as exp2(0) is exactly 1 at t = 1. OutExpo is the reverse case.
  return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
}
float Easing::OutExpo(float t) {
  t = Clamp01(t);
  return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
}
float Easing::InOutExpo(float t) {
  t = Clamp01(t);
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f : (2.0f - std::exp2(-20.0f * t + 10.0f)) / 2.0f;
}

// The clamp keeps the value under the root from going negative, which would yield NaN.
float Easing::InCirc(float t) { return 1.0f - std::sqrt(1.0f - Pow2(Clamp01(t))); }
float Easing::OutCirc(float t) { return std::sqrt(1.0f - Pow2(Clamp01(t) - 1.0f)); }
float Easing::InOutCirc(float t) {
  t = Clamp01(t);
  return t < 0.5f ? (1.0f - std::sqrt(1.0f - Pow2(2.0f * t))) / 2.0f
                  : (std::sqrt(1.0f - Pow2(-2.0f * t + 2.0f)) + 1.0f) / 2.0f;
}

float Easing::InBack(float t, float overshoot) {
  t = Clamp01(t);
  // The squared term wins early on and pulls the curve below 0: with the default overshoot, t =
  // 0.5 gives about -0.088. The two factors differ by 1, so the end is still 1.
  return (overshoot + 1.0f) * Pow3(t) - overshoot * Pow2(t);
}
float Easing::OutBack(float t, float overshoot) {
  // Shifted to -1..0, so the polynomial is 0 at the end and the curve arrives at 1 from above.
  t = Clamp01(t) - 1.0f;
  return 1.0f + (overshoot + 1.0f) * Pow3(t) + overshoot * Pow2(t);
}
float Easing::InOutBack(float t, float overshoot) {
  t = Clamp01(t);
  // Widens the overshoot to make up for each half being drawn at half height. Both halves give 0.5
  // at t = 0.5 whatever c2 is.
  const float c2 = overshoot * 1.525f;
  return t < 0.5f ? (Pow2(2.0f * t) * ((c2 + 1.0f) * 2.0f * t - c2)) / 2.0f
                  : (Pow2(2.0f * t - 2.0f) * ((c2 + 1.0f) * (t * 2.0f - 2.0f) + c2) + 2.0f) / 2.0f;
}

float Easing::InElastic(float t) {
  t = Clamp01(t);
  // Without the pin the start would be about -0.0005, since the sine is not 0 there. OutElastic
  // has the same gap at its end.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  constexpr float c4 = 2.0f * Pi / 3.0f;
  return -std::exp2(10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * c4);
}
float Easing::OutElastic(float t) {
  t = Clamp01(t);
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  constexpr float c4 = 2.0f * Pi / 3.0f;
  return std::exp2(-10.0f * t) * std::sin((t * 10.0f - 0.75f) * c4) + 1.0f;
}
float Easing::InOutElastic(float t) {
  t = Clamp01(t);
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  // The shift of 11.125 in the sine puts t = 0.5 at -1.125 * 80 = -90 degrees, so both halves meet
  // at 0.5.
  constexpr float c5 = 2.0f * Pi / 4.5f;
  return t < 0.5f ? -(std::exp2(20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c5)) / 2.0f
                  : (std::exp2(-20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c5)) / 2.0f + 1.0f;
}

float Easing::OutBounce(float t) { return BounceOut(Clamp01(t)); }
float Easing::InBounce(float t) { return 1.0f - BounceOut(1.0f - Clamp01(t)); }
float Easing::InOutBounce(float t) {
  t = Clamp01(t);
  return t < 0.5f ? (1.0f - BounceOut(1.0f - 2.0f * t)) / 2.0f : (1.0f + BounceOut(2.0f * t - 1.0f)) / 2.0f;
}

float Easing::Evaluate(Ease ease, float t, float overshoot) {
  // There is no default case, so a compiler that checks enum switches can point out a curve that
  // was added without a line here.
  switch (ease) {
    case Ease::Linear: return Linear(t);
    case Ease::InSine: return InSine(t);
    case Ease::OutSine: return OutSine(t);
    case Ease::InOutSine: return InOutSine(t);
    case Ease::InQuad: return InQuad(t);
    case Ease::OutQuad: return OutQuad(t);
    case Ease::InOutQuad: return InOutQuad(t);
    case Ease::InCubic: return InCubic(t);
    case Ease::OutCubic: return OutCubic(t);
    case Ease::InOutCubic: return InOutCubic(t);
    case Ease::InQuart: return InQuart(t);
    case Ease::OutQuart: return OutQuart(t);
    case Ease::InOutQuart: return InOutQuart(t);
    case Ease::InQuint: return InQuint(t);
    case Ease::OutQuint: return OutQuint(t);
    case Ease::InOutQuint: return InOutQuint(t);
    case Ease::InExpo: return InExpo(t);
    case Ease::OutExpo: return OutExpo(t);
    case Ease::InOutExpo: return InOutExpo(t);
    case Ease::InCirc: return InCirc(t);
    case Ease::OutCirc: return OutCirc(t);
    case Ease::InOutCirc: return InOutCirc(t);
    case Ease::InBack: return InBack(t, overshoot);
    case Ease::OutBack: return OutBack(t, overshoot);
    case Ease::InOutBack: return InOutBack(t, overshoot);
    case Ease::InElastic: return InElastic(t);
    case Ease::OutElastic: return OutElastic(t);
    case Ease::InOutElastic: return InOutElastic(t);
    case Ease::InBounce: return InBounce(t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return InOutBounce(t);
  }
  return Linear(t);  // a value outside the enumeration (from bad data) eases linearly
}

namespace {
// One row per curve, SampleCount + 1 points from t = 0 to t = 1, which steps of the row follow
// the formula closely enough with straight lines, and whether all of them do (checked once, when
// the table is built).
struct SampleTable {
  // Comes out whole only while SampleCount is a multiple of 64.
  static constexpr int StepWords = Easing::SampleCount / 64;
  float Rows[EaseCount][Easing::SampleCount + 1];
  uint64_t Steps[EaseCount][StepWords];
  bool Usable[EaseCount];
  SampleTable() {
    // A power of two, so i * step is exact and the last point falls on t = 1 itself.
    constexpr float step = 1.0f / Easing::SampleCount;
    for (int e = 0; e < EaseCount; ++e) {
      const Ease ease = static_cast<Ease>(e);
      for (int i = 0; i <= Easing::SampleCount; ++i) Rows[e][i] = Easing::Evaluate(ease, static_cast<float>(i) * step);
      for (uint64_t& word : Steps[e]) word = 0;
      float worst = 0;
      // The first and last step are left out, so their bits stay clear and they do not count
      // against Usable.
      for (int i = 1; i < Easing::SampleCount - 1; ++i) {
        float worstHere = 0;
        for (float f : {0.25f, 0.5f, 0.75f}) {
          const float t = (static_cast<float>(i) + f) * step;
          const float sampled = Rows[e][i] + (Rows[e][i + 1] - Rows[e][i]) * f;
          // A corner shows up here: step 372 of OutBounce contains 1 / 2.75 and misses by over
          // 0.001, so its bit stays clear.
          worstHere = std::max(worstHere, std::abs(sampled - Easing::Evaluate(ease, t)));
        }
        // Half the budget: the probes only see three points per step.
        if (worstHere <= Easing::SampleError / 2) Steps[e][i / 64] |= uint64_t{1} << (i % 64);
        worst = std::max(worst, worstHere);
      }
      Usable[e] = worst <= Easing::SampleError / 2;
      // Has to follow the probing, because it reads the finished bits and alters the points the
      // probes compare.
      MarkSteps(e);
    }
  }

  // Repeats each step's bit in the lowest bit of the value that starts it, so a reader has the
  // answer in the value it loads anyway. The value moves by one unit in the last place at most,
  // far inside SampleError. A step starting at exactly 0 stays unmarked: the marked value would
  // be a denormal, slow to compute with.
  void MarkSteps(int e) {
    for (int i = 0; i < Easing::SampleCount; ++i) {
      uint64_t& word = Steps[e][i / 64];
      const uint64_t bit = uint64_t{1} << (i % 64);
      if (Rows[e][i] == 0.0f) word &= ~bit;
      auto bits = std::bit_cast<uint32_t>(Rows[e][i]);
      // The bit is cleared as well as set, or a value that happens to be odd would read as marked.
      bits = (word & bit) ? (bits | 1u) : (bits & ~1u);
      Rows[e][i] = std::bit_cast<float>(bits);
    }
  }
};

// Built during start-up, before any tween runs (no lazy-init guard on the per-frame path).
const SampleTable table;
}  // namespace

// One poor step is enough to make this false for the whole curve, even if the rest of its steps
// are marked.
bool Easing::IsSampled(Ease ease) {
  const int row = static_cast<int>(ease);
  return row >= 0 && row < EaseCount && table.Usable[row];
}

// Hands out the row even when IsSampled is false, so the caller has to check the step bits.
Easing::SampleRowView Easing::SampleRow(Ease ease) {
  const int row = static_cast<int>(ease);
  if (row < 0 || row >= EaseCount) return {};
  return {table.Rows[row], table.Steps[row]};
}

float Easing::Sample(Ease ease, float t) {
  const int row = static_cast<int>(ease);
  if (row < 0 || row >= EaseCount || !table.Usable[row]) return Evaluate(ease, t);
  // The whole part picks the step and the rest the place within it: t = 0.3 gives 307.2, so a
  // fifth of the way from point 307 to 308.
  const float f = Clamp01(t) * SampleCount;
  const int i = static_cast<int>(f);
  // Also keeps i + 1 inside the row, since t = 1 gives i = SampleCount.
  if (i <= 0 || i >= SampleCount - 1) return Evaluate(ease, t);
  const float* samples = table.Rows[row];
  return samples[i] + (samples[i + 1] - samples[i]) * (f - static_cast<float>(i));
}

std::string_view Easing::Name(Ease ease) {
  const int index = static_cast<int>(ease);
  return index >= 0 && index < EaseCount ? Names[index] : std::string_view();
}
