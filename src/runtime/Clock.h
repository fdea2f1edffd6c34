// Clock: the game's idea of "now" in local wall-clock time. Unset, it reads the system clock.
// Set(moment) pins it to a moment (the --now flag, tests), after which it advances with game time
// from there, so a demo or a test sees the same dates on every run. Local time values are
// wall-clock values (no time zone attached): subtracting two of them gives calendar distance, not
// elapsed seconds, which is what date keys and period tests need across daylight-saving changes.
// No SDL; main thread only. Parsing answers nullopt for bad text, never throws.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// A local wall-clock moment with millisecond precision.
using DateTime = std::chrono::local_time<std::chrono::milliseconds>;

class Clock {
 public:
  // The current local moment: the system clock, or the set moment plus game time since Set.
  static DateTime Now();
  // Pins the clock to `moment`; it then advances with Time::GameTime().
  static void Set(DateTime moment);
  // Back to the system clock.
  static void Reset();
  static bool IsSet() { return _isSet; }

  // "yyyy-MM-dd HH:mm:ss" (surrounding white space allowed) to a moment; nullopt when the text is
  // not such a moment or names an impossible date.
  static std::optional<DateTime> ParseMoment(std::string_view text);
  // A moment as "yyyy-MM-dd HH:mm:ss" (milliseconds dropped).
  static std::string FormatMoment(DateTime moment);

  // Builds a local moment from calendar fields; nullopt when a field is out of range.
  static std::optional<DateTime> FromFields(int year, int month, int day, int hour = 0, int minute = 0,
                                            int second = 0);

 private:
  static inline bool _isSet = false;
  static inline DateTime _setMoment{};
  static inline double _setGameTime = 0;
  static inline double _lastGameTime = 0;
};
