// JsonRecord: strict mapping between plain records (public fields) and nlohmann::json.
//
//   struct PieceInfo { int ShapeId = 0; std::vector<std::string> BlockIds; };
//   JSON_RECORD(PieceInfo, ShapeId, BlockIds)          // after the struct, same namespace
//   struct Other { int A = 0; JSON_RECORD_INSIDE(Other, A) };   // or inside it
//
// Either form gives `void ToJson(nlohmann::json&, const T&)` and
// `bool FromJson(const nlohmann::json&, T&, JsonError&, const JsonReadOptions& = {})`, found by
// argument-dependent lookup, and lets T appear as a field of other records.
// Field types: bool, every integer width, float, double, enums (stored as their integer),
// std::string (must be valid UTF-8), std::vector, std::array (exact length), std::map and
// std::unordered_map with string keys, std::map with integer or enum keys (written as decimal
// text: {"3": ...}), std::optional (null or absent = empty; written as null), nlohmann::json
// (kept as it is) and nested records. Keys are the field names.
// A record may check and complete itself once its fields are read: a member
// `bool OnJsonRead(JsonReadContext&)` is called then, and fails the read through
// context.FailAt("Field", "what is wrong"), so its errors name the field like any other.
// A type with its own JSON form (a colour as "#RRGGBB") defines JsonReadRecord,
// JsonWriteRecord and JsonWriteRecordText beside it, as the macros below do.
// Reading: a missing key keeps the field's current value (the default for a fresh record);
// unknown keys are ignored unless RejectUnknownKeys; a wrong type or a number that does not fit
// the field (1.5 into an int, 65536 into a uint16) is an error, never a truncation. The error
// names the path: "PieceInPanel[2].ShapeId: expected an integer, got 1.5". On failure the target
// may be partly filled, so read into a fresh value (FromJsonText does). Nothing throws.
// Not-finite floats have no JSON form: ToJsonText writes null (which then reads as an error),
// TryToJsonText and SaveFile refuse them.
#pragma once

#include "runtime/JsonResult.h"
#include "runtime/JsonText.h"
#include "runtime/SharedText.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

// State of one read: options, and the failure message with its path built while unwinding.
struct JsonReadContext {
  bool RejectUnknownKeys = false;
  bool NullTextAndListsAsDefault = false;
  std::string Message;
  // Path segments (".Name", "[2]", "[\"key\"]") appended innermost first.
  std::vector<std::string> ReversePath;

  bool Fail(std::string message) {
    Message = std::move(message);
    return false;
  }
  // Adds one segment while the failure unwinds; always returns false.
  bool Wrap(std::string segment) {
    ReversePath.push_back(std::move(segment));
    return false;
  }
  // A fault in one field of the record being read ("Field: message"); always returns false.
  bool FailAt(std::string_view field, std::string message) {
    Fail(std::move(message));
    return Wrap("." + std::string(field));
  }
  // "A[2].B: message" (just the message at the root).
  JsonError ToError() const {
    std::string path;
    for (auto it = ReversePath.rbegin(); it != ReversePath.rend(); ++it) path += *it;
    if (!path.empty() && path.front() == '.') path.erase(0, 1);
    return JsonError::At({}, {}, path, Message);
  }
  void Apply(const JsonReadOptions& options) {
    RejectUnknownKeys = options.RejectUnknownKeys;
    NullTextAndListsAsDefault = options.NullTextAndListsAsDefault;
  }
};

