// DateUtil: date keys and moments in local wall-clock time, Gregorian calendar. Keys are days
// "yyyy-MM-dd", months "yyyy-MM", years "yyyy" and moments "yyyy-MM-dd HH:mm:ss". Patterns know
// the fields yyyy, MM, dd, HH, mm, ss (fixed width); any other character is a literal. "Now" is
// Clock::Now(), so --now moves every date decision of the game. Moments are runtime's DateTime
// (wall-clock values), so day arithmetic is calendar arithmetic, unaffected by daylight saving.
// Bad text answers nullopt (Parse) or "" with a logged error (the key converters); nothing throws.
#pragma once

#include "runtime/Clock.h"

#include <optional>
#include <string>
#include <string_view>

class DateUtil {
 public:
  static constexpr std::string_view YearPattern = "yyyy";
  static constexpr std::string_view MonthPattern = "yyyy-MM";
  static constexpr std::string_view DayPattern = "yyyy-MM-dd";
  static constexpr std::string_view TimePattern = "yyyy-MM-dd HH:mm:ss";

  // The current local moment (Clock::Now()).
  static DateTime Now();
  // Now formatted with a pattern (TimePattern by default).
  static std::string NowString(std::string_view pattern = TimePattern);

  // The moment `text` denotes under `pattern`. White space is tolerated before, after and between
  // the pattern's elements (a space in the pattern needs at least one). Fields the pattern lacks
  // are the first month, day 1, midnight. nullopt when the text does not match or the date does
  // not exist (2023-02-29).
  static std::optional<DateTime> Parse(std::string_view text, std::string_view pattern);
  // `moment` written with `pattern`.
  static std::string Format(DateTime moment, std::string_view pattern);

  // Whether `text` is exactly a valid "yyyy-MM-dd" day (no white space).
  static bool IsDayPattern(std::string_view text);
  // Whether `text` is exactly a valid "yyyy-MM" month (no white space).
  static bool IsMonthPattern(std::string_view text);
  // The day's midnight as "yyyy-MM-dd 00:00:00"; "" (error logged) when `day` is not a day key.
  static std::string ConvertDayPatternToTimePattern(std::string_view day);
  // The day's month key "yyyy-MM"; "" (error logged) when `day` is not a day key.
  static std::string DayStringToMonth(std::string_view day);
  // From `start` to `end` in days, with the fraction (negative when end is earlier).
  static double DiffDays(DateTime start, DateTime end);

  // Same-period tests on the local calendar dates of two moments.
  static bool IsSameDay(DateTime a, DateTime b);
  // Both in the same Monday-to-Sunday week.
  static bool IsSameWeek(DateTime a, DateTime b);
  static bool IsSameMonth(DateTime a, DateTime b);
  static bool IsSameYear(DateTime a, DateTime b);
};
