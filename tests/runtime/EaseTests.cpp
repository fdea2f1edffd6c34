/*
 * Checks the easing curves against values worked out independently, then checks the sampled tables
 * against the curves. Easing::Evaluate() is the reference throughout: its ends, midpoints,
 * symmetry and handling of bad input are tested first. Sample() and the raw rows from SampleRow()
 * are then compared with it and must stay within Easing::SampleError. Several tests walk the
 * enumeration by casting 0 to EaseCount - 1, so its values must stay contiguous from zero.
 */
#include "runtime/Ease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace {
constexpr float Pi = std::numbers::pi_v<float>;
constexpr float C1 = 1.70158f;  // back overshoot
// One more than C1, so that the in-back formula c3 t^3 - c1 t^2 reaches exactly 1 at t = 1.
constexpr float C3 = C1 + 1.0f;

// One row of the table below, pairing a curve with its expected midpoint; the ends need no column
// because they are 0 and 1 for each curve.
struct EaseCase {
  Ease Curve;
  float AtHalf;  // the family's formula worked out at t = 1/2
};

// Values at 1/2 from the published formulas, written out so a slip in the code shows.
const EaseCase Cases[] = {
    {Ease::Linear, 0.5f},
    {Ease::InSine, 1.0f - std::cos(Pi / 4.0f)},
    {Ease::OutSine, std::sin(Pi / 4.0f)},
    {Ease::InOutSine, 0.5f},
    {Ease::InQuad, 0.25f},
    {Ease::OutQuad, 0.75f},
    {Ease::InOutQuad, 0.5f},
    {Ease::InCubic, 0.125f},
    {Ease::OutCubic, 0.875f},
    {Ease::InOutCubic, 0.5f},
    {Ease::InQuart, 0.0625f},
    {Ease::OutQuart, 0.9375f},
    {Ease::InOutQuart, 0.5f},
    {Ease::InQuint, 0.03125f},
    {Ease::OutQuint, 0.96875f},
    {Ease::InOutQuint, 0.5f},
    {Ease::InExpo, std::exp2(-5.0f)},         // 2^(10t - 10)
    {Ease::OutExpo, 1.0f - std::exp2(-5.0f)},  // 1 - 2^(-10t)
    {Ease::InOutExpo, 0.5f},
    {Ease::InCirc, 1.0f - std::sqrt(0.75f)},
    {Ease::OutCirc, std::sqrt(0.75f)},
    {Ease::InOutCirc, 0.5f},
    {Ease::InBack, C3 * 0.125f - C1 * 0.25f},          // c3 t^3 - c1 t^2
    {Ease::OutBack, 1.0f - C3 * 0.125f + C1 * 0.25f},  // 1 + c3 (t-1)^3 + c1 (t-1)^2
    {Ease::InOutBack, 0.5f},
    // -2^(10t-10) sin((10t - 10.75) 2pi/3) = -(1/32) sin(-23pi/6) = -(1/32)(1/2)
    {Ease::InElastic, -1.0f / 64.0f},
    {Ease::OutElastic, 1.0f + 1.0f / 64.0f},
    // 2^0 sin(-1.125 * 2pi/4.5) / 2 + 1 = sin(-pi/2) / 2 + 1
    {Ease::InOutElastic, 0.5f},
    // out-bounce at 1/2: 7.5625 (1/2 - 1.5/2.75)^2 + 0.75
    {Ease::InBounce, 1.0f - (7.5625f * std::pow(0.5f - 1.5f / 2.75f, 2.0f) + 0.75f)},
    {Ease::OutBounce, 7.5625f * std::pow(0.5f - 1.5f / 2.75f, 2.0f) + 0.75f},
    {Ease::InOutBounce, 0.5f},
};