namespace JsonRecordDetail {

template <typename T> struct IsVector : std::false_type {};
template <typename T, typename A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <typename T> struct IsStdArray : std::false_type {};
template <typename T, size_t N> struct IsStdArray<std::array<T, N>> : std::true_type {};
template <typename T> struct IsOptional : std::false_type {};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T> struct IsStringMap : std::false_type {};
template <typename V, typename C, typename A>
struct IsStringMap<std::map<std::string, V, C, A>> : std::true_type {};
template <typename V, typename H, typename E, typename A>
struct IsStringMap<std::unordered_map<std::string, V, H, E, A>> : std::true_type {};

template <typename T> inline constexpr bool IsInteger = std::is_integral_v<T> && !std::is_same_v<T, bool>;
template <typename T> struct IsNumberKeyMap : std::false_type {};
template <typename K, typename V, typename C, typename A>
struct IsNumberKeyMap<std::map<K, V, C, A>> : std::bool_constant<IsInteger<K> || std::is_enum_v<K>> {};

template <typename T> inline constexpr bool IsTextOrList = std::is_same_v<T, std::string> || IsVector<T>::value;

template <typename K> std::string NumberKeyText(K key) {
  if constexpr (std::is_enum_v<K>) {
    return std::to_string(static_cast<std::underlying_type_t<K>>(key));
  } else {
    return std::to_string(key);
  }
}

// "3" into a key; false for anything but the key's own decimal text.
template <typename K> struct KeyNumber { using Type = K; };
template <typename K> requires std::is_enum_v<K> struct KeyNumber<K> { using Type = std::underlying_type_t<K>; };

template <typename K> bool ParseNumberKey(const std::string& text, K& key) {
  typename KeyNumber<K>::Type raw{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), raw);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return false;
  key = static_cast<K>(raw);
  return NumberKeyText(key) == text;  // one spelling per key: no "07" or "-0"
}

template <typename T> bool AfterRead(T& value, JsonReadContext& context) {
  if constexpr (requires { { value.OnJsonRead(context) } -> std::convertible_to<bool>; }) {
    return value.OnJsonRead(context);
  } else {
    return true;
  }
}

// Shortest decimal that reads back as the same float, so 0.1f is written as 0.1.
inline double FloatForJson(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer) - 1, value);
  if (error != std::errc()) return static_cast<double>(value);
  *end = '\0';
  return std::strtod(buffer, nullptr);
}

template <typename T> std::string IntegerRangeText() {
  return fmt::format("expected an integer from {} to {}", std::numeric_limits<T>::min(),
                     std::numeric_limits<T>::max());
}

template <typename T> bool ReadInteger(const nlohmann::json& json, T& out, JsonReadContext& context) {
  if (json.is_number_unsigned()) {
    auto value = json.get<std::uint64_t>();
    if (!std::in_range<T>(value)) return context.Fail(IntegerRangeText<T>() + ", got " + JsonText::Describe(json));
    out = static_cast<T>(value);
    return true;
  }
  if (json.is_number_integer()) {
    auto value = json.get<std::int64_t>();
    if (!std::in_range<T>(value)) return context.Fail(IntegerRangeText<T>() + ", got " + JsonText::Describe(json));
    out = static_cast<T>(value);
    return true;
  }
  if (json.is_number_float()) {
    // 2.0 is the integer 2; 1.5 or 1e30 does not fit and is refused.
    double value = json.get<double>();
    if (std::trunc(value) != value) return context.Fail("expected an integer, got " + JsonText::Describe(json));
    if (value >= -9223372036854775808.0 && value < 9223372036854775808.0) {
      auto whole = static_cast<std::int64_t>(value);
      if (std::in_range<T>(whole)) {
        out = static_cast<T>(whole);
        return true;
      }
    } else if (value >= 0 && value < 18446744073709551616.0) {
      auto whole = static_cast<std::uint64_t>(value);
      if (std::in_range<T>(whole)) {
        out = static_cast<T>(whole);
        return true;
      }
    }
    return context.Fail(IntegerRangeText<T>() + ", got " + JsonText::Describe(json));
  }
  return context.Fail("expected an integer, got " + JsonText::Describe(json));
}

template <typename T> void Write(nlohmann::json& json, const T& value);
template <typename T> bool Read(const nlohmann::json& json, T& out, JsonReadContext& context);

