// AnalyticsParameter: one named event parameter with its type: text, 64-bit integer or double.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

// Pairs a parameter name with a value whose type is fixed by the constructor chosen, so TypeName
// can report it from the variant alone. Name and text are copied in, so the caller's buffers may
// go afterwards.
struct AnalyticsParameter {
  std::string Name;
  std::variant<std::string, int64_t, double> Value;

  AnalyticsParameter(std::string_view name, std::string_view value) : Name(name), Value(std::string(value)) {}
  AnalyticsParameter(std::string_view name, const char* value) : Name(name), Value(std::string(value)) {}
  AnalyticsParameter(std::string_view name, int64_t value) : Name(name), Value(value) {}
  // Without this overload a plain int would be ambiguous, since its conversions to int64_t and to
  // double rank equally.
  AnalyticsParameter(std::string_view name, int value) : Name(name), Value(static_cast<int64_t>(value)) {}
  AnalyticsParameter(std::string_view name, double value) : Name(name), Value(value) {}

  // "string", "int" or "double".
  std::string_view TypeName() const;
};

inline std::string_view AnalyticsParameter::TypeName() const {
  // The index follows the order of the variant's alternatives, so reordering them means reordering
  // these cases.
  switch (Value.index()) {
    case 0: return "string";
    case 1: return "int";
    default: return "double";
  }
}
