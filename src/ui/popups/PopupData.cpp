/*
 * Turns loosely typed popup values into text or seconds. A std::any matches its exact stored type
 * alone, so each accepted type is tried in turn, and anything else ends in the blank text or the
 * fallback.
 */
#include "ui/popups/PopupData.h"

#include <fmt/format.h>

namespace PopupDataRead {
std::string Text(const PopupData* data, size_t index) {
  if (data == nullptr || index >= data->size()) return "";
  const std::any& value = (*data)[index];
  if (const auto* s = std::any_cast<std::string>(&value)) return *s;
  // A stored null pointer reads as blank, since building a string from it would be undefined.
  if (const auto* c = std::any_cast<const char*>(&value)) return *c != nullptr ? *c : "";
  if (const auto* i = std::any_cast<int>(&value)) return std::to_string(*i);
  if (const auto* f = std::any_cast<float>(&value)) return fmt::format("{}", *f);
  if (const auto* d = std::any_cast<double>(&value)) return fmt::format("{}", *d);
  if (const auto* b = std::any_cast<bool>(&value)) return *b ? "True" : "False";
  return "";
}

// An int 3 gives 3.0, but the string "3" gives the fallback, as text is not parsed.
float Seconds(const PopupData* data, size_t index, float fallback) {
  if (data == nullptr || index >= data->size()) return fallback;
  const std::any& value = (*data)[index];
  if (const auto* f = std::any_cast<float>(&value)) return *f;
  if (const auto* d = std::any_cast<double>(&value)) return static_cast<float>(*d);
  if (const auto* i = std::any_cast<int>(&value)) return static_cast<float>(*i);
  return fallback;
}
}  // namespace PopupDataRead
