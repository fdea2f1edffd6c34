/*
 * Guards the way into and out of nlohmann::json. Parse runs cheap scans over the raw text in a
 * fixed order (size, UTF-8, nesting) and hands it to the library only when all three pass; library
 * exceptions are caught there and become JsonError values. JsonError::At and In compose messages
 * from parts, which lets a caller add the file and entry to an error that Parse made without
 * knowing them. Going out, TryDump and Dump serialise a whole value, while AppendQuoted and
 * AppendNumber write single tokens straight onto a caller's string. No state is kept between
 * calls.
 */
#include "runtime/JsonText.h"

#include "runtime/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Counts container nesting outside strings; the text is already known to be valid UTF-8.
bool DepthWithin(std::string_view text, size_t maxDepth, size_t* offset) {
  // Only the count of open containers is kept, not their kinds, so "[}" passes here and is left
  // for the parser to report.
  size_t depth = 0;
  bool inString = false;
  bool escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // The byte after a backslash is skipped whatever it is, so the quote in "a\"[" does not end
      // the string and the bracket stays text.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // The limit itself is allowed: with maxDepth 2, "[[1]]" passes, while "[[[1]]]" stops at its
      // third bracket with *offset = 2.
      if (++depth > maxDepth) {
        *offset = i;
        return false;
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      // The depth > 0 test above keeps a stray closing bracket from wrapping the unsigned count
      // round to a huge depth.
      --depth;
    }
  }
  return true;
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest reads well.
std::string CleanExceptionText(const char* what) {
  std::string_view text(what);
  if (!text.empty() && text.front() == '[') {
    size_t close = text.find("] ");
    // Skips the closing bracket and the space after it; without that pair the text is kept whole.
    if (close != std::string_view::npos) text.remove_prefix(close + 2);
  }
  // Parse errors go on with "parse error at line L, column C: "; the position is given apart.
  if (text.rfind("parse error", 0) == 0) {
    size_t colon = text.find(": ");
    if (colon != std::string_view::npos) text.remove_prefix(colon + 2);
  }
  return std::string(text);
}

// Line and column (from 1) of the byte nlohmann stopped at; `byte` counts from 1, and may be one
// past the end when the text ended too soon. Columns count characters, not bytes (the text is
// valid UTF-8 by now), as an editor shows them.
void LineAndColumn(std::string_view text, size_t byte, size_t& line, size_t& column) {
  size_t offset = std::min(byte == 0 ? 0 : byte - 1, text.size());
  line = 1;
  column = 1;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++column;  // a character starts here; continuation bytes do not count
    }
  }
}

// The separator goes in only between two parts that both have text, so an empty file, entry or
// path leaves no stray ": " behind.
void AppendPart(std::string& message, std::string_view part) {
  if (part.empty()) return;
  if (!message.empty()) message += ": ";
  message += part;
}

}  // namespace

JsonError JsonError::At(std::string_view file, std::string_view entry, std::string_view path, std::string_view reason) {
  JsonError error;
  error.File = file;
  error.Entry = entry;
  error.Path = path;
  error.Reason = reason;
  AppendPart(error.Message, file);
  AppendPart(error.Message, entry);
  AppendPart(error.Message, path);
  AppendPart(error.Message, reason);
  return error;
}

JsonError JsonError::In(std::string_view file, std::string_view entry) const {
  // Message is composed afresh from the parts rather than prefixed, so placing an error twice does
  // not repeat the file name. This is why whoever fills in an error by hand must set Reason too:
  // text found only in Message is lost here.
  JsonError placed = At(file.empty() ? std::string_view(File) : file, entry.empty() ? std::string_view(Entry) : entry,
                        Path, Reason);
  // At() starts from a new error with both at 0, so the position has to be carried over.
  placed.Line = Line;
  placed.Column = Column;
  return placed;
}

bool JsonText::IsValidUtf8(std::string_view text, size_t* badOffset) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t size = text.size();
  size_t i = 0;
  while (i < size) {
    unsigned char c = bytes[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    // The lead byte decides the sequence length and, for some leads, a narrower range for the
    // second byte; low and high hold that range. C0 and C1 match no branch, since they could only
    // begin overlong forms, and neither does a continuation byte without a lead.
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;   // no overlong forms
      if (c == 0xED) high = 0x9F;  // no UTF-16 surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      // F0 followed by less than 90 would encode a value below U+10000, which has a shorter form.
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
      if (badOffset) *badOffset = i;
      return false;
    }
    // Must come before the continuation bytes are read: a text ending in a lone E2 would otherwise
    // be read past its end.
    if (i + length > size) {
      if (badOffset) *badOffset = i;
      return false;
    }
    for (size_t k = 1; k < length; ++k) {
      unsigned char next = bytes[i + k];
      // Only the second byte has the special range. E0 80 80 fails at k = 1 because 80 is below
      // A0, while E0 A0 80 passes.
      unsigned char min = k == 1 ? low : 0x80;
      unsigned char max = k == 1 ? high : 0xBF;
      if (next < min || next > max) {
        // Reports where the sequence starts, not the continuation byte that broke it.
        if (badOffset) *badOffset = i;
        return false;
      }
    }
    i += length;
  }
  return true;
}

