/*
 * One pass over the flags fixes the anchor and records bit distances, row and column counts and
 * extents relative to it. Those counts are then packed into lists without gaps, and the extents
 * give the anchor tiles that keep the shape on the board.
 */
#include "engine/ShapeMask.h"

#include "content/PieceSO.h"

#include <algorithm>

ShapeMask ShapeMask::FromFlags(const std::array<bool, ShapeCellCount>& pieceShape) {
  ShapeMask mask;
  int anchor = -1;
  int anchorRow = 0;
  int anchorColumn = 0;
  for (int k = 0; k < ShapeCellCount; ++k) {
    if (!pieceShape[k]) continue;
    int row = k / ShapeGridSide;
    int column = k % ShapeGridSide;
    if (anchor < 0) {
      anchor = k;
      anchorRow = row;
      anchorColumn = column;
      mask._cells = 1;
    } else {
      int dr = row - anchorRow;
      int dc = column - anchorColumn;
      // Cells 1 and 5 give dr 1, dc -1 and delta 9. The largest possible delta is 44, so it fits a
      // byte.
      int delta = board_bits::Side * dr + dc;
      mask._deltas[mask._cellCount - 1] = static_cast<uint8_t>(delta);
      mask._cells |= board_bits::One << delta;
      mask._maxRow = std::max(mask._maxRow, dr);
      mask._minColumn = std::min(mask._minColumn, dc);
      mask._maxColumn = std::max(mask._maxColumn, dc);
    }
    ++mask._rowWidths[row - anchorRow];
    ++mask._columnHeights[column - anchorColumn + 4];
    ++mask._cellCount;
  }
  // Without this return an empty shape would get all 100 tiles as valid anchors.
  if (anchor < 0) return mask;
  for (int dr = 0; dr < ShapeGridSide; ++dr) {
    if (mask._rowWidths[dr] != 0) mask._filledRows[mask._filledRowCount++] = {static_cast<int8_t>(dr), mask._rowWidths[dr]};
  }
  for (int dc = -4; dc <= 4; ++dc) {
    uint8_t height = mask._columnHeights[dc + 4];
    if (height != 0) mask._filledColumns[mask._filledColumnCount++] = {static_cast<int8_t>(dc), height};
  }
  // Columns -minColumn .. 9 - maxColumn of every row that leaves room for the shape's height.
  int width = board_bits::Side - (mask._maxColumn - mask._minColumn);
  BoardBits row = static_cast<BoardBits>((1u << width) - 1) << (-mask._minColumn);
  for (int x = 0; x + mask._maxRow < board_bits::Side; ++x) mask._validAnchors |= row << (board_bits::Side * x);
  return mask;
}

ShapeMask ShapeMask::FromPieceShape(const std::vector<std::string>& pieceShape) {
  std::array<bool, ShapeCellCount> flags{};
  if (pieceShape.size() == ShapeCellCount) {
    for (int k = 0; k < ShapeCellCount; ++k) flags[k] = !pieceShape[k].empty();
  }
  return FromFlags(flags);
}

ShapeMask ShapeMask::FromPieceSO(const PieceSO& piece) { return FromFlags(piece.PieceShape); }