template <typename T> void Write(nlohmann::json& json, const T& value) {
  if constexpr (std::is_same_v<T, nlohmann::json>) {
    json = value;
  } else if constexpr (std::is_same_v<T, bool> || IsInteger<T> || std::is_same_v<T, double> ||
                       std::is_same_v<T, std::string>) {
    json = value;
  } else if constexpr (std::is_same_v<T, float>) {
    json = FloatForJson(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    json = static_cast<double>(value);
  } else if constexpr (std::is_enum_v<T>) {
    json = static_cast<std::underlying_type_t<T>>(value);
  } else if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
    json = nlohmann::json::array();
    auto& items = json.get_ref<nlohmann::json::array_t&>();
    items.reserve(value.size());
    for (const auto& item : value) {
      nlohmann::json element;
      Write(element, static_cast<const typename T::value_type&>(item));
      items.push_back(std::move(element));
    }
  } else if constexpr (IsStringMap<T>::value || IsNumberKeyMap<T>::value) {
    json = nlohmann::json::object();
    for (const auto& [key, item] : value) {
      if constexpr (IsNumberKeyMap<T>::value) {
        Write(json[NumberKeyText(key)], item);
      } else {
        Write(json[key], item);
      }
    }
  } else if constexpr (IsOptional<T>::value) {
    if (value.has_value()) {
      Write(json, *value);
    } else {
      json = nullptr;
    }
  } else {
    JsonWriteRecord(json, value);  // a record: found by argument-dependent lookup
  }
}

template <typename T> bool Read(const nlohmann::json& json, T& out, JsonReadContext& context) {
  if constexpr (std::is_same_v<T, nlohmann::json>) {
    out = json;
    return true;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!json.is_boolean()) return context.Fail("expected true or false, got " + JsonText::Describe(json));
    out = json.get<bool>();
    return true;
  } else if constexpr (IsInteger<T>) {
    return ReadInteger(json, out, context);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!json.is_number()) return context.Fail("expected a number, got " + JsonText::Describe(json));
    double value = json.get<double>();
    if (std::is_same_v<T, float> && std::isfinite(value) &&
        std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
      return context.Fail("expected a number within float range, got " + JsonText::Describe(json));
    }
    out = static_cast<T>(value);
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (json.is_null() && context.NullTextAndListsAsDefault) {
      out.clear();
      return true;
    }
    if (!json.is_string()) return context.Fail("expected a string, got " + JsonText::Describe(json));
    const auto& text = json.get_ref<const std::string&>();
    size_t offset = 0;
    if (!JsonText::IsValidUtf8(text, &offset)) return context.Fail(fmt::format("invalid UTF-8 at byte {} of the string", offset));
    out = text;
    return true;
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> raw{};
    if (!ReadInteger(json, raw, context)) return false;
    out = static_cast<T>(raw);
    return true;
  } else if constexpr (IsVector<T>::value) {
    if (json.is_null() && context.NullTextAndListsAsDefault) {
      out.clear();
      return true;
    }
    if (!json.is_array()) return context.Fail("expected an array, got " + JsonText::Describe(json));
    T items;
    items.reserve(json.size());
    for (size_t i = 0; i < json.size(); ++i) {
      typename T::value_type item{};
      if (!Read(json[i], item, context)) return context.Wrap(fmt::format("[{}]", i));
      items.push_back(std::move(item));
    }
    out = std::move(items);
    return true;
  } else if constexpr (IsStdArray<T>::value) {
    constexpr size_t size = std::tuple_size_v<T>;
    if (!json.is_array()) return context.Fail(fmt::format("expected an array of {} elements, got {}", size, JsonText::Describe(json)));
    if (json.size() != size) {
      return context.Fail(fmt::format("expected an array of {} elements, got {} elements", size, json.size()));
    }
    for (size_t i = 0; i < size; ++i) {
      if (!Read(json[i], out[i], context)) return context.Wrap(fmt::format("[{}]", i));
    }
    return true;
  } else if constexpr (IsStringMap<T>::value) {
    if (!json.is_object()) return context.Fail("expected an object, got " + JsonText::Describe(json));
    T items;
    for (auto it = json.begin(); it != json.end(); ++it) {
      typename T::mapped_type item{};
      if (!JsonText::IsValidUtf8(it.key())) return context.Fail("invalid UTF-8 in a key");
      if (!Read(it.value(), item, context)) {
        return context.Wrap("[" + nlohmann::json(it.key()).dump() + "]");
      }
      items.emplace(it.key(), std::move(item));
    }
    out = std::move(items);
    return true;
  } else if constexpr (IsNumberKeyMap<T>::value) {
    if (!json.is_object()) return context.Fail("expected an object, got " + JsonText::Describe(json));
    T items;
    for (auto it = json.begin(); it != json.end(); ++it) {
      typename T::key_type key{};
      std::string quoted = "[" + nlohmann::json(it.key()).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "]";
      if (!ParseNumberKey(it.key(), key)) {
        context.Fail("expected a whole number as the key");
        return context.Wrap(std::move(quoted));
      }
      typename T::mapped_type item{};
      if (!Read(it.value(), item, context)) return context.Wrap(std::move(quoted));
      items.emplace(key, std::move(item));
    }
    out = std::move(items);
    return true;
  } else if constexpr (IsOptional<T>::value) {
    if (json.is_null()) {
      out.reset();
      return true;
    }
    typename T::value_type item{};
    if (!Read(json, item, context)) return false;
    out = std::move(item);
    return true;
  } else {
    return JsonReadRecord(json, out, context);  // a record: found by argument-dependent lookup
  }
}

