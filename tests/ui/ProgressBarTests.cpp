/*
 * Checks that a progress bar's fill, its tail picture and the tail's effect stay together, whether
 * a value is set at once or animated. The fixture builds a bar 400 wide for each test and reads
 * those three back from the live parts. UpdateProgress starts or replaces an animation, Step runs
 * a few frames to look at it midway, and Settle runs it out. Expected tail places follow x = -200
 * + value * 400, so 0.7 is at 80.
 */
#include "runtime/Image.h"
#include "runtime/Node.h"
#include "ui/screens/ProgressBar.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class ProgressBarTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    _bar = ProgressBar::Create(&Root(), {400, 30});
  }
  float TailX() const { return _bar->tailImage->GetNode().LocalPosition().x; }
  float EffectX() const { return _bar->tailEffect->Parent()->LocalPosition().x; }
  float Fill() const { return _bar->fillImage->FillAmount(); }
  // Turns the duration into frames at 60 a second, with five to spare for the part of a frame the
  // cast cuts off.
  void Settle() { Step(static_cast<int>(_bar->AnimationDuration() * 60) + 5); }

  ProgressBar* _bar = nullptr;
};

TEST_F(ProgressBarTest, ValuesAreClampedAndPlacedAtOnceWithoutAnimation) {
  _bar->animationEffect = false;
  struct Case {
    float in;
    float shown;
  };
  // NaN compares false with both limits, so comparing against 0 and 1 alone would let it through;
  // it has to be caught and shown as 0.
  const Case cases[] = {{-0.3f, 0}, {1.7f, 1}, {0.25f, 0.25f}, {0, 0}, {1, 1},
                        {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Case& c : cases) {
    _bar->UpdateProgress(c.in, false);
    SCOPED_TRACE(c.in);
    EXPECT_FLOAT_EQ(_bar->Progress, c.shown);
    EXPECT_FLOAT_EQ(Fill(), c.shown);
    // The bar is 400 wide and centred, so its left edge is at -200.
    EXPECT_FLOAT_EQ(TailX(), -200 + c.shown * 400);
    EXPECT_FLOAT_EQ(EffectX(), TailX());
  }
}

TEST_F(ProgressBarTest, AnimatesFromTheTailsCurrentPlace) {
  _bar->UpdateProgress(0.4f, false);
  Settle();
  ASSERT_NEAR(TailX(), -40, 0.01f);
  _bar->UpdateProgress(0.7f, false);
  EXPECT_TRUE(_bar->IsFillAmountAnimationPlaying());
  Step(2);
  // On its way from 0.4 to 0.7: never back at the left edge.
  EXPECT_GT(TailX(), -40);
  EXPECT_LT(TailX(), 80);
  EXPECT_GT(Fill(), 0.4f);
  Settle();
  EXPECT_FALSE(_bar->IsFillAmountAnimationPlaying());
  EXPECT_NEAR(Fill(), 0.7f, 1e-4f);
  EXPECT_NEAR(TailX(), 80, 0.01f);
  EXPECT_NEAR(EffectX(), 80, 0.01f);
  EXPECT_NEAR(_bar->tailImage->GetNode().LocalScale().x, 1, 1e-4f);
}

TEST_F(ProgressBarTest, FromZeroEmptiesTheBarAtOnceThenFillsToTheRemainder) {
  _bar->UpdateProgress(0.9f, false);
  Settle();
  _bar->UpdateProgress(0.1f, true);
  // No frame runs between the call and these checks, so UpdateProgress itself must empty the bar
  // from 0.9.
  EXPECT_FLOAT_EQ(Fill(), 0);
  EXPECT_FLOAT_EQ(TailX(), -200);
  Step(3);
  EXPECT_GT(Fill(), 0);
  EXPECT_LT(Fill(), 0.1f);
  Settle();
  EXPECT_NEAR(Fill(), 0.1f, 1e-4f);
  EXPECT_NEAR(TailX(), -160, 0.01f);
}

TEST_F(ProgressBarTest, ANewValueCompletesTheRunningAnimationFirst) {
  _bar->UpdateProgress(0.5f, false);
  Step(2);
  _bar->UpdateProgress(0.6f, false);
  // The first run jumped to its end (0.5), so the second starts there.
  EXPECT_NEAR(TailX(), 0, 0.01f);
  EXPECT_NEAR(_bar->tailImage->GetNode().LocalScale().x, 1, 1e-4f);
  Settle();
  EXPECT_NEAR(Fill(), 0.6f, 1e-4f);
  EXPECT_NEAR(TailX(), 40, 0.01f);
}

TEST_F(ProgressBarTest, ASetWithoutAnimationStopsARunningOne) {
  _bar->UpdateProgress(0.9f, false);
  Step(2);
  _bar->animationEffect = false;
  _bar->UpdateProgress(0.2f, false);
  // Time enough for the first animation to reach 0.9 (tail at 160) were it still alive, so staying
  // at 0.2 shows it was stopped.
  Settle();
  EXPECT_FLOAT_EQ(Fill(), 0.2f);
  EXPECT_FLOAT_EQ(TailX(), -120);
  EXPECT_FALSE(_bar->IsFillAmountAnimationPlaying());
}

TEST_F(ProgressBarTest, TailPulsesWhileItMoves) {
  _bar->UpdateProgress(1.0f, false);
  Step(static_cast<int>(_bar->AnimationDuration() * 60 / 2));
  EXPECT_GT(_bar->tailImage->GetNode().LocalScale().x, 1.1f);
  Settle();
  EXPECT_NEAR(_bar->tailImage->GetNode().LocalScale().x, 1, 1e-4f);
}

}  // namespace
