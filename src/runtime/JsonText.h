// JsonText: turning JSON text into nlohmann::json values and back, safely for outside input.
// Parse refuses text over the size limit, invalid UTF-8 and nesting deeper than the depth limit
// before nlohmann sees it, and turns parse faults into a JsonResult error; nothing throws.
// Dump never throws either: TryDump reports strings that are not valid UTF-8, Dump replaces them.
// Depends only on nlohmann-json and Log.
#pragma once

#include "runtime/JsonResult.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

class JsonText {
 public:
  // Parses one JSON document (surrounding white space allowed).
  static JsonResult<nlohmann::json> Parse(std::string_view text, const JsonReadOptions& options = {});
  // Compact (or two-space indented) text; fails only when a string holds invalid UTF-8.
  static JsonResult<std::string> TryDump(const nlohmann::json& value, bool pretty = false);
  // As TryDump, but bad UTF-8 bytes become U+FFFD and a warning is logged.
  static std::string Dump(const nlohmann::json& value, bool pretty = false);
  // True when `text` is well-formed UTF-8 (no overlongs, surrogates or code points past U+10FFFF).
  // On false, *badOffset (when given) receives the offset of the first bad byte.
  static bool IsValidUtf8(std::string_view text, size_t* badOffset = nullptr);
  // Appends `text` as a JSON string literal (escaped as nlohmann does); false, with nothing
  // appended, when it is not valid UTF-8.
  static bool AppendQuoted(std::string& out, std::string_view text);
  // Appends the shortest form that reads back as the same value ("0.1", "1.0", "1e+30");
  // not-finite values become null.
  static void AppendNumber(std::string& out, double value);
  static void AppendNumber(std::string& out, float value);
  // Short description of a value for error messages: `1.5`, `"abc"`, `null`, `an array`.
  static std::string Describe(const nlohmann::json& value);
};
