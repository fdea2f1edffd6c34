// JsonUtil: the game's JSON helpers over the record mapping (runtime/JsonRecord.h).
// Objects map field by field; arrays travel wrapped in an object whose one field is "private_ad";
// dictionaries travel as an object with two parallel lists "keys" and "values". When those lists
// differ in length the fixed error (DictLengthMismatchMessage) is logged and the pairs up to the
// shorter list are still taken; nothing past it is read. Reads return a JsonResult: bad text,
// hostile nesting or size, wrong types and numbers that do not fit are errors for the caller to
// log, never exceptions. Records must be declared with JSON_RECORD.
#pragma once

#include "runtime/JsonRecord.h"
#include "runtime/JsonResult.h"
#include "runtime/JsonText.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class JsonUtil {
 public:
  static constexpr const char* EmptyJsonObjectString = "{}";
  static constexpr const char* EmptyJsonArrayString = "[]";
  static constexpr const char* ArrayFieldName = "private_ad";
  static constexpr const char* DictKeysName = "keys";
  static constexpr const char* DictValuesName = "values";
  static constexpr const char* DictLengthMismatchMessage =
      "JSON Dictionary's key and value arrays have different lengths. Cannot convert to native dictionary.";

  template <typename T> static JsonResult<T> ObjectFromJson(std::string_view json, const JsonReadOptions& options = {}) {
    return FromJsonText<T>(json, options);
  }

  template <typename T> static std::string ObjectToJson(const T& object, bool prettyPrint = false) {
    return ToJsonText(object, prettyPrint);
  }

  // {"private_ad":[...]}
  template <typename T> static std::string ArrayToJson(const std::vector<T>& array, bool prettyPrint = false) {
    nlohmann::json wrapper = nlohmann::json::object();
    wrapper[ArrayFieldName] = ToJsonValue(array);
    return JsonText::Dump(wrapper, prettyPrint);
  }

  // Reads the wrapper (a missing "private_ad" is an empty list); a bare JSON array, such as
  // EmptyJsonArrayString, is read as the list itself.
  template <typename T>
  static JsonResult<std::vector<T>> ArrayFromJson(std::string_view json, const JsonReadOptions& options = {}) {
    JsonResult<std::vector<T>> result;
    JsonResult<nlohmann::json> parsed = JsonText::Parse(json, options);
    if (!parsed.IsOk()) {
      result.Error = std::move(parsed.Error);
      return result;
    }
    if (parsed.Value.is_array()) return FromJsonValue<std::vector<T>>(parsed.Value, options);
    if (!parsed.Value.is_object()) {
      return Failed<std::vector<T>>("", "expected an object with \"private_ad\", got " + JsonText::Describe(parsed.Value));
    }
    auto items = parsed.Value.find(ArrayFieldName);
    if (items == parsed.Value.end()) return result;
    result = FromJsonValue<std::vector<T>>(*items, options);
    if (!result.IsOk()) result.Error = Within(ArrayFieldName, result.Error);
    return result;
  }

  // {"keys":[...],"values":[...]} in the map's order.
  template <typename Map> static std::string DictToJson(const Map& dict, bool prettyPrint = false) {
    nlohmann::json keys = nlohmann::json::array();
    nlohmann::json values = nlohmann::json::array();
    for (const auto& [key, value] : dict) {
      keys.push_back(ToJsonValue(key));
      values.push_back(ToJsonValue(value));
    }
    nlohmann::json wrapper = nlohmann::json::object();
    wrapper[DictKeysName] = std::move(keys);
    wrapper[DictValuesName] = std::move(values);
    return JsonText::Dump(wrapper, prettyPrint);
  }

  // Pairs are taken by index; a later duplicate key replaces an earlier one. Missing lists are
  // empty. Lists of different lengths log DictLengthMismatchMessage and give the shorter count.
  template <typename K, typename V>
  static JsonResult<std::map<K, V>> DictFromJson(std::string_view json, const JsonReadOptions& options = {}) {
    JsonResult<std::map<K, V>> result;
    JsonResult<nlohmann::json> parsed = JsonText::Parse(json, options);
    if (!parsed.IsOk()) {
      result.Error = std::move(parsed.Error);
      return result;
    }
    const nlohmann::json& root = parsed.Value;
    if (!root.is_object()) {
      return Failed<std::map<K, V>>("", "expected an object with \"keys\" and \"values\", got " + JsonText::Describe(root));
    }
    static const nlohmann::json empty = nlohmann::json::array();
    const nlohmann::json& keys = root.contains(DictKeysName) ? root[DictKeysName] : empty;
    const nlohmann::json& values = root.contains(DictValuesName) ? root[DictValuesName] : empty;
    if (!keys.is_array() || !values.is_array()) {
      const char* which = keys.is_array() ? DictValuesName : DictKeysName;
      return Failed<std::map<K, V>>(which, "expected an array, got " + JsonText::Describe(root[which]));
    }
    if (keys.size() != values.size()) LogLengthMismatch();
    size_t count = std::min(keys.size(), values.size());
    for (size_t i = 0; i < count; ++i) {
      JsonResult<K> key = FromJsonValue<K>(keys[i], options);
      if (!key.IsOk()) return Failed<std::map<K, V>>(fmt::format("{}[{}]", DictKeysName, i), key.Error);
      JsonResult<V> value = FromJsonValue<V>(values[i], options);
      if (!value.IsOk()) return Failed<std::map<K, V>>(fmt::format("{}[{}]", DictValuesName, i), value.Error);
      result.Value.insert_or_assign(std::move(key.Value), std::move(value.Value));
    }
    return result;
  }

 private:
  static void LogLengthMismatch();
  // The error moved under `where` ("keys[3]" + "Id" -> "keys[3].Id").
  static JsonError Within(std::string_view where, const JsonError& inner);

  template <typename T> static JsonResult<T> Failed(std::string_view where, const JsonError& inner) {
    JsonResult<T> failed;
    failed.Error = Within(where, inner);
    return failed;
  }
  template <typename T> static JsonResult<T> Failed(std::string_view where, const std::string& reason) {
    return Failed<T>(where, JsonError::At({}, {}, {}, reason));
  }
};
