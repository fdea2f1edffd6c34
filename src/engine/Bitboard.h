// Bitboard: the occupancy of a board as 100 bits (tile (x, y) is bit 10x + y) with the number of
// free tiles of every row and column kept alongside. It answers the fit test and the best line
// count for a prepared shape (ShapeMask) with masks, shifts and popcounts, giving exactly the
// answers of the straightforward scans of ReferenceAnalysis. Build one per board and test many
// shapes against it. Block kinds, locks and previews play no part: a tile is occupied or free.
// Pure value type; no logging; no failure modes beyond the documented answers.
#pragma once

#include "engine/BoardBits.h"
#include "engine/ShapeMask.h"

#include <array>
#include <string>
#include <vector>

// Occupancy grid indexed [x][y]; x is the row from the bottom, y the column from the left.
using OccupancyGrid = std::array<std::array<bool, 10>, 10>;

class Bitboard {
 public:
  Bitboard();
  explicit Bitboard(BoardBits occupied);

  // Occupied where the entry is not "". Only the first 100 entries are read; missing ones are free.
  static Bitboard FromBlocksOnBoard(const std::vector<std::string>& blocksOnBoard);
  static Bitboard FromGrid(const OccupancyGrid& grid);

  BoardBits Bits() const { return _bits; }
  bool IsOccupied(int x, int y) const;
  void SetOccupied(int x, int y, bool occupied);
  int OccupiedCount() const;
  OccupancyGrid ToGrid() const;

  int FullRowCount() const;
  int FullColumnCount() const;
  // Full rows plus full columns.
  int CountFullLines() const { return FullRowCount() + FullColumnCount(); }

  // Tiles where the shape's anchor can go: on the board, every cell on a free tile.
  BoardBits LegalAnchors(const ShapeMask& shape) const {
    // An anchor survives when its own tile and the tile of every other cell are free.
    BoardBits anchors = shape.ValidAnchors() & ~_bits;
    for (int i = 0, n = shape.DeltaCount(); i < n; ++i) anchors &= ~(_bits >> shape.Delta(i));
    return anchors;
  }
  // Whether the shape fits anywhere.
  bool CanPlace(const ShapeMask& shape) const { return LegalAnchors(shape) != 0; }
  // The most full lines the board can have after one legal placement of the shape (lines that
  // are full already count), or -1 when the shape fits nowhere.
  int BestLineCount(const ShapeMask& shape) const;

 private:
  void Recount();

  BoardBits _bits = 0;
  std::array<uint8_t, 10> _rowFree{};
  std::array<uint8_t, 10> _columnFree{};
  int _fullLineCount = 0;
};
