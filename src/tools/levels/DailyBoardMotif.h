// DailyBoardMotif: the starting pictures of daily boards. Each motif is a small drawing on the
// 10 x 10 board (a frame, pillars, a diamond, a heart, ...), mirrored left to right so a board
// reads as designed rather than scattered, and drawn heavier as `strength` (1..7) rises. The
// generator decides which tiles of a drawing become stones or collectables. Tool code.
#pragma once

#include <array>
#include <string_view>

class DailyBoardMotif {
 public:
  // Tile index 10 * row + column, row 0 at the bottom, as in a board string list.
  using Tiles = std::array<bool, 100>;

  static constexpr int Count = 10;
  // The motif's name, for the generator's summary ("frame", "pillars", ...).
  static std::string_view NameOf(int motif);
  // The motif drawn at a strength of 1 (light) to 7 (heavy); `variant` shifts it a little
  // (0..3) so the same motif on two days is not the same board. Always mirror-symmetric.
  static Tiles Paint(int motif, int strength, int variant);
  // The tile's mirror image: column c and 9 - c of the same row (a 10-wide board has no middle).
  static int MirrorOf(int tile) { return tile / 10 * 10 + 9 - tile % 10; }
};
