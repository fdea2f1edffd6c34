/*
 * Strict field readers that share one convention: the returned text is empty on success and
 * otherwise names the key at fault. Each looks the key up, checks the JSON type before converting,
 * and assigns the target only after the checks pass. The list readers get their array through
 * FindArray, which separates an absent list from one of the wrong type.
 */
#include "content/JsonField.h"

#include <cmath>
#include <limits>

using nlohmann::json;

std::string JsonField::CheckKnownKeys(const json& object, std::initializer_list<std::string_view> known) {
  for (const auto& item : object.items()) {
    bool found = false;
    for (std::string_view key : known) found = found || key == item.key();
    if (!found) return "unknown field \"" + item.key() + "\"";
  }
  return "";
}

std::string JsonField::ReadString(const json& object, const char* key, std::string& out) {
  auto it = object.find(key);
  // Null counts as absent for texts and lists, but the number readers below report it as a wrong
  // type.
  if (it == object.end() || it->is_null()) return "";
  if (!it->is_string()) return std::string(key) + ": expected a text";
  out = it->get<std::string>();
  return "";
}

std::string JsonField::ReadInt(const json& object, const char* key, int& out) {
  auto it = object.find(key);
  if (it == object.end()) return "";
  if (!it->is_number_integer()) return std::string(key) + ": expected an integer";
  // An unsigned value past the signed range would wrap to a negative one when read as signed.
  if (it->is_number_unsigned() && it->get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<int>::max())) {
    return std::string(key) + ": integer out of range";
  }
  // Values beyond int are caught in two places: 2147483648 is stored unsigned and stops above,
  // while -2147483649 is signed and stops at the test below.
  auto value = it->get<long long>();
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return std::string(key) + ": integer out of range";
  }
  out = static_cast<int>(value);
  return "";
}

std::string JsonField::ReadFloat(const json& object, const char* key, float& out) {
  auto it = object.find(key);
  if (it == object.end()) return "";
  if (!it->is_number()) return std::string(key) + ": expected a number";
  double value = it->get<double>();
  if (!std::isfinite(value)) return std::string(key) + ": expected a finite number";
  out = static_cast<float>(value);
  return "";
}

std::string JsonField::ReadStringList(const json& object, const char* key, std::vector<std::string>& out) {
  const json* array = nullptr;
  if (std::string error = FindArray(object, key, array); !error.empty()) return error;
  // An absent or null list keeps what `out` holds, whereas an empty list replaces it with nothing.
  if (!array) return "";
  std::vector<std::string> values;
  values.reserve(array->size());
  for (size_t i = 0; i < array->size(); ++i) {
    const json& entry = (*array)[i];
    if (entry.is_null()) {
      // A null entry becomes an empty text, so later entries keep their index.
      values.emplace_back();
    } else if (entry.is_string()) {
      values.push_back(entry.get<std::string>());
    } else {
      return std::string(key) + "[" + std::to_string(i) + "]: expected a text";
    }
  }
  out = std::move(values);
  return "";
}

std::string JsonField::FindArray(const json& object, const char* key, const json*& array) {
  array = nullptr;
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return "";
  if (!it->is_array()) return std::string(key) + ": expected a list";
  // Points into `object` itself, so it is valid only while that JSON value lives and is not
  // changed.
  array = &*it;
  return "";
}