// Record straight to compact text, without building a JSON tree first (the save path's hot spot).
// A value that keeps its own finished JSON text (JsonTextList) splices it in as shared pieces
// rather than writing it again.
struct JsonTextWriter {
  std::string Out;         // the text since the last spliced piece
  SharedText Before;       // the text before Out, when pieces were spliced in
  bool BadUtf8 = false;    // some string was not valid UTF-8 (the text is then not to be used)
  bool NotFinite = false;  // some float was NaN or infinite (written as null)

  // Puts finished JSON text next, shared instead of copied.
  void Splice(const SharedText::Piece& piece) {
    if (!piece || piece->empty()) return;
    Before.Append(Out);
    Out.clear();
    Before.Append(piece);
  }
  // The whole text written so far.
  SharedText TakeShared() {
    Before.Append(Out);
    Out.clear();
    return std::move(Before);
  }
  std::string TakeString() {
    if (Before.IsEmpty()) return std::move(Out);
    return TakeShared().ToString();
  }
};

template <typename T> void WriteText(JsonTextWriter& writer, const T& value);

template <typename T> void AppendInteger(std::string& out, T value) {
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
  (void)error;  // 32 bytes always hold a 64-bit integer
  out.append(buffer, end);
}

template <typename T> void WriteText(JsonTextWriter& writer, const T& value) {
  std::string& out = writer.Out;
  if constexpr (std::is_same_v<T, nlohmann::json>) {
    JsonResult<std::string> text = JsonText::TryDump(value);
    if (text.IsOk()) {
      out += text.Value;
    } else {
      writer.BadUtf8 = true;
      out += "null";
    }
  } else if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (IsInteger<T>) {
    AppendInteger(out, value);
  } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
    writer.NotFinite = writer.NotFinite || !std::isfinite(value);
    JsonText::AppendNumber(out, value);
  } else if constexpr (std::is_floating_point_v<T>) {
    writer.NotFinite = writer.NotFinite || !std::isfinite(value);
    JsonText::AppendNumber(out, static_cast<double>(value));
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!JsonText::AppendQuoted(out, value)) {
      writer.BadUtf8 = true;
      out += "\"\"";
    }
  } else if constexpr (std::is_enum_v<T>) {
    AppendInteger(out, static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
    out += '[';
    bool first = true;
    for (const auto& item : value) {
      if (!first) out += ',';
      first = false;
      WriteText(writer, static_cast<const typename T::value_type&>(item));
    }
    out += ']';
  } else if constexpr (IsStringMap<T>::value || IsNumberKeyMap<T>::value) {
    out += '{';
    bool first = true;
    for (const auto& [key, item] : value) {
      if (!first) out += ',';
      first = false;
      if constexpr (IsNumberKeyMap<T>::value) {
        out += '"' + NumberKeyText(key) + '"';
      } else if (!JsonText::AppendQuoted(out, key)) {
        writer.BadUtf8 = true;
        out += "\"\"";
      }
      out += ':';
      WriteText(writer, item);
    }
    out += '}';
  } else if constexpr (IsOptional<T>::value) {
    if (value.has_value()) {
      WriteText(writer, *value);
    } else {
      out += "null";
    }
  } else {
    JsonWriteRecordText(writer, value);  // a record: found by argument-dependent lookup
  }
}

template <typename T>
void WriteFieldText(JsonTextWriter& writer, bool& first, const char* quotedKey, const T& value) {
  if (!first) writer.Out += ',';
  first = false;
  writer.Out += quotedKey;
  WriteText(writer, value);
}

