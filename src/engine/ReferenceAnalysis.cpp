/*
 * Both placement tests turn the shape flags into row and column offsets, put the first filled cell
 * on each free tile in turn, and check every cell against the edges and the occupied tiles. The
 * yes/no test stops at the first placement that fits, while the scoring test tries them all and
 * passes each filled copy to the line count. Tile i is row i / 10, column i % 10 throughout.
 */
#include "engine/ReferenceAnalysis.h"

#include "content/BlockIndex.h"

namespace {
constexpr int Side = 10;

std::vector<BlockIndex> Offsets(const std::array<bool, ShapeCellCount>& pieceShape) {
  std::vector<BlockIndex> offsets;
  for (int k = 0; k < ShapeCellCount; ++k) {
    if (pieceShape[k]) offsets.emplace_back(k / ShapeGridSide, k % ShapeGridSide);
  }
  return offsets;
}
}  // namespace

bool ReferenceAnalysis::CheckPieceCanPlaceOnBoard(const std::vector<std::string>& blocksOnBoard,
                                                  const std::array<bool, ShapeCellCount>& pieceShape) {
  std::vector<BlockIndex> offsets = Offsets(pieceShape);
  if (offsets.empty()) return false;
  BlockIndex anchor = offsets.front();
  for (int i = 0; i < Side * Side; ++i) {
    if (!blocksOnBoard[i].empty()) continue;
    int x = i / Side;
    int y = i % Side;
    bool fits = true;
    for (const BlockIndex& offset : offsets) {
      // Offsets are taken relative to the anchor, so columns can go negative. With cells 1 and 5
      // filled, the anchor is (0,1); on tile 10 the second cell lands at (2,-1) and the placement
      // is rejected.
      int targetX = x + offset.x - anchor.x;
      int targetY = y + offset.y - anchor.y;
      if (targetX < 0 || targetX >= Side || targetY < 0 || targetY >= Side ||
          !blocksOnBoard[Side * targetX + targetY].empty()) {
        fits = false;
        break;
      }
    }
    if (fits) return true;
  }
  return false;
}

int ReferenceAnalysis::CheckPieceOnBoard(const std::vector<std::string>& blocksOnBoard,
                                         const std::array<bool, ShapeCellCount>& pieceShape) {
  OccupancyGrid grid{};
  for (int i = 0; i < Side * Side; ++i) grid[i / Side][i % Side] = !blocksOnBoard[i].empty();
  std::vector<BlockIndex> offsets = Offsets(pieceShape);
  if (offsets.empty()) return -1;
  BlockIndex anchor = offsets.front();
  // Stays -1 until something fits, which keeps "no placement" apart from 0, a placement that fills
  // no line.
  int best = -1;
  for (int i = 0; i < Side * Side; ++i) {
    int x = i / Side;
    int y = i % Side;
    if (grid[x][y]) continue;
    // A fresh copy per anchor, because a placement that fails halfway has already marked some
    // cells.
    OccupancyGrid copy = grid;
    bool placed = true;
    for (const BlockIndex& offset : offsets) {
      int targetX = x + offset.x - anchor.x;
      int targetY = y + offset.y - anchor.y;
      if (targetX < 0 || targetX >= Side || targetY < 0 || targetY >= Side || copy[targetX][targetY]) {
        placed = false;
        break;
      }
      copy[targetX][targetY] = true;
    }
    if (placed) {
      int lines = CountFullLinesOnBoard(copy);
      if (lines > best) best = lines;
    }
  }
  return best;
}

int ReferenceAnalysis::CountFullLinesOnBoard(const OccupancyGrid& grid) {
  int lines = 0;
  for (int x = 0; x < Side; ++x) {
    bool full = true;
    for (int y = 0; y < Side && full; ++y) full = grid[x][y];
    lines += full ? 1 : 0;
  }
  // A tile where a full row and a full column cross counts in both, so that board gives 2.
  for (int y = 0; y < Side; ++y) {
    bool full = true;
    for (int x = 0; x < Side && full; ++x) full = grid[x][y];
    lines += full ? 1 : 0;
  }
  return lines;
}
