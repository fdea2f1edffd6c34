#include "engine/Bitboard.h"

#include <algorithm>

using namespace board_bits;

namespace {
// Bit y set when column y is full; rows are ANDed together 10 at a time.
uint32_t FullColumnBits(BoardBits bits) {
  uint64_t low = static_cast<uint64_t>(bits);
  uint64_t high = static_cast<uint64_t>(bits >> 64);
  uint32_t columns = RowFull;
  for (int x = 0; x < 6; ++x) columns &= static_cast<uint32_t>(low >> (Side * x));
  columns &= static_cast<uint32_t>((low >> 60) | (high << 4));
  for (int x = 7; x < Side; ++x) columns &= static_cast<uint32_t>(high >> (Side * x - 64));
  return columns & RowFull;
}

uint32_t RowBitsOf(BoardBits bits, int x) { return static_cast<uint32_t>(bits >> (Side * x)) & RowFull; }

// For each 10-bit row pattern: its bit count, and its bits spread one per byte (byte y = bit y),
// so adding the spread rows of a board counts the occupied tiles of every column at once.
struct RowTables {
  std::array<uint8_t, 1024> Count{};
  std::array<uint64_t, 1024> SpreadLow{};  // columns 0..7
  std::array<uint16_t, 1024> SpreadHigh{};  // columns 8..9
};

constexpr RowTables MakeRowTables() {
  RowTables tables;
  for (uint32_t row = 0; row < 1024; ++row) {
    for (int y = 0; y < Side; ++y) {
      if (((row >> y) & 1) == 0) continue;
      ++tables.Count[row];
      if (y < 8) tables.SpreadLow[row] |= uint64_t{1} << (8 * y);
      else tables.SpreadHigh[row] = static_cast<uint16_t>(tables.SpreadHigh[row] | (1u << (8 * (y - 8))));
    }
  }
  return tables;
}

constexpr RowTables Rows = MakeRowTables();
}  // namespace

Bitboard::Bitboard() { Recount(); }

Bitboard::Bitboard(BoardBits occupied) : _bits(occupied & AllCells) { Recount(); }

Bitboard Bitboard::FromBlocksOnBoard(const std::vector<std::string>& blocksOnBoard) {
  BoardBits bits = 0;
  size_t count = std::min<size_t>(blocksOnBoard.size(), CellCount);
  for (size_t i = 0; i < count; ++i) {
    if (!blocksOnBoard[i].empty()) bits |= One << i;
  }
  return Bitboard(bits);
}

Bitboard Bitboard::FromGrid(const OccupancyGrid& grid) {
  BoardBits bits = 0;
  for (int x = 0; x < Side; ++x) {
    for (int y = 0; y < Side; ++y) {
      if (grid[x][y]) bits |= One << (Side * x + y);
    }
  }
  return Bitboard(bits);
}

bool Bitboard::IsOccupied(int x, int y) const { return ((_bits >> (Side * x + y)) & 1) != 0; }

void Bitboard::SetOccupied(int x, int y, bool occupied) {
  BoardBits bit = One << (Side * x + y);
  if (occupied == IsOccupied(x, y)) return;
  int fullBefore = (_rowFree[x] == 0) + (_columnFree[y] == 0);
  if (occupied) {
    _bits |= bit;
    --_rowFree[x];
    --_columnFree[y];
  } else {
    _bits &= ~bit;
    ++_rowFree[x];
    ++_columnFree[y];
  }
  _fullLineCount += (_rowFree[x] == 0) + (_columnFree[y] == 0) - fullBefore;
}

int Bitboard::OccupiedCount() const { return PopCount(_bits); }

OccupancyGrid Bitboard::ToGrid() const {
  OccupancyGrid grid{};
  for (int x = 0; x < Side; ++x) {
    for (int y = 0; y < Side; ++y) grid[x][y] = IsOccupied(x, y);
  }
  return grid;
}

void Bitboard::Recount() {
  uint64_t columnsLow = 0;
  uint32_t columnsHigh = 0;
  _fullLineCount = 0;
  for (int x = 0; x < Side; ++x) {
    uint32_t row = RowBitsOf(_bits, x);
    _rowFree[x] = static_cast<uint8_t>(Side - Rows.Count[row]);
    _fullLineCount += _rowFree[x] == 0;
    columnsLow += Rows.SpreadLow[row];  // a byte never exceeds 10, so no carry crosses columns
    columnsHigh += Rows.SpreadHigh[row];
  }
  for (int y = 0; y < Side; ++y) {
    uint32_t occupied = y < 8 ? static_cast<uint32_t>((columnsLow >> (8 * y)) & 0xFF) : (columnsHigh >> (8 * (y - 8))) & 0xFF;
    _columnFree[y] = static_cast<uint8_t>(Side - occupied);
    _fullLineCount += _columnFree[y] == 0;
  }
}

int Bitboard::FullRowCount() const {
  int count = 0;
  for (int x = 0; x < Side; ++x) count += _rowFree[x] == 0 ? 1 : 0;
  return count;
}

int Bitboard::FullColumnCount() const { return __builtin_popcount(FullColumnBits(_bits)); }

int Bitboard::BestLineCount(const ShapeMask& shape) const {
  BoardBits anchors = LegalAnchors(shape);
  if (anchors == 0) return -1;

  // A legal placement only covers free tiles, so it completes a row exactly when the row has as
  // many free tiles as the shape puts in it; the same for columns. Rows completed then depend on
  // the anchor's x alone and columns on its y alone, and the best placement maximises their sum.
  std::array<uint32_t, ShapeGridSide + 1> columnsAtLeast{};  // bit y: an anchor in column y completes >= v columns
  int bestColumns = 0;
  for (int y = -shape.MinColumnOffset(); y + shape.MaxColumnOffset() < Side; ++y) {
    int completed = 0;
    for (int i = 0, n = shape.FilledColumnCount(); i < n; ++i) {
      ShapeMask::Line column = shape.FilledColumn(i);
      completed += _columnFree[y + column.Offset] == column.Count ? 1 : 0;
    }
    columnsAtLeast[completed] |= 1u << y;
    bestColumns = std::max(bestColumns, completed);
  }
  for (int v = bestColumns - 1; v > 0; --v) columnsAtLeast[v] |= columnsAtLeast[v + 1];

  int best = 0;
  for (int x = 0; x + shape.MaxRowOffset() < Side; ++x) {
    uint32_t rowAnchors = RowBitsOf(anchors, x);
    if (rowAnchors == 0) continue;
    int rows = 0;
    for (int i = 0, n = shape.FilledRowCount(); i < n; ++i) {
      ShapeMask::Line row = shape.FilledRow(i);
      rows += _rowFree[x + row.Offset] == row.Count ? 1 : 0;
    }
    int columns = bestColumns;
    while (columns > 0 && (rowAnchors & columnsAtLeast[columns]) == 0) --columns;
    best = std::max(best, rows + columns);
  }
  return _fullLineCount + best;
}
