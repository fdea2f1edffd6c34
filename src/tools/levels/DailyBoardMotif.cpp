#include "tools/levels/DailyBoardMotif.h"

#include <algorithm>
#include <cstdlib>

namespace {

using Tiles = DailyBoardMotif::Tiles;

void Set(Tiles& tiles, int row, int column) {
  if (row < 0 || row > 9 || column < 0 || column > 9) return;
  tiles[static_cast<size_t>(row * 10 + column)] = true;
  tiles[static_cast<size_t>(row * 10 + 9 - column)] = true;
}

// Pixel pictures drawn from their top row down; '#' is a block. Only the left half (columns
// 0..4) is read and mirrored, so each picture is symmetric by construction.
void Picture(Tiles& tiles, const char* const* rows, int height, int topRow) {
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < 5; ++c) {
      if (rows[r][c] == '#') Set(tiles, topRow - r, c);
    }
  }
}

}  // namespace

std::string_view DailyBoardMotif::NameOf(int motif) {
  static constexpr std::string_view Names[Count] = {"frame",  "pillars", "diamond", "valley", "terraces",
                                                    "heart",  "arch",    "cross",   "zigzag", "crown"};
  return Names[std::clamp(motif, 0, Count - 1)];
}

DailyBoardMotif::Tiles DailyBoardMotif::Paint(int motif, int strength, int variant) {
  Tiles tiles{};
  const int s = std::clamp(strength, 1, 7);
  const int v = std::clamp(variant, 0, 3);
  switch (std::clamp(motif, 0, Count - 1)) {
    case 0: {  // corner brackets, longer arms as the day gets harder
      const int arm = 1 + (s + 1) / 2;
      for (int i = 0; i < arm; ++i) {
        Set(tiles, 0, i);
        Set(tiles, i, 0);
        Set(tiles, 9, i);
        Set(tiles, 9 - i, 0);
      }
      if (s >= 5) Set(tiles, 1, 1), Set(tiles, 8, 1);
      if (v % 2 == 1) Set(tiles, 4 + v / 2, 4);
      break;
    }
    case 1: {  // two pillars rising from the floor, with a gap in each to keep it open
      const int height = 2 + s / 2 + v % 2;
      const int column = 1 + v / 2;
      for (int r = 0; r < height; ++r) {
        if (r == height / 2 && s < 6) continue;
        Set(tiles, r, column);
        Set(tiles, r, column + 1);
      }
      break;
    }
    case 2: {  // a diamond ring around the centre
      const int radius = 2 + (s >= 4 ? 1 : 0) + v % 2;
      for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 5; ++c) {
          const int d = std::abs(2 * r - 9) / 2 + std::abs(2 * c - 9) / 2;
          if (d == radius && (s >= 3 || r % 2 == 0)) Set(tiles, r, c);
        }
      }
      break;
    }
    case 3: {  // a V-shaped valley on the floor
      const int depth = 2 + s / 2;
      for (int c = 0; c < 4; ++c) {
        const int height = std::max(0, depth - c + (v % 2));
        for (int r = 0; r < height; ++r) Set(tiles, r, c);
      }
      break;
    }
    case 4: {  // terraces: stepped rows along the floor with a doorway in the middle
      const int rows = 1 + (s + 1) / 3;
      for (int r = 0; r < rows; ++r) {
        for (int c = r; c < 4; ++c) Set(tiles, r, c + (v % 2));
      }
      if (s >= 6) Set(tiles, rows, 0);
      break;
    }
    case 5: {  // a heart in the upper half
      static const char* const Heart[] = {".##..", "####.", "#####", ".####", "..###", "...##"};
      static const char* const Small[] = {"..##.", ".####", "..###", "...##"};
      if (s >= 4) {
        Picture(tiles, Heart, 6, 8 - v % 2);
      } else {
        Picture(tiles, Small, 4, 7 - v % 2);
      }
      break;
    }
    case 6: {  // an arch standing on the floor
      const int top = 4 + s / 3 + v % 2;
      for (int r = 0; r <= top; ++r) Set(tiles, r, 2);
      for (int c = 3; c < 5; ++c) Set(tiles, top, c);
      if (s >= 5) Set(tiles, top - 1, 3);
      break;
    }
    case 7: {  // a hollow cross in the middle
      const int arm = 1 + s / 3;
      for (int i = 0; i <= arm; ++i) {
        Set(tiles, 4 + i, 4);
        Set(tiles, 5 - i, 4);
      }
      for (int c = 4 - arm; c <= 4; ++c) {
        if ((c + v) % 2 == 0 || s >= 5) Set(tiles, 4, c), Set(tiles, 5, c);
      }
      break;
    }
    case 8: {  // zigzag teeth along the floor and the ceiling
      const int rows = 1 + s / 3;
      for (int c = 0; c < 5; ++c) {
        if ((c + v) % 2 != 0) continue;
        for (int r = 0; r < rows; ++r) Set(tiles, r, c);
        if (s >= 4) Set(tiles, 9, c);
      }
      break;
    }
    default: {  // a crown on the ceiling
      static const char* const Crown[] = {"#...#", "##.##", "#####"};
      Picture(tiles, Crown, 3, 9 - v % 2);
      if (s >= 5) {
        for (int c = 1; c < 5; ++c) Set(tiles, 6 - v % 2, c);
      }
      break;
    }
  }
  return tiles;
}
