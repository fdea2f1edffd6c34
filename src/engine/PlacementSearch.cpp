#include "engine/PlacementSearch.h"

#include "engine/Bitboard.h"

using namespace board_bits;

namespace {
constexpr BoardBits ColumnMasks[Side] = {ColumnMask(0), ColumnMask(1), ColumnMask(2), ColumnMask(3), ColumnMask(4),
                                         ColumnMask(5), ColumnMask(6), ColumnMask(7), ColumnMask(8), ColumnMask(9)};

int LowestBit(BoardBits bits) {
  const auto low = static_cast<uint64_t>(bits);
  return low != 0 ? __builtin_ctzll(low) : 64 + __builtin_ctzll(static_cast<uint64_t>(bits >> 64));
}

BoardBits Anchors(BoardBits board, const ShapeMask& shape) { return Bitboard(board).LegalAnchors(shape); }

// The lines the cells just placed at `anchor` complete on `after`, as one mask of tiles.
BoardBits CompletedLines(BoardBits after, const ShapeMask& shape, int anchor, int* lines) {
  const int x0 = anchor / Side;
  const int y0 = anchor % Side;
  BoardBits full = 0;
  int count = 0;
  for (int i = 0, n = shape.FilledRowCount(); i < n; ++i) {
    const BoardBits row = RowMask(x0 + shape.FilledRow(i).Offset);
    if ((after & row) == row) {
      full |= row;
      ++count;
    }
  }
  for (int i = 0, n = shape.FilledColumnCount(); i < n; ++i) {
    const BoardBits column = ColumnMasks[y0 + shape.FilledColumn(i).Offset];
    if ((after & column) == column) {
      full |= column;
      ++count;
    }
  }
  if (lines != nullptr) *lines = count;
  return full;
}

// The anchors c of `second` whose cells meet the cells of `first` placed at anchor b: c = b + d
// for d in this mask's bit positions minus 44 (the cells of a 5 x 5 grid lie 0 to 44 bits from
// their anchor, so differences lie in -44 .. 44).
constexpr int DifferenceOffset = 44;
BoardBits Differences(const ShapeMask& first, const ShapeMask& second) {
  BoardBits mask = 0;
  for (int i = -1; i < first.DeltaCount(); ++i) {
    const int dFirst = i < 0 ? 0 : first.Delta(i);
    for (int j = -1; j < second.DeltaCount(); ++j) {
      const int dSecond = j < 0 ? 0 : second.Delta(j);
      mask |= One << (dFirst - dSecond + DifferenceOffset);
    }
  }
  return mask;
}

BoardBits Shifted(BoardBits differences, int anchor) {
  return anchor >= DifferenceOffset ? differences << (anchor - DifferenceOffset)
                                    : differences >> (DifferenceOffset - anchor);
}

struct Search {
  std::span<const ShapeMask> Shapes;
  std::optional<BoardBits> AvoidFirst;
  PlacementSearch::Solution Found;

  // Whether a shape left to place was already tried at this depth (same cells, same outcomes).
  bool IsRepeat(unsigned remaining, int piece) const {
    for (int j = 0; j < piece; ++j) {
      if ((remaining >> j & 1) != 0 && Shapes[j].Cells() == Shapes[piece].Cells()) return true;
    }
    return false;
  }

  BoardBits FirstAnchors(BoardBits board, int piece, int depth) const {
    BoardBits anchors = Anchors(board, Shapes[piece]);
    if (depth == 0 && AvoidFirst && *AvoidFirst != 0) {
      // The avoided tiles are this shape at one anchor only when they start at that anchor.
      const int anchor = LowestBit(*AvoidFirst);
      if (anchor < CellCount && (Shapes[piece].Cells() << anchor) == *AvoidFirst) anchors &= ~(One << anchor);
    }
    return anchors;
  }

