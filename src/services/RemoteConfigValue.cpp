/*
 * Turns typed values into text and text back into typed values. The From factories write the text
 * and mark it as a default of a given type; the Parse functions trim a text and accept it only as
 * a whole. Fits and the As getters both rest on those parsers, so a text that fits a type is also
 * one its getter reads without falling back.
 */
#include "services/RemoteConfigValue.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {
// A text of blanks only becomes empty, which ParseBool reads as false while ParseLong and
// ParseDouble refuse it.
std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

std::string Lower(std::string text) {
  // The unsigned char parameter keeps bytes above 127 from reaching tolower as negative numbers,
  // which is undefined behaviour.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}
}  // namespace

RemoteConfigValue RemoteConfigValue::FromBool(bool value) {
  return {value ? "true" : "false", RemoteConfigValueSource::Default, RemoteConfigValueType::Bool};
}
// Shares the Long type with FromLong, so a fetched replacement may be any 64-bit integer even
// though the default has 32 bits.
RemoteConfigValue RemoteConfigValue::FromInt(int32_t value) {
  return {std::to_string(value), RemoteConfigValueSource::Default, RemoteConfigValueType::Long};
}
RemoteConfigValue RemoteConfigValue::FromLong(int64_t value) {
  return {std::to_string(value), RemoteConfigValueSource::Default, RemoteConfigValueType::Long};
}
RemoteConfigValue RemoteConfigValue::FromDouble(double value) {
  char buffer[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same double, 0.5
  // as "0.5". That fits easily in 64 bytes. It adds no terminating zero, so the string is cut at
  // result.ptr.
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return {std::string(buffer, result.ptr), RemoteConfigValueSource::Default, RemoteConfigValueType::Double};
}
RemoteConfigValue RemoteConfigValue::FromString(std::string value) {
  return {std::move(value), RemoteConfigValueSource::Default, RemoteConfigValueType::String};
}

std::optional<bool> RemoteConfigValue::ParseBool(const std::string& text) {
  std::string word = Lower(Trimmed(text));
  for (const char* yes : {"1", "true", "t", "yes", "y", "on"}) {
    if (word == yes) return true;
  }
  for (const char* no : {"0", "false", "f", "no", "n", "off", ""}) {
    if (word == no) return false;
  }
  return std::nullopt;
}

std::optional<int64_t> RemoteConfigValue::ParseLong(const std::string& text) {
  std::string number = Trimmed(text);
  // from_chars does not accept a leading plus sign, so "+5" has to become "5" first.
  if (!number.empty() && number.front() == '+') number.erase(0, 1);
  int64_t value = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // The end check refuses partly read text: "12abc" stops at the a and "1.5" at the dot. A number
  // beyond 64 bits sets the error instead.
  if (number.empty() || error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return value;
}

std::optional<double> RemoteConfigValue::ParseDouble(const std::string& text) {
  std::string number = Trimmed(text);
  if (number.empty()) return std::nullopt;
  char* end = nullptr;
  // strtod sets errno on a range error but never clears it, so a stale ERANGE would make a good
  // number fail.
  errno = 0;
  double value = std::strtod(number.c_str(), &end);
  // strtod also accepts "inf" and "nan"; the isfinite test turns them away.
  if (end != number.c_str() + number.size() || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
  return value;
}

// These getters hide a failed parse behind false or zero. Where "0" must be told from unreadable
// text, use the Parse functions or Fits.
bool RemoteConfigValue::AsBool() const { return ParseBool(Text).value_or(false); }
int64_t RemoteConfigValue::AsLong() const { return ParseLong(Text).value_or(0); }
double RemoteConfigValue::AsDouble() const { return ParseDouble(Text).value_or(0.0); }

bool RemoteConfigValue::Fits(RemoteConfigValueType type, const std::string& text) {
  switch (type) {
    case RemoteConfigValueType::Bool: return ParseBool(text).has_value();
    case RemoteConfigValueType::Long: return ParseLong(text).has_value();
    case RemoteConfigValueType::Double: return ParseDouble(text).has_value();
    case RemoteConfigValueType::String: return true;
  }
  // Reached only when the value is none of the listed enumerators.
  return false;
}

const char* RemoteConfigValue::TypeName(RemoteConfigValueType type) {
  switch (type) {
    case RemoteConfigValueType::Bool: return "boolean";
    case RemoteConfigValueType::Long: return "integer";
    case RemoteConfigValueType::Double: return "number";
    case RemoteConfigValueType::String: return "string";
  }
  return "value";
}