template <typename T> void WriteField(nlohmann::json& json, const char* name, const T& value) {
  Write(json[name], value);
}

template <typename T>
bool ReadField(const nlohmann::json& json, const char* name, T& out, JsonReadContext& context) {
  auto it = json.find(name);
  if (it == json.end()) return true;  // a missing key keeps the current value
  if constexpr (IsTextOrList<T>) {
    if (it->is_null() && context.NullTextAndListsAsDefault) return true;
  }
  if (!Read(*it, out, context)) return context.Wrap(std::string(".") + name);
  return true;
}

// Checks the object is an object and, in strict mode, that it holds only declared keys.
template <size_t N>
bool CheckRecordObject(const nlohmann::json& json, const std::string_view (&names)[N], JsonReadContext& context) {
  if (!json.is_object()) return context.Fail("expected an object, got " + JsonText::Describe(json));
  if (!context.RejectUnknownKeys) return true;
  for (auto it = json.begin(); it != json.end(); ++it) {
    bool known = false;
    for (std::string_view name : names) known = known || name == it.key();
    if (!known) {
      context.Fail("unknown key");
      return context.Wrap("." + it.key());
    }
  }
  return true;
}

// Whether the written text may not be stored, with `error` saying why.
inline bool IsTextRefused(const JsonTextWriter& writer, JsonError& error) {
  if (!writer.BadUtf8 && !writer.NotFinite) return false;
  error.Message = writer.BadUtf8 ? "cannot write JSON: a string is not valid UTF-8"
                                 : "cannot write JSON: a number is NaN or infinite";
  error.Reason = error.Message;
  return true;
}

}  // namespace JsonRecordDetail

// Record to JSON text (compact, or indented by two spaces). Invalid UTF-8 in a string is replaced
// and logged, NaN and infinities become null; TryToJsonText refuses both instead (the save path
// uses it, so a record that would not read back is never stored).
// Compact text keeps the fields in declaration order; indented text sorts them.
template <typename T> std::string ToJsonText(const T& value, bool pretty = false) {
  if (!pretty) {
    JsonRecordDetail::JsonTextWriter writer;
    JsonRecordDetail::WriteText(writer, value);
    if (!writer.BadUtf8) return writer.TakeString();
  }
  nlohmann::json json;
  JsonRecordDetail::Write(json, value);
  return JsonText::Dump(json, pretty);
}

template <typename T> JsonResult<std::string> TryToJsonText(const T& value, bool pretty = false) {
  if (pretty) {
    nlohmann::json json;
    JsonRecordDetail::Write(json, value);
    return JsonText::TryDump(json, pretty);
  }
  JsonResult<std::string> result;
  JsonRecordDetail::JsonTextWriter writer;
  JsonRecordDetail::WriteText(writer, value);
  if (!JsonRecordDetail::IsTextRefused(writer, result.Error)) result.Value = writer.TakeString();
  return result;
}

// The same compact text as shared pieces: what a value keeps of its own JSON text is shared, not
// copied (the save path hands it to the writer thread this way).
template <typename T> JsonResult<SharedText> TryToSharedJsonText(const T& value) {
  JsonResult<SharedText> result;
  JsonRecordDetail::JsonTextWriter writer;
  JsonRecordDetail::WriteText(writer, value);
  if (!JsonRecordDetail::IsTextRefused(writer, result.Error)) result.Value = writer.TakeShared();
  return result;
}

// Any mappable value (record, vector, map, number...) to a JSON value.
template <typename T> nlohmann::json ToJsonValue(const T& value) {
  nlohmann::json json;
  JsonRecordDetail::Write(json, value);
  return json;
}

// A fresh T filled from a JSON value.
template <typename T> JsonResult<T> FromJsonValue(const nlohmann::json& json, const JsonReadOptions& options = {}) {
  JsonResult<T> result;
  JsonReadContext context;
  context.Apply(options);
  if (!JsonRecordDetail::Read(json, result.Value, context)) {
    result.Value = T{};
    result.Error = context.ToError();
  }
  return result;
}

