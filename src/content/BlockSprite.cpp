/*
 * Converts a block picture between its in-memory form and its JSON form. Both directions go
 * through a private text record, so the generic record mapping handles the fields and the code
 * here only checks and converts the colour and the icon name. The two writers, one into a JSON
 * value and one into text, share that conversion and must keep giving the same result.
 */
#include "content/BlockSprite.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <string_view>

namespace {
// The form in files: the colour as text.
struct BlockSpriteText {
  std::string Color;
  std::string Icon;
};
JSON_RECORD(BlockSpriteText, Color, Icon)

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// "#RRGGBB" into a colour; false for anything else.
bool ParseColor(const std::string& text, Color& color) {
  if (text.size() != 7 || text[0] != '#') return false;
  for (size_t i = 1; i < text.size(); ++i) {
    // Tested before stoul, which would accept a sign or leading spaces and stop quietly at the
    // first bad character.
    if (!IsHexDigit(text[i])) return false;
  }
  color = Color::Hex(static_cast<uint32_t>(std::stoul(text.substr(1), nullptr, 16)));
  return true;
}

// Icon names are short lowercase words the picture generator maps to a drawing.
bool IsIconName(const std::string& icon) {
  // An empty name passes this check and the loop, and means a plain tile.
  if (icon.size() > 32) return false;
  for (char c : icon) {
    if (!((c >= 'a' && c <= 'z') || c == '-')) return false;
  }
  return true;
}

// fmax returns its other argument for NaN, so NaN becomes 0. A value of 0.5 gives 127.5, rounded
// to 128 and written as 80.
int Channel(float value) { return static_cast<int>(std::lround(std::fmin(std::fmax(value, 0.0f), 1.0f) * 255.0f)); }

BlockSpriteText ToText(const BlockSprite& sprite) {
  return {fmt::format("#{:02X}{:02X}{:02X}", Channel(sprite.Tint.r), Channel(sprite.Tint.g), Channel(sprite.Tint.b)),
          sprite.Icon};
}
}  // namespace

bool JsonReadRecord(const nlohmann::json& json, BlockSprite& sprite, JsonReadContext& context) {
  if (json.is_null()) {  // how a sprite that is not set is written
    sprite = BlockSprite{};
    return true;
  }
  BlockSpriteText text;
  if (!JsonReadRecord(json, text, context)) return false;
  if (!ParseColor(text.Color, sprite.Tint)) return context.FailAt("Color", fmt::format("\"{}\" is not #RRGGBB", text.Color));
  if (!IsIconName(text.Icon)) {
    return context.FailAt("Icon", fmt::format("\"{}\" is not an icon name (lowercase letters and '-')", text.Icon));
  }
  sprite.Icon = text.Icon;
  sprite.IsSet = true;
  return true;
}

void JsonWriteRecord(nlohmann::json& json, const BlockSprite& sprite) {
  if (sprite.IsSet) {
    JsonWriteRecord(json, ToText(sprite));
  } else {
    json = nullptr;
  }
}

void JsonWriteRecordText(JsonRecordDetail::JsonTextWriter& writer, const BlockSprite& sprite) {
  if (sprite.IsSet) {
    JsonWriteRecordText(writer, ToText(sprite));
  } else {
    writer.Out += "null";
  }
}
