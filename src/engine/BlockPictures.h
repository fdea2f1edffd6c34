// BlockPictures: the pictures of each block kind, generated once per kind from its BlockSprite
// (a rounded, bevelled tile in its tint, a brighter highlight, and an optional icon) and kept in
// the PictureLibrary under names derived from the block id. The names are worked out once per
// kind and remembered until the library is cleared, so asking again costs a short scan and no
// allocation. The disabled, fail and shadow looks are shared by all kinds. Main thread only.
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
  // Generates the kind's pictures when missing and answers their names. The answer stays valid
  // until the library is cleared.
  static const Names& Ensure(const BlockSO& block);
  static const std::string& DisabledPicture();
  static const std::string& FailPicture();
  static const std::string& ShadowPicture();
  // The empty board tile and the landing/hint markers.
  static std::string TilePicture() { return "tile"; }
  static std::string HintPicture() { return "glow"; }
};
