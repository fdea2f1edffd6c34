// BlockIndex: a pair of tile coordinates (x = row from the bottom, y = column from the left) or,
// in shape tests, a (row, column) offset inside the shape grid. Plain value, no validation.
#pragma once

struct BlockIndex {
  int x = 0;
  int y = 0;

  constexpr BlockIndex() = default;
  constexpr BlockIndex(int xValue, int yValue) : x(xValue), y(yValue) {}
  constexpr bool operator==(const BlockIndex&) const = default;
};
