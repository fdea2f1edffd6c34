// BlockPictures: the pictures of each block kind, generated once per kind from its BlockSprite
// (a rounded, bevelled tile in its tint, a brighter highlight, and an optional icon) and kept in
// the PictureLibrary under names derived from the block id. The disabled, fail and shadow looks
// are shared by all kinds. Main thread only.
#pragma once

#include "content/BlockSO.h"

#include <string>

class BlockPictures {
 public:
  struct Names {
    std::string Normal;
    std::string Highlight;
    std::string Icon;  // "" without an icon
  };
  // Generates the kind's pictures when missing and answers their names.
  static Names Ensure(const BlockSO& block);
  static std::string DisabledPicture() { return "block_disabled"; }
  static std::string FailPicture() { return "block_fail"; }
  static std::string ShadowPicture() { return "block_shadow"; }
  // The empty board tile and the landing/hint markers.
  static std::string TilePicture() { return "tile"; }
  static std::string HintPicture() { return "glow"; }
};
