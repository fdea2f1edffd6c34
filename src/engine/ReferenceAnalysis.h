// ReferenceAnalysis: the straightforward placement tests, written step by step as the game's rules
// state them (scan every free tile, walk the shape's cells; copy the grid per placement and count
// its lines). Kept only as the oracle of the bitboard tests and the baseline of the analysis
// benchmark; game code calls PlacementAnalysis. Inputs must be well formed (100 board strings,
// 25 shape flags); no logging.
#pragma once

#include "content/BlockTypes.h"
#include "engine/Bitboard.h"

#include <array>
#include <string>
#include <vector>

class ReferenceAnalysis {
 public:
  // Whether the shape fits anywhere on the board-string form (a tile is free when its string is "").
  static bool CheckPieceCanPlaceOnBoard(const std::vector<std::string>& blocksOnBoard,
                                        const std::array<bool, ShapeCellCount>& pieceShape);
  // Most full lines after one legal placement, -1 when the shape fits nowhere.
  static int CheckPieceOnBoard(const std::vector<std::string>& blocksOnBoard,
                               const std::array<bool, ShapeCellCount>& pieceShape);
  // Full rows plus full columns.
  static int CountFullLinesOnBoard(const OccupancyGrid& grid);
};