// A fresh T read from JSON text, within the options' size and depth limits.
template <typename T> JsonResult<T> FromJsonText(std::string_view text, const JsonReadOptions& options = {}) {
  JsonResult<nlohmann::json> parsed = JsonText::Parse(text, options);
  if (!parsed.IsOk()) {
    JsonResult<T> failed;
    failed.Error = std::move(parsed.Error);
    return failed;
  }
  return FromJsonValue<T>(parsed.Value, options);
}

// Reads `json` (or JSON text) into `out`, which changes only when the read succeeds; "" then, else
// the error's message. For records that answer with a message rather than a JsonResult.
template <typename T>
std::string ReadJsonInto(const nlohmann::json& json, T& out, const JsonReadOptions& options = {}) {
  JsonResult<T> read = FromJsonValue<T>(json, options);
  if (!read.IsOk()) return read.Error.Message;
  out = std::move(read.Value);
  return "";
}
template <typename T> std::string ReadJsonTextInto(std::string_view text, T& out, const JsonReadOptions& options = {}) {
  JsonResult<T> read = FromJsonText<T>(text, options);
  if (!read.IsOk()) return read.Error.Message;
  out = std::move(read.Value);
  return "";
}

// Field list machinery for the macros below (up to 64 fields).
#define TESSERA_JSON_EXPAND(x) x
#define TESSERA_JSON_PICK(_1,_2,_3,_4,_5,_6,_7,_8,_9,_10,_11,_12,_13,_14,_15,_16,_17,_18,_19,_20,_21,_22,_23,_24,_25,_26,_27,_28,_29,_30,_31,_32,_33,_34,_35,_36,_37,_38,_39,_40,_41,_42,_43,_44,_45,_46,_47,_48,_49,_50,_51,_52,_53,_54,_55,_56,_57,_58,_59,_60,_61,_62,_63,_64, NAME, ...) NAME
#define TESSERA_JSON_FE1(what, x) what(x)
#define TESSERA_JSON_FE2(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE1(what, __VA_ARGS__))
#define TESSERA_JSON_FE3(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE2(what, __VA_ARGS__))
#define TESSERA_JSON_FE4(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE3(what, __VA_ARGS__))
#define TESSERA_JSON_FE5(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE4(what, __VA_ARGS__))
#define TESSERA_JSON_FE6(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE5(what, __VA_ARGS__))
#define TESSERA_JSON_FE7(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE6(what, __VA_ARGS__))
#define TESSERA_JSON_FE8(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE7(what, __VA_ARGS__))
#define TESSERA_JSON_FE9(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE8(what, __VA_ARGS__))
#define TESSERA_JSON_FE10(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE9(what, __VA_ARGS__))
#define TESSERA_JSON_FE11(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE10(what, __VA_ARGS__))
#define TESSERA_JSON_FE12(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE11(what, __VA_ARGS__))
#define TESSERA_JSON_FE13(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE12(what, __VA_ARGS__))
#define TESSERA_JSON_FE14(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE13(what, __VA_ARGS__))
#define TESSERA_JSON_FE15(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE14(what, __VA_ARGS__))
#define TESSERA_JSON_FE16(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE15(what, __VA_ARGS__))
#define TESSERA_JSON_FE17(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE16(what, __VA_ARGS__))
#define TESSERA_JSON_FE18(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE17(what, __VA_ARGS__))
#define TESSERA_JSON_FE19(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE18(what, __VA_ARGS__))
#define TESSERA_JSON_FE20(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE19(what, __VA_ARGS__))
#define TESSERA_JSON_FE21(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE20(what, __VA_ARGS__))
#define TESSERA_JSON_FE22(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE21(what, __VA_ARGS__))
#define TESSERA_JSON_FE23(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE22(what, __VA_ARGS__))
#define TESSERA_JSON_FE24(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE23(what, __VA_ARGS__))
#define TESSERA_JSON_FE25(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE24(what, __VA_ARGS__))
#define TESSERA_JSON_FE26(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE25(what, __VA_ARGS__))
#define TESSERA_JSON_FE27(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE26(what, __VA_ARGS__))
#define TESSERA_JSON_FE28(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE27(what, __VA_ARGS__))
#define TESSERA_JSON_FE29(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE28(what, __VA_ARGS__))
#define TESSERA_JSON_FE30(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE29(what, __VA_ARGS__))
#define TESSERA_JSON_FE31(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE30(what, __VA_ARGS__))
#define TESSERA_JSON_FE32(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE31(what, __VA_ARGS__))
#define TESSERA_JSON_FE33(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE32(what, __VA_ARGS__))
#define TESSERA_JSON_FE34(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE33(what, __VA_ARGS__))
#define TESSERA_JSON_FE35(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE34(what, __VA_ARGS__))
#define TESSERA_JSON_FE36(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE35(what, __VA_ARGS__))
#define TESSERA_JSON_FE37(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE36(what, __VA_ARGS__))
#define TESSERA_JSON_FE38(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE37(what, __VA_ARGS__))
#define TESSERA_JSON_FE39(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE38(what, __VA_ARGS__))
#define TESSERA_JSON_FE40(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE39(what, __VA_ARGS__))
#define TESSERA_JSON_FE41(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE40(what, __VA_ARGS__))
#define TESSERA_JSON_FE42(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE41(what, __VA_ARGS__))
#define TESSERA_JSON_FE43(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE42(what, __VA_ARGS__))
#define TESSERA_JSON_FE44(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE43(what, __VA_ARGS__))
#define TESSERA_JSON_FE45(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE44(what, __VA_ARGS__))
#define TESSERA_JSON_FE46(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE45(what, __VA_ARGS__))
#define TESSERA_JSON_FE47(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE46(what, __VA_ARGS__))
#define TESSERA_JSON_FE48(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE47(what, __VA_ARGS__))
#define TESSERA_JSON_FE49(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE48(what, __VA_ARGS__))
#define TESSERA_JSON_FE50(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE49(what, __VA_ARGS__))
#define TESSERA_JSON_FE51(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE50(what, __VA_ARGS__))
#define TESSERA_JSON_FE52(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE51(what, __VA_ARGS__))
#define TESSERA_JSON_FE53(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE52(what, __VA_ARGS__))
#define TESSERA_JSON_FE54(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE53(what, __VA_ARGS__))
#define TESSERA_JSON_FE55(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE54(what, __VA_ARGS__))
#define TESSERA_JSON_FE56(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE55(what, __VA_ARGS__))
#define TESSERA_JSON_FE57(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE56(what, __VA_ARGS__))
#define TESSERA_JSON_FE58(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE57(what, __VA_ARGS__))
#define TESSERA_JSON_FE59(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE58(what, __VA_ARGS__))
#define TESSERA_JSON_FE60(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE59(what, __VA_ARGS__))
#define TESSERA_JSON_FE61(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE60(what, __VA_ARGS__))
#define TESSERA_JSON_FE62(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE61(what, __VA_ARGS__))
#define TESSERA_JSON_FE63(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE62(what, __VA_ARGS__))
#define TESSERA_JSON_FE64(what, x, ...) what(x) TESSERA_JSON_EXPAND(TESSERA_JSON_FE63(what, __VA_ARGS__))
#define TESSERA_JSON_FOR_EACH(what, ...) \
  TESSERA_JSON_EXPAND(TESSERA_JSON_PICK(__VA_ARGS__, TESSERA_JSON_FE64, TESSERA_JSON_FE63, TESSERA_JSON_FE62, TESSERA_JSON_FE61, TESSERA_JSON_FE60, TESSERA_JSON_FE59, TESSERA_JSON_FE58, TESSERA_JSON_FE57, TESSERA_JSON_FE56, TESSERA_JSON_FE55, TESSERA_JSON_FE54, TESSERA_JSON_FE53, TESSERA_JSON_FE52, TESSERA_JSON_FE51, TESSERA_JSON_FE50, TESSERA_JSON_FE49, TESSERA_JSON_FE48, TESSERA_JSON_FE47, TESSERA_JSON_FE46, TESSERA_JSON_FE45, TESSERA_JSON_FE44, TESSERA_JSON_FE43, TESSERA_JSON_FE42, TESSERA_JSON_FE41, TESSERA_JSON_FE40, TESSERA_JSON_FE39, TESSERA_JSON_FE38, TESSERA_JSON_FE37, TESSERA_JSON_FE36, TESSERA_JSON_FE35, TESSERA_JSON_FE34, TESSERA_JSON_FE33, TESSERA_JSON_FE32, TESSERA_JSON_FE31, TESSERA_JSON_FE30, TESSERA_JSON_FE29, TESSERA_JSON_FE28, TESSERA_JSON_FE27, TESSERA_JSON_FE26, TESSERA_JSON_FE25, TESSERA_JSON_FE24, TESSERA_JSON_FE23, TESSERA_JSON_FE22, TESSERA_JSON_FE21, TESSERA_JSON_FE20, TESSERA_JSON_FE19, TESSERA_JSON_FE18, TESSERA_JSON_FE17, TESSERA_JSON_FE16, TESSERA_JSON_FE15, TESSERA_JSON_FE14, TESSERA_JSON_FE13, TESSERA_JSON_FE12, TESSERA_JSON_FE11, TESSERA_JSON_FE10, TESSERA_JSON_FE9, TESSERA_JSON_FE8, TESSERA_JSON_FE7, TESSERA_JSON_FE6, TESSERA_JSON_FE5, TESSERA_JSON_FE4, TESSERA_JSON_FE3, TESSERA_JSON_FE2, TESSERA_JSON_FE1)(what, __VA_ARGS__))