JsonResult<nlohmann::json> JsonText::Parse(std::string_view text, const JsonReadOptions& options) {
  JsonResult<nlohmann::json> result;
  // Comes first so that an oversized text costs nothing more than this comparison; the checks
  // below walk through the bytes.
  if (text.size() > options.MaxTextBytes) {
    result.Error.Message =
        fmt::format("JSON text of {} bytes is over the limit of {} bytes", text.size(), options.MaxTextBytes);
    // Reason repeats the whole text because JsonError::In rebuilds Message from the parts.
    result.Error.Reason = result.Error.Message;
    return result;
  }
  size_t offset = 0;
  if (!IsValidUtf8(text, &offset)) {
    result.Error.Message = fmt::format("invalid UTF-8 at byte {}", offset);
    result.Error.Reason = result.Error.Message;
    return result;
  }
  if (!DepthWithin(text, options.MaxDepth, &offset)) {
    result.Error.Message = fmt::format("JSON nested deeper than {} levels at byte {}", options.MaxDepth, offset);
    result.Error.Reason = result.Error.Message;
    return result;
  }
  try {
    result.Value = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& error) {
    // A failed read leaves null in Value, never part of a document.
    result.Value = nullptr;
    LineAndColumn(text, error.byte, result.Error.Line, result.Error.Column);
    result.Error.Reason = fmt::format("not valid JSON: line {}, column {}: {}", result.Error.Line, result.Error.Column,
                                      CleanExceptionText(error.what()));
    result.Error.Message = result.Error.Reason;
  } catch (const nlohmann::json::exception& error) {
    result.Value = nullptr;
    result.Error.Message = "not valid JSON: " + CleanExceptionText(error.what());
    result.Error.Reason = result.Error.Message;
  }
  return result;
}

JsonResult<std::string> JsonText::TryDump(const nlohmann::json& value, bool pretty) {
  JsonResult<std::string> result;
  try {
    // An indent of -1 is nlohmann's compact form on a single line; 2 puts each element on its own
    // line.
    result.Value = value.dump(pretty ? 2 : -1);
  } catch (const nlohmann::json::exception& error) {
    result.Value.clear();
    result.Error.Message = "cannot write JSON: " + CleanExceptionText(error.what());
    result.Error.Reason = result.Error.Message;
  }
  return result;
}

std::string JsonText::Dump(const nlohmann::json& value, bool pretty) {
  JsonResult<std::string> strict = TryDump(value, pretty);
  // The explicit move is needed because a member of a local variable is not moved by a plain
  // return.
  if (strict.IsOk()) return std::move(strict.Value);
  Log::Warning("[JsonText] {}; bad bytes replaced", strict.Error.Message);
  // A second full pass, made only after the strict one failed. The arguments between the indent
  // and the handler restate the library's defaults, so well-formed strings come out just as
  // TryDump writes them.
  return value.dump(pretty ? 2 : -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool JsonText::AppendQuoted(std::string& out, std::string_view text) {
  // Checked before `out` is touched, which is what leaves it unchanged on failure.
  if (!IsValidUtf8(text)) return false;
  static constexpr char hex[] = "0123456789abcdef";
  out.reserve(out.size() + text.size() + 2);
  out += '"';
  size_t plain = 0;  // start of the run of bytes copied as they are
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    // Ordinary bytes are only stepped over and copied later as one run. For a"b the quote at i = 1
    // flushes "a", sets plain to 2 and writes the escape; the final append adds "b". Bytes of
    // multi-byte characters are 80 or above and so stay in the run.
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 0xF];
    }
  }
  out.append(text.data() + plain, text.size() - plain);
  out += '"';
  return true;
}

namespace {

// A template so that a float is shortened as a float: 0.1f gives "0.1", where widening it to
// double first would give 0.10000000149011612.
template <typename Float> void AppendShortest(std::string& out, Float value) {
  // JSON has no form for NaN or infinity, so such a value does not read back as a number.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
  if (error != std::errc()) {
    out += fmt::format("{}", static_cast<double>(value));
    return;
  }
  // to_chars writes no terminating zero, so the length comes from the end pointer.
  std::string_view text(buffer, static_cast<size_t>(end - buffer));
  out += text;
  // Keep it a floating-point number for readers that tell 1 from 1.0.
  if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

}  // namespace

void JsonText::AppendNumber(std::string& out, double value) { AppendShortest(out, value); }

void JsonText::AppendNumber(std::string& out, float value) { AppendShortest(out, value); }

std::string JsonText::Describe(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::array:
      return "an array";
    case nlohmann::json::value_t::object:
      return "an object";
    case nlohmann::json::value_t::binary:
      return "binary data";
    case nlohmann::json::value_t::string: {
      const auto& text = value.get_ref<const std::string&>();
      std::string shown = text.size() > 40 ? text.substr(0, 40) + "..." : text;
      // The cut at 40 bytes may fall inside a multi-byte character; the replace handler turns the
      // broken piece into U+FFFD where the strict one would throw. Dumping also adds the quotes
      // and escapes line breaks, keeping the description on one line.
      return nlohmann::json(shown).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    default:
      return value.dump();
  }
}