TEST(EaseTests, EveryCurveStartsAtZeroEndsAtOneAndMatchesItsFormulaHalfWay) {
  // Stops the build when a curve is added without a row here. It compares counts only, so a row
  // listed twice would hide a missing one.
  static_assert(sizeof(Cases) / sizeof(Cases[0]) == EaseCount, "one case per curve");
  for (const EaseCase& c : Cases) {
    SCOPED_TRACE(std::string(Easing::Name(c.Curve)));
    EXPECT_NEAR(Easing::Evaluate(c.Curve, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(Easing::Evaluate(c.Curve, 0.5f), c.AtHalf, 1e-5f);
    EXPECT_NEAR(Easing::Evaluate(c.Curve, 1.0f), 1.0f, 1e-6f);
  }
}

// The first column is the reference from which the other two are derived. For quad at 0.1, out
// gives 0.19, which is 1 - 0.9 * 0.9.
TEST(EaseTests, InAndOutMirrorEachOtherAndInOutJoinsThem) {
  // out(t) = 1 - in(1 - t); in-out(t) = in(2t) / 2 for t < 1/2 (not for elastic, whose in-out
  // uses its own period).
  const Ease families[][3] = {
      {Ease::InSine, Ease::OutSine, Ease::InOutSine},    {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
      {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic}, {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
      {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint}, {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
      {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},    {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
  };
  for (const auto& family : families) {
    SCOPED_TRACE(std::string(Easing::Name(family[0])));
    for (float t : {0.1f, 0.3f, 0.45f, 0.7f, 0.9f}) {
      EXPECT_NEAR(Easing::Evaluate(family[1], t), 1.0f - Easing::Evaluate(family[0], 1.0f - t), 1e-5f);
      // The halving rule holds only for the first half, so 0.7 and 0.9 test the mirror alone. For
      // quad at 0.3, in-out is 0.6 * 0.6 / 2 = 0.18.
      if (t < 0.5f) {
        EXPECT_NEAR(Easing::Evaluate(family[2], t), Easing::Evaluate(family[0], 2 * t) / 2, 1e-5f);
      }
    }
  }
}

TEST(EaseTests, BackCurvesOvershootByTheGivenAmountAndZeroOvershootIsCubic) {
  // In-back first pulls below its start: 2.70158 * 0.027 - 1.70158 * 0.09 is about -0.08. Out-back
  // mirrors this above 1.
  EXPECT_LT(Easing::InBack(0.3f), 0.0f);
  EXPECT_GT(Easing::OutBack(0.7f), 1.0f);
  // With c1 = 0 and c3 = 1 the formula leaves just t^3.
  for (float t : {0.2f, 0.5f, 0.8f}) EXPECT_NEAR(Easing::InBack(t, 0.0f), Easing::InCubic(t), 1e-6f);
  // At 0.7 the formula comes to 0.973 + 0.063 * overshoot, so 1.036 against 1.162.
  EXPECT_LT(Easing::OutBack(0.7f, 1.0f), Easing::OutBack(0.7f, 3.0f));
  EXPECT_NEAR(Easing::Evaluate(Ease::OutBack, 0.5f, 3.0f), Easing::OutBack(0.5f, 3.0f), 1e-7f);
}

TEST(EaseTests, TimeOutsideZeroToOneAndNaNAreClamped) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int i = 0; i < EaseCount; ++i) {
    const Ease ease = static_cast<Ease>(i);
    SCOPED_TRACE(std::string(Easing::Name(ease)));
    EXPECT_NEAR(Easing::Evaluate(ease, -3.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(Easing::Evaluate(ease, 7.0f), 1.0f, 1e-6f);
    // NaN fails every ordered comparison, so a clamp can let it through unless written with care;
    // here it must count as the start.
    EXPECT_NEAR(Easing::Evaluate(ease, nan), 0.0f, 1e-6f);
  }
}

TEST(EaseTests, ValueOutsideTheEnumerationEasesLinearlyAndHasNoName) {
  // Lies outside the named curves, as a value read from bad data might.
  const Ease bad = static_cast<Ease>(200);
  EXPECT_FLOAT_EQ(Easing::Evaluate(bad, 0.25f), 0.25f);
  EXPECT_EQ(Easing::Name(bad), "");
  EXPECT_EQ(Easing::Name(Ease::InOutElastic), "InOutElastic");
}
}  // namespace

namespace {
TEST(EaseTests, SampledCurvesStayWithinTheirStatedErrorOfTheFormulas) {
  for (int i = 0; i < EaseCount; ++i) {
    const Ease ease = static_cast<Ease>(i);
    float worst = 0;
    // Both ends are included, and the steps are fine enough to land between table entries as well
    // as on them.
    for (int k = 0; k <= 10000; ++k) {
      const float t = static_cast<float>(k) / 10000.0f;
      worst = std::max(worst, std::abs(Easing::Sample(ease, t) - Easing::Evaluate(ease, t)));
    }
    EXPECT_LE(worst, Easing::SampleError) << Easing::Name(ease);
    // The ends are compared exactly, not within the error, so a finished ease lands on the same
    // value by either route.
    EXPECT_EQ(Easing::Sample(ease, 0), Easing::Evaluate(ease, 0));
    EXPECT_EQ(Easing::Sample(ease, 1), Easing::Evaluate(ease, 1));
  }
  EXPECT_FLOAT_EQ(Easing::Sample(static_cast<Ease>(99), 0.3f), 0.3f);
  // The smooth, costly curves are the ones worth a table.
  for (Ease ease : {Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InOutQuint, Ease::OutBack}) {
    EXPECT_TRUE(Easing::IsSampled(ease)) << Easing::Name(ease);
  }
}
}  // namespace

namespace {
// The table as the tween step reads it: every marked step stays within the stated error, the
// ends are never marked, and the per-step marks leave even the curves with corners or steep ends
// to the table almost everywhere.
TEST(EaseTests, TableRowsFollowTheFormulasOnEveryMarkedStep) {
  // Eight probes per table step, so the error is measured inside each step and not just at its
  // samples.
  constexpr int Probes = Easing::SampleCount * 8;
  // Steps is a bit set in 64-bit words: step 70 is bit 6 of word 1.
  auto marked = [](const Easing::SampleRowView& row, int i) { return ((row.Steps[i / 64] >> (i % 64)) & 1) != 0; };
  for (int e = 0; e < EaseCount; ++e) {
    const Ease ease = static_cast<Ease>(e);
    SCOPED_TRACE(std::string(Easing::Name(ease)));
    const Easing::SampleRowView row = Easing::SampleRow(ease);
    // Fatal checks, because the lines below read through both pointers.
    ASSERT_NE(row.Values, nullptr);
    ASSERT_NE(row.Steps, nullptr);
    EXPECT_FALSE(marked(row, 0));
    EXPECT_FALSE(marked(row, Easing::SampleCount - 1));
    int count = 0;
    for (int i = 0; i < Easing::SampleCount; ++i) count += marked(row, i) ? 1 : 0;
    EXPECT_GT(count, Easing::SampleCount * 9 / 10);
    if (Easing::IsSampled(ease)) {
      // A curve counts as sampled when every step but the first and last is marked.
      EXPECT_EQ(count, Easing::SampleCount - 2);
    }
    float worst = 0;
    for (int k = 0; k <= Probes; ++k) {
      const float t = static_cast<float>(k) / Probes;
      const float f = t * Easing::SampleCount;
      const int i = static_cast<int>(f);
      // At t = 1 the index equals SampleCount, one past the last step, so the range check must
      // come before the mark is read.
      if (i >= Easing::SampleCount || !marked(row, i)) continue;
      // Interpolates linearly between neighbouring samples; the fraction of f says how far into
      // the step t lies.
      const float read = row.Values[i] + (row.Values[i + 1] - row.Values[i]) * (f - static_cast<float>(i));
      worst = std::max(worst, std::abs(read - Easing::Evaluate(ease, t)));
    }
    EXPECT_LE(worst, Easing::SampleError);
  }
  // The corners of the bounce are left to the formula.
  const Easing::SampleRowView bounce = Easing::SampleRow(Ease::OutBounce);
  // Out-bounce changes from one parabola to the next at these times, and a straight line across
  // such a corner would cut it off.
  for (float corner : {1.0f / 2.75f, 2.0f / 2.75f, 2.5f / 2.75f}) {
    EXPECT_FALSE(marked(bounce, static_cast<int>(corner * Easing::SampleCount))) << corner;
  }
  const Easing::SampleRowView none = Easing::SampleRow(static_cast<Ease>(99));
  // An unknown curve gives null pointers instead of a linear row, so callers must check before
  // reading.
  EXPECT_EQ(none.Values, nullptr);
  EXPECT_EQ(none.Steps, nullptr);
}
}  // namespace