  // Two shapes left: `first` then `second`. A placement of `first` that completes no line only
  // takes tiles away, so `second` then fits exactly where it fitted before minus the anchors whose
  // cells meet `first`: a few word operations instead of a fresh fit test.
  bool TwoLeft(BoardBits board, int first, int second, int depth) {
    const ShapeMask& a = Shapes[first];
    const ShapeMask& b = Shapes[second];
    const BoardBits secondNow = Anchors(board, b);
    const BoardBits differences = Differences(a, b);
    BoardBits anchors = FirstAnchors(board, first, depth);
    while (anchors != 0) {
      const int anchor = LowestBit(anchors);
      anchors &= anchors - 1;
      const BoardBits after = board | (a.Cells() << anchor);
      const BoardBits full = CompletedLines(after, a, anchor, nullptr);
      BoardBits secondAnchors = 0;
      if (full == 0) {
        secondAnchors = secondNow & ~Shifted(differences, anchor);
      } else {
        secondAnchors = Anchors(after & ~full, b);
      }
      if (secondAnchors != 0) {
        Found.Steps[depth] = {first, anchor};
        Found.Steps[depth + 1] = {second, LowestBit(secondAnchors)};
        Found.Count = depth + 2;
        return true;
      }
    }
    return false;
  }

  bool Run(BoardBits board, unsigned remaining, int depth) {
    const int left = __builtin_popcount(remaining);
    if (left == 0) {
      Found.Count = depth;
      return true;
    }
    if (left == 1) {
      const int piece = __builtin_ctz(remaining);
      const BoardBits anchors = FirstAnchors(board, piece, depth);
      if (anchors == 0) return false;
      Found.Steps[depth] = {piece, LowestBit(anchors)};
      Found.Count = depth + 1;
      return true;
    }
    if (left == 2) {
      const int first = __builtin_ctz(remaining);
      const int second = __builtin_ctz(remaining & (remaining - 1));
      if (TwoLeft(board, first, second, depth)) return true;
      // The same shape twice gives the same answer in either order.
      return Shapes[first].Cells() != Shapes[second].Cells() && TwoLeft(board, second, first, depth);
    }
    for (int piece = 0; piece < static_cast<int>(Shapes.size()); ++piece) {
      if ((remaining >> piece & 1) == 0 || IsRepeat(remaining, piece)) continue;
      BoardBits anchors = FirstAnchors(board, piece, depth);
      while (anchors != 0) {
        const int anchor = LowestBit(anchors);
        anchors &= anchors - 1;
        const BoardBits after = board | (Shapes[piece].Cells() << anchor);
        const BoardBits next = after & ~CompletedLines(after, Shapes[piece], anchor, nullptr);
        Found.Steps[depth] = {piece, anchor};
        if (Run(next, remaining & ~(1u << piece), depth + 1)) return true;
      }
    }
    return false;
  }
};
}  // namespace

BoardBits PlacementSearch::PlaceAndClear(BoardBits board, const ShapeMask& shape, int anchor, int* clearedLines) {
  const BoardBits after = board | (shape.Cells() << anchor);
  return after & ~CompletedLines(after, shape, anchor, clearedLines);
}

bool PlacementSearch::CanPlaceAll(BoardBits board, std::span<const ShapeMask> shapes) {
  return FindPlacement(board, shapes).has_value();
}

std::optional<PlacementSearch::Solution> PlacementSearch::FindPlacement(BoardBits board,
                                                                        std::span<const ShapeMask> shapes,
                                                                        std::optional<BoardBits> avoidFirst) {
  if (shapes.size() > MaxPieces) return std::nullopt;
  for (const ShapeMask& shape : shapes) {
    if (shape.IsEmpty()) return std::nullopt;
  }
  Search search{shapes, avoidFirst, {}};
  const unsigned all = (1u << shapes.size()) - 1;
  if (!search.Run(board & AllCells, all, 0)) return std::nullopt;
  return search.Found;
}
