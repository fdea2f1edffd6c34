/*
 * Paces a loop by sleeping until a stored due time, with a clock and sleep that SetClock can swap.
 */
#include "runtime/FrameLimiter.h"

#include <cmath>
#include <thread>

FrameLimiter::FrameLimiter(double hz)
    : _hz(std::isfinite(hz) && hz >= 1 && hz <= 1000 ? hz : FallbackHz),
      _period(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / _hz))),
      _now([] { return Clock::now(); }),
      _sleepUntil([](Clock::time_point at) { std::this_thread::sleep_until(at); }) {}

void FrameLimiter::SetClock(std::function<Clock::time_point()> now, std::function<void(Clock::time_point)> sleepUntil) {
  _now = std::move(now);
  _sleepUntil = std::move(sleepUntil);
}

void FrameLimiter::Wait() {
  const Clock::time_point now = _now();
  if (!_started) {
    _started = true;
    _due = now + _period;
    return;
  }
  if (now < _due) {
    _sleepUntil(_due);
    // Counts from the due time, not from the wake-up, so oversleeping does not add up: at 50 Hz,
    // waking 1 ms late leaves 19 ms.
    _due += _period;
  } else {
    // Late: no catching up with a burst of short frames.
    _due = now + _period;
  }
}
