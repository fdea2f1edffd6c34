/*
 * Supplies the current local date and time, either from the system or from a moment given to Set
 * that then advances with game time, and converts such moments to and from text. Now switches
 * between the two sources on one flag, which Set raises and Reset clears. ParseMoment only splits
 * the text and leaves range checks to FromFields; it reads the layout FormatMoment writes.
 */
#include "runtime/Clock.h"

#include "runtime/Time.h"

#include <cctype>
#include <ctime>
#include <fmt/format.h>

namespace {
using namespace std::chrono;

DateTime SystemLocalNow() {
  const auto now = system_clock::now();
  const std::time_t stamp = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&stamp, &local);
  // tm counts years from 1900 and months from 0.
  const auto day = local_days{year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
                              static_cast<unsigned>(local.tm_mday)};
  auto millis = duration_cast<milliseconds>(now.time_since_epoch()) % 1000;
  // Before 1970 the remainder is negative: -300 ms becomes 700.
  if (millis < milliseconds{0}) millis += seconds{1};
  return DateTime{day} + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec} + millis;
}

// Moves the position only on success, though value may already hold a partial number on failure.
bool ReadDigits(std::string_view text, size_t& at, size_t count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (size_t i = 0; i < count; ++i) {
    const char c = text[at + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  at += count;
  return true;
}

bool ReadLiteral(std::string_view text, size_t& at, char literal) {
  if (at >= text.size() || text[at] != literal) return false;
  ++at;
  return true;
}
}  // namespace

DateTime Clock::Now() {
  if (!_isSet) return SystemLocalNow();
  const double gameTime = Time::GameTime();
  // Set at game time 10, last read at 25 and restarted at 2, the moment moves on by 15 s and
  // counts from 2. Game time that passed after the last read is not included.
  if (gameTime < _lastGameTime) {
    // Game time restarted (a new frame loop): keep the moment reached so far and go on from it.
    _setMoment += duration_cast<milliseconds>(duration<double>(_lastGameTime - _setGameTime));
    _setGameTime = gameTime;
  }
  _lastGameTime = gameTime;
  return _setMoment + duration_cast<milliseconds>(duration<double>(gameTime - _setGameTime));
}

void Clock::Set(DateTime moment) {
  _isSet = true;
  _setMoment = moment;
  _setGameTime = Time::GameTime();
  _lastGameTime = _setGameTime;
}

void Clock::Reset() {
  _isSet = false;
  _setMoment = {};
  _setGameTime = 0;
  _lastGameTime = 0;
}

std::optional<DateTime> Clock::FromFields(int yearValue, int monthValue, int dayValue, int hour, int minute,
                                          int second) {
  if (yearValue < 1 || yearValue > 9999 || monthValue < 1 || monthValue > 12) return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
  const year_month_day date{year{yearValue}, month{static_cast<unsigned>(monthValue)},
                            day{static_cast<unsigned>(dayValue < 0 ? 0 : dayValue)}};
  // ok() knows month lengths and leap years, so 30 February is refused here.
  if (dayValue < 1 || !date.ok()) return std::nullopt;
  return DateTime{local_days{date}} + hours{hour} + minutes{minute} + seconds{second};
}

std::optional<DateTime> Clock::ParseMoment(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  size_t at = 0;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  // Each step continues where the one before stopped, and the final test refuses trailing text.
  // Fields need their full width: "2024-1-5 10:00:00" fails at the month.
  const bool ok = ReadDigits(text, at, 4, y) && ReadLiteral(text, at, '-') && ReadDigits(text, at, 2, mo) &&
                  ReadLiteral(text, at, '-') && ReadDigits(text, at, 2, d) && ReadLiteral(text, at, ' ') &&
                  ReadDigits(text, at, 2, h) && ReadLiteral(text, at, ':') && ReadDigits(text, at, 2, mi) &&
                  ReadLiteral(text, at, ':') && ReadDigits(text, at, 2, s) && at == text.size();
  if (!ok) return std::nullopt;
  return FromFields(y, mo, d, h, mi, s);
}

std::string Clock::FormatMoment(DateTime moment) {
  // Rounding down, not towards zero, keeps moments before 1970 on the right day. Milliseconds are
  // cut off, so 59.999 s prints as 59.
  const auto day = floor<days>(moment);
  const year_month_day date{day};
  const hh_mm_ss<seconds> time{floor<seconds>(moment - day)};
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), time.hours().count(),
                     time.minutes().count(), time.seconds().count());
}
