// LineCompletion: answers, for one board and many prepared shapes, whether some legal placement
// of the shape leaves at least one full line. It gives the same yes/no as
// Bitboard::BestLineCount(shape) > 0 at a fraction of the cost, for callers that need only that
// (the piece generator's slot kinds). Pure value type built from the occupied bits; no logging.
#pragma once

#include "engine/BoardBits.h"
#include "engine/ShapeMask.h"

#include <array>
#include <cstdint>

class LineCompletion {
 public:
  explicit LineCompletion(BoardBits occupied);

  // `anchors` are the shape's legal anchors on this board (Bitboard::LegalAnchors). True when
  // one of them completes a row or column, or a line is full already; false for no anchor.
  bool AnyLineAfter(const ShapeMask& shape, BoardBits anchors) const;

 private:
  // Bit i of entry n: row (column) i has exactly n free tiles.
  std::array<uint32_t, board_bits::Side + 1> _rowsWithFree{};
  std::array<uint32_t, board_bits::Side + 1> _columnsWithFree{};
  bool _hasFullLine = false;
};
