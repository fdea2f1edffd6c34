// The quick "completes a line" answer must agree with the full best line count on every board
// and shape: seeded boards from sparse to dense, boards of nearly full rows and columns (where
// placements really complete lines, one or several at once) and boards that hold a full line
// already, against every subset of a 3 x 3 box at two spots of the grid plus random 5 x 5 shapes.
#include "engine/LineCompletion.h"

#include "engine/Bitboard.h"
#include "engine/ShapeMask.h"

#include <gtest/gtest.h>

#include <random>

namespace {
std::vector<ShapeMask> Shapes() {
  std::vector<ShapeMask> shapes;
  for (int corner : {0, 12}) {
    for (int subset = 1; subset < (1 << 9); ++subset) {
      std::array<bool, ShapeCellCount> shape{};
      for (int bit = 0; bit < 9; ++bit) {
        if (subset & (1 << bit)) shape[corner + (bit / 3) * 5 + bit % 3] = true;
      }
      shapes.push_back(ShapeMask::FromFlags(shape));
    }
  }
  std::mt19937 random(11);
  for (int i = 0; i < 200; ++i) {
    std::array<bool, ShapeCellCount> shape{};
    int density = 1 + static_cast<int>(random() % 12);
    for (int k = 0; k < ShapeCellCount; ++k) shape[k] = static_cast<int>(random() % 25) < density;
    shape[random() % 25] = true;
    shapes.push_back(ShapeMask::FromFlags(shape));
  }
  return shapes;
}

std::vector<Bitboard> Boards() {
  std::vector<Bitboard> boards;
  boards.emplace_back();
  std::mt19937 random(1223);
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
  for (int i = 0; i < 40; ++i) {
    Bitboard board;
    for (int x = 0; x < 10; ++x)
      for (int y = 0; y < 10; ++y) board.SetOccupied(x, y, chance((i % 10) / 10.0));
    boards.push_back(board);
  }
  for (int i = 0; i < 120; ++i) {
    Bitboard board;
    for (int x = 0; x < 10; ++x)
      for (int y = 0; y < 10; ++y) board.SetOccupied(x, y, chance(0.15));
    for (int line = 0; line < 10; ++line) {
      if (!chance(0.4)) continue;
      bool isRow = chance(0.5);
      for (int t = 0; t < 10; ++t) isRow ? board.SetOccupied(line, t, true) : board.SetOccupied(t, line, true);
      // Every fourth board keeps its lines whole, so some boards start with full lines.
      int holes = i % 4 == 0 ? 0 : 1 + static_cast<int>(random() % 4);
      for (int h = 0; h < holes; ++h) {
        int t = static_cast<int>(random() % 10);
        isRow ? board.SetOccupied(line, t, false) : board.SetOccupied(t, line, false);
      }
    }
    boards.push_back(board);
  }
  return boards;
}
}  // namespace

TEST(LineCompletionTest, AgreesWithTheBestLineCountOnEveryBoardAndShape) {
  std::vector<ShapeMask> shapes = Shapes();
  std::vector<Bitboard> boards = Boards();
  int yes = 0, no = 0, noFit = 0, alreadyFull = 0;
  for (size_t b = 0; b < boards.size(); ++b) {
    LineCompletion lines(boards[b].Bits());
    if (boards[b].CountFullLines() > 0) ++alreadyFull;
    for (size_t s = 0; s < shapes.size(); ++s) {
      int best = boards[b].BestLineCount(shapes[s]);
      bool answer = lines.AnyLineAfter(shapes[s], boards[b].LegalAnchors(shapes[s]));
      ASSERT_EQ(answer, best > 0) << "board " << b << " shape " << s << " best " << best;
      (best < 0 ? noFit : best == 0 ? no : yes) += 1;
    }
  }
  // Each answer must be exercised often, or the agreement proves little.
  EXPECT_GT(yes, 1000);
  EXPECT_GT(no, 1000);
  EXPECT_GT(noFit, 1000);
  EXPECT_GT(alreadyFull, 5);
}

TEST(LineCompletionTest, ShapesReachingLeftOfTheirAnchorCompleteColumns) {
  // Column 0 free in rows 1-2 only: the L whose anchor sits right of its lower cells (cells
  // (0, 1), (1, 0), (2, 0) as row/column) completes column 0 from anchor (0, 1).
  Bitboard board;
  for (int x = 0; x < 10; ++x) board.SetOccupied(x, 0, x == 0 || x > 2);
  std::array<bool, ShapeCellCount> flags{};
  flags[1] = flags[5] = flags[10] = true;
  ShapeMask shape = ShapeMask::FromFlags(flags);
  ASSERT_LT(shape.MinColumnOffset(), 0);
  LineCompletion lines(board.Bits());
  EXPECT_TRUE(lines.AnyLineAfter(shape, board.LegalAnchors(shape)));
  EXPECT_EQ(board.BestLineCount(shape), 1);
  EXPECT_FALSE(lines.AnyLineAfter(shape, 0)) << "no anchor, no line";
}
