#include "runtime/FrameLimiter.h"
#include "runtime/FrameStats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {
using Clock = FrameLimiter::Clock;
using std::chrono::milliseconds;

// A clock that only moves when the limiter sleeps or a frame "works".
struct FakeTime {
  Clock::time_point Now{};
  std::vector<Clock::duration> Sleeps;
  void Attach(FrameLimiter& limiter) {
    limiter.SetClock([this] { return Now; },
                     [this](Clock::time_point until) {
                       Sleeps.push_back(until - Now);
                       Now = until;
                     });
  }
};
}  // namespace

TEST(FrameLimiter, FastFramesAreHeldAtTheRateAndNeverSpin) {
  FrameLimiter limiter(60);
  FakeTime time;
  time.Attach(limiter);
  const Clock::time_point start = time.Now;
  for (int frame = 0; frame < 61; ++frame) {
    time.Now += milliseconds(2);  // the frame's own work
    limiter.Wait();
  }
  // 60 periods after the first frame: one second, whatever the work took.
  const double seconds = std::chrono::duration<double>(time.Now - start).count();
  EXPECT_NEAR(seconds, 1.0 + 0.002, 0.002);
  ASSERT_EQ(time.Sleeps.size(), 60u);
  for (Clock::duration sleep : time.Sleeps) EXPECT_GT(sleep, milliseconds(13));
}

TEST(FrameLimiter, ALateFrameMovesTheScheduleInsteadOfBurstingToCatchUp) {
  FrameLimiter limiter(50);  // 20 ms
  FakeTime time;
  time.Attach(limiter);
  limiter.Wait();
  time.Now += milliseconds(70);  // a stall
  limiter.Wait();
  EXPECT_TRUE(time.Sleeps.empty()) << "no sleep after a late frame";
  time.Now += milliseconds(1);
  limiter.Wait();
  ASSERT_EQ(time.Sleeps.size(), 1u);
  EXPECT_EQ(time.Sleeps[0], milliseconds(19)) << "the next frame keeps a whole period";
}

TEST(FrameLimiter, UnknownOrSillyRatesFallBackToSixty) {
  for (double hz : {0.0, -5.0, 0.5, 5000.0, std::numeric_limits<double>::quiet_NaN(),
                    std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(FrameLimiter(hz).Hz(), FrameLimiter::FallbackHz) << hz;
  }
  EXPECT_EQ(FrameLimiter(144).Hz(), 144);
}

TEST(FrameStats, ThePresentIsKeptApartFromTheGamesOwnWork) {
  FrameStats stats(60);
  for (int i = 0; i < 99; ++i) stats.Add(0.005, 1.0 / 60, 0.003);
  stats.Add(0.030, 0.034, 0.028);  // a frame the renderer held up
  // A present reported longer than the frame (or not a number) cannot make the game's part negative.
  stats.Add(0.004, 1.0 / 60, 0.010);
  stats.Add(0.004, 1.0 / 60, std::numeric_limits<double>::quiet_NaN());
  // Percentiles answer a bucket's upper edge; a time right on an edge may land either side of it.
  EXPECT_NEAR(stats.PresentPercentile(0.5), 3.0, 2 * FrameStats::BucketMilliseconds);
  EXPECT_NEAR(stats.GamePercentile(0.5), 2.0, 2 * FrameStats::BucketMilliseconds);
  const nlohmann::json summary = stats.Summary();
  EXPECT_NEAR(summary["present"]["max_ms"].get<double>(), 28.0, 1e-9);
  EXPECT_NEAR(summary["game"]["max_ms"].get<double>(), 4.0, 1e-9);
  EXPECT_NEAR(summary["work"]["max_ms"].get<double>(), 30.0, 1e-9);
}

TEST(FrameStats, PercentilesAndLateFramesOfARun) {
  FrameStats stats(60);
  for (int i = 0; i < 990; ++i) stats.Add(0.004, 1.0 / 60);
  for (int i = 0; i < 10; ++i) stats.Add(0.030, 0.034);  // the 1% of slow frames
  EXPECT_EQ(stats.Frames(), 1000u);
  EXPECT_NEAR(stats.WorkPercentile(0.5), 4.0, FrameStats::BucketMilliseconds);
  EXPECT_NEAR(stats.WorkPercentile(0.99), 4.0, FrameStats::BucketMilliseconds);
  EXPECT_NEAR(stats.WorkPercentile(0.995), 30.0, FrameStats::BucketMilliseconds);
  const nlohmann::json summary = stats.Summary();
  EXPECT_EQ(summary["late_frames"], 10);
  EXPECT_NEAR(summary["work"]["max_ms"].get<double>(), 30.0, 1e-9);
  EXPECT_NEAR(summary["interval"]["p50_ms"].get<double>(), 1000.0 / 60, FrameStats::BucketMilliseconds);
  // Without a present the whole work is the game's.
  EXPECT_NEAR(stats.GamePercentile(0.995), 30.0, FrameStats::BucketMilliseconds);
  EXPECT_EQ(summary["present"]["max_ms"], 0);
  // Times past the last bucket still count, and the maximum stays exact.
  stats.Add(2.0, 2.0);
  EXPECT_NEAR(stats.Summary()["work"]["max_ms"].get<double>(), 2000.0, 1e-9);
}
