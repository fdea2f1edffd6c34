// FrameLimiter: holds a windowed frame loop at a given rate when presenting does not wait for
// the display (no vsync from software renderers and some drivers), so the loop never spins.
// Wait() sleeps until the next frame is due; frames are due one period apart from the first,
// and a frame that ran late moves the schedule on instead of hurrying the next ones. The clock
// and the sleep can be replaced for tests.
#pragma once

#include <chrono>
#include <functional>

class FrameLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr double FallbackHz = 60;

  // `hz` outside 1..1000 (0 when the display does not tell, NaN) means FallbackHz.
  explicit FrameLimiter(double hz);
  void SetClock(std::function<Clock::time_point()> now, std::function<void(Clock::time_point)> sleepUntil);

  // Sleeps until the next frame is due (at once for the first call).
  void Wait();
  Clock::duration Period() const { return _period; }
  double Hz() const { return _hz; }

 private:
  double _hz;
  Clock::duration _period;
  Clock::time_point _due{};
  bool _started = false;
  std::function<Clock::time_point()> _now;
  std::function<void(Clock::time_point)> _sleepUntil;
};
