#include "engine/LineCompletion.h"

namespace {
constexpr std::array<BoardBits, board_bits::Side> ColumnMasks = [] {
  std::array<BoardBits, board_bits::Side> masks{};
  for (int y = 0; y < board_bits::Side; ++y) masks[y] = board_bits::ColumnMask(y);
  return masks;
}();
}  // namespace

LineCompletion::LineCompletion(BoardBits occupied) {
  for (int i = 0; i < board_bits::Side; ++i) {
    int rowFree = board_bits::Side - board_bits::PopCount(occupied & board_bits::RowMask(i));
    int columnFree = board_bits::Side - board_bits::PopCount(occupied & ColumnMasks[i]);
    _rowsWithFree[rowFree] |= 1u << i;
    _columnsWithFree[columnFree] |= 1u << i;
  }
  _hasFullLine = (_rowsWithFree[0] | _columnsWithFree[0]) != 0;
}

bool LineCompletion::AnyLineAfter(const ShapeMask& shape, BoardBits anchors) const {
  if (anchors == 0) return false;
  if (_hasFullLine) return true;
  // A legal placement covers free tiles only, so it completes board row x + dr exactly when that
  // row has as many free tiles as the shape's row dr holds; likewise for columns. Collect the
  // anchor rows and anchor columns where that happens for any of the shape's lines.
  uint32_t rows = 0;
  for (int i = 0, n = shape.FilledRowCount(); i < n; ++i) {
    ShapeMask::Line row = shape.FilledRow(i);
    rows |= _rowsWithFree[row.Count] >> row.Offset;
  }
  uint32_t columns = 0;
  for (int i = 0, n = shape.FilledColumnCount(); i < n; ++i) {
    ShapeMask::Line column = shape.FilledColumn(i);
    uint32_t hits = _columnsWithFree[column.Count];
    columns |= column.Offset >= 0 ? hits >> column.Offset : hits << -column.Offset;
  }
  rows &= board_bits::RowFull;
  columns &= board_bits::RowFull;
  // The anchor columns repeated in every row (no carries: each copy stays in its own 10 bits).
  BoardBits tiles = static_cast<BoardBits>(columns) * ColumnMasks[0];
  for (uint32_t r = rows; r != 0; r &= r - 1) tiles |= board_bits::RowMask(__builtin_ctz(r));
  return (anchors & tiles) != 0;
}
