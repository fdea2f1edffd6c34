// BoardBits: the 10 x 10 board as 100 bits of one 128-bit word; bit 10x + y is tile (x, y), the
// same order as the board index. Header only: the word type and the fixed masks.
#pragma once

#include <cstdint>

using BoardBits = unsigned __int128;

namespace board_bits {
inline constexpr int Side = 10;
inline constexpr int CellCount = 100;
inline constexpr BoardBits One = 1;
inline constexpr BoardBits AllCells = (One << CellCount) - 1;
inline constexpr uint32_t RowFull = 0x3FF;

inline constexpr BoardBits RowMask(int x) { return static_cast<BoardBits>(RowFull) << (Side * x); }
inline constexpr BoardBits ColumnMask(int y) {
  BoardBits mask = 0;
  for (int x = 0; x < Side; ++x) mask |= One << (Side * x + y);
  return mask;
}

inline int PopCount(BoardBits bits) {
  return __builtin_popcountll(static_cast<uint64_t>(bits)) + __builtin_popcountll(static_cast<uint64_t>(bits >> 64));
}
}  // namespace board_bits
