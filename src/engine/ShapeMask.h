// ShapeMask: a piece shape prepared for bitboard tests. The shape's anchor (its filled cell with the
// smallest index) sits on bit 0; every other filled cell at row offset dr and column offset dc
// lies at bit 10 * dr + dc, which is always positive because later cells are in the same row to
// the right or in a higher row. ValidAnchors holds the tiles where the anchor can go without a
// cell leaving the board. Built once per shape and reused for every board. An empty shape (no
// filled cell) has no valid anchor, so it fits nowhere. Depends on Bitboard and the definitions.
#pragma once

#include "content/BlockTypes.h"
#include "engine/BoardBits.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class PieceSO;

class ShapeMask {
 public:
  ShapeMask() = default;

  static ShapeMask FromFlags(const std::array<bool, ShapeCellCount>& pieceShape);
  // Filled where the string is not "". A list that does not hold 25 entries reads as empty.
  static ShapeMask FromPieceShape(const std::vector<std::string>& pieceShape);
  static ShapeMask FromPieceSO(const PieceSO& piece);

  bool IsEmpty() const { return _cellCount == 0; }
  int CellCount() const { return _cellCount; }
  // Cells relative to an anchor on tile 0.
  BoardBits Cells() const { return _cells; }
  // Tiles (bit 10x + y) where the anchor keeps every cell on the board.
  BoardBits ValidAnchors() const { return _validAnchors; }

  // Bit distances of the non-anchor cells from the anchor, in cell order.
  int DeltaCount() const { return _cellCount > 0 ? _cellCount - 1 : 0; }
  int Delta(int i) const { return _deltas[i]; }

  // Cells in row offset dr (0..4) above the anchor's row.
  int RowWidth(int dr) const { return _rowWidths[dr]; }
  // Cells in column offset dc (-4..4) from the anchor's column.
  int ColumnHeight(int dc) const { return _columnHeights[dc + 4]; }
  // The row offsets that hold cells with their widths, and the column offsets with their heights.
  struct Line {
    int8_t Offset;
    uint8_t Count;
  };
  int FilledRowCount() const { return _filledRowCount; }
  Line FilledRow(int i) const { return _filledRows[i]; }
  int FilledColumnCount() const { return _filledColumnCount; }
  Line FilledColumn(int i) const { return _filledColumns[i]; }
  int MaxRowOffset() const { return _maxRow; }
  int MinColumnOffset() const { return _minColumn; }
  int MaxColumnOffset() const { return _maxColumn; }

 private:
  BoardBits _cells = 0;
  BoardBits _validAnchors = 0;
  std::array<uint8_t, ShapeCellCount> _deltas{};
  std::array<uint8_t, ShapeGridSide> _rowWidths{};
  std::array<uint8_t, 2 * ShapeGridSide - 1> _columnHeights{};
  std::array<Line, ShapeGridSide> _filledRows{};
  std::array<Line, ShapeGridSide> _filledColumns{};
  int _filledRowCount = 0;
  int _filledColumnCount = 0;
  int _cellCount = 0;
  int _maxRow = 0;
  int _minColumn = 0;
  int _maxColumn = 0;
};
