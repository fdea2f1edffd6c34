/*
 * Drives the countdown widget frame by frame and checks its number, its tick sounds, its fill and
 * its finish callback. The fixture installs the tweens and empties the play log before creating
 * the widget, then lets one frame pass. Time moves only through Step, so frames of 0.1 s give
 * exact points to look at.
 */
#include "runtime/Audio.h"
#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "runtime/TweenManager.h"
#include "support/TestSupport.h"
#include "ui/screens/CountDownTimer.h"

#include <gtest/gtest.h>

#include <string>

namespace {
class CountDownTimerTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    TweenManager::Install(*_app);
    Audio::ClearPlayLog();
    _timer = CountDownTimer::Create(Root().CreateChild("Holder"));
    Step();
  }
  void TearDown() override {
    TweenManager::Reset();
    RuntimeTest::TearDown();
  }
  std::string Number() const { return _timer->_numberText->String(); }
  // Counts from the log cleared in SetUp, so the total covers the whole test and not one
  // countdown.
  size_t Ticks() const { return Audio::CountPlays("countdown_tick"); }

  CountDownTimer* _timer = nullptr;
};
}  // namespace

TEST_F(CountDownTimerTest, ShowsTheSecondsLeftRoundedUpTicksEachSecondAndEndsOnce) {
  int finished = 0;
  _timer->StartCountDown(5, [&] { ++finished; });
  EXPECT_TRUE(_timer->GetNode().IsActiveSelf()) << "starting shows the widget";
  // The first round runs at once: the first tick and the 5.
  EXPECT_EQ(Number(), "5");
  EXPECT_EQ(Ticks(), 1u);

  // Each row: seconds of play reached (0.1 s frames), the number shown, ticks heard so far.
  struct Row {
    // Frames are counted from the start, not from the previous row; the loop steps only the
    // difference.
    int Frames;
    const char* Shown;
    size_t Ticks;
  };
  // The number changes on the full second: 9 frames (0.9 s) still show 5, and the 10th shows 4
  // with the second tick.
  const Row rows[] = {{9, "5", 1}, {10, "4", 2}, {29, "3", 3}, {39, "2", 4}, {40, "1", 5}, {49, "1", 5}};
  int stepped = 0;
  for (const Row& row : rows) {
    Step(row.Frames - stepped, 0.1);
    stepped = row.Frames;
    EXPECT_EQ(Number(), row.Shown) << "after " << row.Frames << " frames";
    EXPECT_EQ(Ticks(), row.Ticks) << "after " << row.Frames << " frames";
    EXPECT_NEAR(_timer->_fillImage->FillAmount(), _timer->RemainingTime() / 5.0f, 1e-5);
  }
  EXPECT_EQ(finished, 0) << "still counting just before 5 s";
  // Two frames reach 5.1 s, which leaves room for rounding in the summed 0.1 s steps.
  Step(2, 0.1);
  EXPECT_EQ(finished, 1) << "ends about 5 s after it started";
  EXPECT_EQ(Number(), "1") << "no tick for zero";
  EXPECT_FALSE(_timer->IsCounting());
  Step(20, 0.1);
  EXPECT_EQ(finished, 1) << "the callback runs once";
  EXPECT_EQ(Ticks(), 5u);
}

TEST_F(CountDownTimerTest, StoppingOrSwitchingOffDropsTheCallback) {
  int finished = 0;
  _timer->StartCountDown(2, [&] { ++finished; });
  Step(5, 0.1);
  _timer->StopCountDown();
  Step(40, 0.1);
  EXPECT_EQ(finished, 0);

  _timer->StartCountDown(2, [&] { ++finished; });
  Step(5, 0.1);
  // Switching off must drop the countdown for good, so switching on again is followed by 4 s,
  // twice its length.
  _timer->GetNode().SetActive(false);
  _timer->GetNode().SetActive(true);
  Step(40, 0.1);
  EXPECT_EQ(finished, 0) << "a switched-off countdown does not come back by itself";

  // Restarting replaces the running countdown: only the new callback runs, once.
  int first = 0, second = 0;
  _timer->StartCountDown(3, [&] { ++first; });
  Step(5, 0.1);
  _timer->StartCountDown(1, [&] { ++second; });
  EXPECT_EQ(Number(), "1");
  // The 4 s outlast both the old 3 s and the new 1 s countdown, so a surviving first callback
  // would show.
  Step(40, 0.1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(CountDownTimerTest, AnEmptyCountdownEndsOnTheNextFrameNotInsideStart) {
  // Zero and negative lengths behave alike: the callback waits for a frame, so a caller can finish
  // its own work after starting.
  for (int seconds : {0, -3}) {
    int finished = 0;
    _timer->StartCountDown(seconds, [&] { ++finished; });
    EXPECT_EQ(finished, 0) << seconds;
    Step();
    EXPECT_EQ(finished, 1) << seconds;
  }
}
