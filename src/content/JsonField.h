// JsonField: small strict readers for the game's JSON records (levels, game records). Each reader
// takes the object, a key and the target; a missing key keeps the target's default, a value of
// the wrong type fails with a message naming the key ("PieceShapeId: expected an integer").
// Unknown keys are refused by CheckKnownKeys so a misspelt field is reported, not ignored.
#pragma once

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class JsonField {
 public:
  // "" when every key of `object` is one of `known`, else "unknown field \"<key>\"".
  static std::string CheckKnownKeys(const nlohmann::json& object, std::initializer_list<std::string_view> known);
  static std::string ReadString(const nlohmann::json& object, const char* key, std::string& out);
  static std::string ReadInt(const nlohmann::json& object, const char* key, int& out);
  static std::string ReadFloat(const nlohmann::json& object, const char* key, float& out);
  static std::string ReadStringList(const nlohmann::json& object, const char* key, std::vector<std::string>& out);
  // A key whose value must be an array (an empty list when missing); `array` points at it or null.
  static std::string FindArray(const nlohmann::json& object, const char* key, const nlohmann::json*& array);
  // A list of records, each read by `T::FromJson(json, T&)`; errors name the entry ("key[2]: ...").
  template <typename T>
  static std::string ReadRecordList(const nlohmann::json& object, const char* key, std::vector<T>& out) {
    const nlohmann::json* array = nullptr;
    if (auto error = FindArray(object, key, array); !error.empty()) return error;
    out.clear();
    if (!array) return "";
    for (size_t i = 0; i < array->size(); ++i) {
      T entry;
      if (auto error = T::FromJson((*array)[i], entry); !error.empty()) {
        return std::string(key) + "[" + std::to_string(i) + "]: " + error;
      }
      out.push_back(std::move(entry));
    }
    return "";
  }
};
