// BlockSprite: the picture of a block kind, as data the renderer can draw without image files:
// a base colour for the rounded, bevelled tile and an optional icon drawn on it ("" for none;
// "star", "gem", "heart", "leaf", "drop", "stone", ...). An empty sprite (no colour set) draws nothing.
#pragma once

#include "runtime/Math.h"

#include <string>

struct BlockSprite {
  bool IsSet = false;  // false: the block has no picture
  Color Tint;          // base colour of the tile
  std::string Icon;    // icon name, "" for a plain tile

  bool operator==(const BlockSprite&) const = default;
};
