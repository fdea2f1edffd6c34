/*
 * Converts between moments and text by walking a pattern, with FieldAt deciding at each position
 * whether a field or a literal comes next. Match collects digits into a Fields and lets
 * Clock::FromFields build the moment, while Format splits a moment into the same Fields and prints
 * them. The key converters chain Parse and Format; the pattern checks run Match in strict mode.
 * The same-period tests first reduce both moments to calendar days.
 */
#include "common/DateUtil.h"

#include "runtime/Check.h"
#include "runtime/Log.h"

#include <fmt/format.h>

namespace {
using namespace std::chrono;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

void SkipSpace(std::string_view text, size_t& at) {
  while (at < text.size() && IsSpace(text[at])) ++at;
}

// The field a pattern token names, by its letter and width; 0 when it is not a field.
struct Field {
  char Letter = 0;
  size_t Width = 0;
};

Field FieldAt(std::string_view pattern, size_t at) {
  static constexpr Field fields[] = {{'y', 4}, {'M', 2}, {'d', 2}, {'H', 2}, {'m', 2}, {'s', 2}};
  for (const Field& field : fields) {
    // Skips a field that would run past the pattern's end, which keeps the index below in range.
    if (at + field.Width > pattern.size()) continue;
    bool all = true;
    for (size_t i = 0; i < field.Width; ++i) all = all && pattern[at + i] == field.Letter;
    if (all) return field;
  }
  return {};
}

struct Fields {
  int Year = 1, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0;
  // Expects a letter from FieldAt's table, since anything unlisted lands on Second.
  int* For(char letter) {
    switch (letter) {
      case 'y': return &Year;
      case 'M': return &Month;
      case 'd': return &Day;
      case 'H': return &Hour;
      case 'm': return &Minute;
      default: return &Second;
    }
  }
};

// Matches `text` against `pattern`; `lenient` allows white space around and between elements.
std::optional<DateTime> Match(std::string_view text, std::string_view pattern, bool lenient) {
  Fields fields;
  size_t at = 0;
  size_t p = 0;
  while (p < pattern.size()) {
    if (lenient) SkipSpace(text, at);
    const Field field = FieldAt(pattern, p);
    if (field.Letter != 0) {
      if (at + field.Width > text.size()) return std::nullopt;
      int value = 0;
      for (size_t i = 0; i < field.Width; ++i) {
        const char c = text[at + i];
        // Fields have a fixed width, so "2023-1-05" fails here: MM takes "1-" and the dash is no
        // digit.
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
      }
      *fields.For(field.Letter) = value;
      at += field.Width;
      p += field.Width;
      continue;
    }
    const char literal = pattern[p++];
    // Strict mode needs this exact character and steps past it inside the condition; lenient mode
    // has already moved past the white space.
    if (IsSpace(literal)) {
      if (lenient) {
        // Leading white space was skipped above; require that there was some.
        if (at == 0 || !IsSpace(text[at - 1])) return std::nullopt;
      } else if (at >= text.size() || text[at++] != literal) {
        return std::nullopt;
      }
      continue;
    }
    if (at >= text.size() || text[at] != literal) return std::nullopt;
    ++at;
  }
  if (lenient) SkipSpace(text, at);
  // Leftover text is a mismatch, so "2023-01-05x" is no day.
  if (at != text.size()) return std::nullopt;
  // The loop checks only digits, so a month of 13 gets this far and is left to FromFields.
  return Clock::FromFields(fields.Year, fields.Month, fields.Day, fields.Hour, fields.Minute, fields.Second);
}

// floor rounds towards the earlier day, so moments before the epoch also land on their own date,
// where a truncating cast would give the next one.
local_days DayOf(DateTime moment) { return floor<days>(moment); }
}  // namespace

DateTime DateUtil::Now() { return Clock::Now(); }

std::string DateUtil::NowString(std::string_view pattern) { return Format(Now(), pattern); }

std::optional<DateTime> DateUtil::Parse(std::string_view text, std::string_view pattern) {
  return Match(text, pattern, true);
}

std::string DateUtil::Format(DateTime moment, std::string_view pattern) {
  const local_days day = DayOf(moment);
  const year_month_day date{day};
  // Subtracting the floored day leaves the time since midnight, never negative.
  const hh_mm_ss<seconds> time{floor<seconds>(moment - day)};
  Fields fields;
  fields.Year = static_cast<int>(date.year());
  fields.Month = static_cast<int>(static_cast<unsigned>(date.month()));
  fields.Day = static_cast<int>(static_cast<unsigned>(date.day()));
  fields.Hour = static_cast<int>(time.hours().count());
  fields.Minute = static_cast<int>(time.minutes().count());
  fields.Second = static_cast<int>(time.seconds().count());
  std::string out;
  size_t p = 0;
  while (p < pattern.size()) {
    const Field field = FieldAt(pattern, p);
    if (field.Letter != 0) {
      // The nested braces take the width, so month 3 prints as "03"; a longer number is not cut.
      out += fmt::format("{:0{}}", *fields.For(field.Letter), field.Width);
      p += field.Width;
    } else {
      out += pattern[p++];
    }
  }
  return out;
}

bool DateUtil::IsDayPattern(std::string_view text) { return Match(text, DayPattern, false).has_value(); }

bool DateUtil::IsMonthPattern(std::string_view text) { return Match(text, MonthPattern, false).has_value(); }

std::string DateUtil::ConvertDayPatternToTimePattern(std::string_view day) {
  // Parse is lenient, so a key with stray spaces is accepted and comes out normalized.
  const auto moment = Parse(day, DayPattern);
  CHECK_OR_RETURN(moment, "", "DateUtil: '{}' is not a day of the form yyyy-MM-dd", day);
  return Format(*moment, TimePattern);
}

std::string DateUtil::DayStringToMonth(std::string_view day) {
  const auto moment = Parse(day, DayPattern);
  // Returns early on a failed parse, which the dereference below relies on.
  CHECK_OR_RETURN(moment, "", "DateUtil: '{}' is not a day of the form yyyy-MM-dd", day);
  return Format(*moment, MonthPattern);
}

double DateUtil::DiffDays(DateTime start, DateTime end) {
  // A floating-point duration keeps the fraction: 36 hours give 1.5.
  return duration<double, days::period>(end - start).count();
}

bool DateUtil::IsSameDay(DateTime a, DateTime b) { return DayOf(a) == DayOf(b); }

bool DateUtil::IsSameWeek(DateTime a, DateTime b) {
  // Monday of each moment's week; weekday::iso_encoding() is 1 for Monday up to 7 for Sunday.
  auto monday = [](DateTime moment) {
    const local_days day = DayOf(moment);
    // Sunday 2023-01-01 has encoding 7 and goes back 6 days to 2022-12-26, so weeks spanning New
    // Year still compare equal.
    return day - days{weekday{day}.iso_encoding() - 1};
  };
  return monday(a) == monday(b);
}

bool DateUtil::IsSameMonth(DateTime a, DateTime b) {
  const year_month_day x{DayOf(a)}, y{DayOf(b)};
  // The year counts too, or March of two different years would match.
  return x.year() == y.year() && x.month() == y.month();
}

bool DateUtil::IsSameYear(DateTime a, DateTime b) {
  return year_month_day{DayOf(a)}.year() == year_month_day{DayOf(b)}.year();
}
