// RemoteConfigValue: one configuration value as the remote-configuration service keeps it — the
// text it was given and where it came from — with the service's reading rules: booleans from
// "1/true/t/yes/y/on" (any case; everything else false), 64-bit integers and doubles from their
// decimal text (0 when the text is not such a number). Pure value type; never throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum class RemoteConfigValueSource { Static, Default, Remote };
// The type a key's default declares; fetched values must read as it.
enum class RemoteConfigValueType { Bool, Long, Double, String };

struct RemoteConfigValue {
  std::string Text;
  RemoteConfigValueSource Source = RemoteConfigValueSource::Static;
  RemoteConfigValueType Type = RemoteConfigValueType::String;

  static RemoteConfigValue FromBool(bool value);
  static RemoteConfigValue FromInt(int32_t value);
  static RemoteConfigValue FromLong(int64_t value);
  static RemoteConfigValue FromDouble(double value);
  static RemoteConfigValue FromString(std::string value);

  bool AsBool() const;
  int64_t AsLong() const;
  double AsDouble() const;
  const std::string& AsString() const { return Text; }

  // Strict readings: nullopt when the text is not exactly such a value.
  static std::optional<bool> ParseBool(const std::string& text);
  static std::optional<int64_t> ParseLong(const std::string& text);
  static std::optional<double> ParseDouble(const std::string& text);
  // Whether `text` reads as `type` (strings always do).
  static bool Fits(RemoteConfigValueType type, const std::string& text);
  static const char* TypeName(RemoteConfigValueType type);
};
