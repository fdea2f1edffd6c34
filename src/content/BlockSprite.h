// BlockSprite: the picture of a block kind, as data the renderer can draw without image files:
// a base colour for the rounded, bevelled tile and an optional icon drawn on it ("" for none;
// "star", "gem", "heart", "leaf", "drop", "stone", ...). An empty sprite (no colour set) draws nothing.
// Its JSON form is {"Color": "#RRGGBB", "Icon": "star"}; reading one refuses another colour form
// and icon names other than short lowercase words, and marks the sprite set; a sprite that is not
// set is written as null.
#pragma once

#include "runtime/JsonRecord.h"
#include "runtime/Math.h"

#include <string>

struct BlockSprite {
  bool IsSet = false;  // false: the block has no picture
  Color Tint;          // base colour of the tile
  std::string Icon;    // icon name, "" for a plain tile

  bool operator==(const BlockSprite&) const = default;
};

bool JsonReadRecord(const nlohmann::json& json, BlockSprite& sprite, JsonReadContext& context);
void JsonWriteRecord(nlohmann::json& json, const BlockSprite& sprite);
void JsonWriteRecordText(JsonRecordDetail::JsonTextWriter& writer, const BlockSprite& sprite);