#define TESSERA_JSON_WRITE_FIELD(field) ::JsonRecordDetail::WriteField(json, #field, value.field);
#define TESSERA_JSON_READ_FIELD(field) \
  if (!::JsonRecordDetail::ReadField(json, #field, value.field, context)) return false;
#define TESSERA_JSON_FIELD_NAME(field) std::string_view(#field),
#define TESSERA_JSON_WRITE_FIELD_TEXT(field) \
  ::JsonRecordDetail::WriteFieldText(writer, first, "\"" #field "\":", value.field);

#define TESSERA_JSON_RECORD_BODY(prefix, Type, ...)                                                    \
  [[maybe_unused]] prefix void JsonWriteRecord(nlohmann::json& json, const Type& value) {                              \
    json = nlohmann::json::object();                                                                   \
    TESSERA_JSON_FOR_EACH(TESSERA_JSON_WRITE_FIELD, __VA_ARGS__)                                       \
  }                                                                                                    \
  [[maybe_unused]] prefix void JsonWriteRecordText(::JsonRecordDetail::JsonTextWriter& writer, const Type& value) {     \
    bool first = true;                                                                                 \
    writer.Out += '{';                                                                                 \
    TESSERA_JSON_FOR_EACH(TESSERA_JSON_WRITE_FIELD_TEXT, __VA_ARGS__)                                  \
    writer.Out += '}';                                                                                 \
  }                                                                                                    \
  [[maybe_unused]] prefix bool JsonReadRecord(const nlohmann::json& json, Type& value, JsonReadContext& context) {     \
    static constexpr std::string_view names[] = {TESSERA_JSON_FOR_EACH(TESSERA_JSON_FIELD_NAME, __VA_ARGS__)}; \
    if (!::JsonRecordDetail::CheckRecordObject(json, names, context)) return false;                   \
    TESSERA_JSON_FOR_EACH(TESSERA_JSON_READ_FIELD, __VA_ARGS__)                                        \
    return ::JsonRecordDetail::AfterRead(value, context);                                              \
  }                                                                                                    \
  [[maybe_unused]] prefix void ToJson(nlohmann::json& json, const Type& value) { JsonWriteRecord(json, value); }        \
  [[maybe_unused]] prefix bool FromJson(const nlohmann::json& json, Type& value, JsonError& error,                     \
                       const JsonReadOptions& options = {}) {                                          \
    JsonReadContext context;                                                                           \
    context.Apply(options);                                                                            \
    if (JsonReadRecord(json, value, context)) return true;                                             \
    error = context.ToError();                                                                         \
    return false;                                                                                      \
  }

// After the struct, in the struct's namespace.
#define JSON_RECORD(Type, ...) TESSERA_JSON_RECORD_BODY(inline, Type, __VA_ARGS__)
// Inside the struct (hidden friends).
#define JSON_RECORD_INSIDE(Type, ...) TESSERA_JSON_RECORD_BODY(friend, Type, __VA_ARGS__)
