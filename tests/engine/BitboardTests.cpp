// The bitboard analysis must answer exactly what the straightforward scans answer. The oracle runs
// both over many seeded random boards (sparse, dense, and boards built from nearly full rows and
// columns so that placements really complete lines) and a large family of shapes: every subset of
// a 3 x 3 box at two corners of the grid (gapped shapes included) and random 5 x 5 shapes.
#include "engine/Bitboard.h"
#include "engine/ReferenceAnalysis.h"
#include "engine/ShapeMask.h"

#include <gtest/gtest.h>

#include <random>

namespace {
using Shape = std::array<bool, ShapeCellCount>;

Shape ShapeOf(std::initializer_list<int> cells) {
  Shape shape{};
  for (int k : cells) shape[k] = true;
  return shape;
}

std::vector<std::string> BoardStrings(const Bitboard& board) {
  std::vector<std::string> strings(100);
  for (int i = 0; i < 100; ++i) strings[i] = board.IsOccupied(i / 10, i % 10) ? "b" : "";
  return strings;
}

std::vector<Shape> OracleShapes() {
  std::vector<Shape> shapes;
  for (int corner : {0, 12}) {
    for (int subset = 1; subset < (1 << 9); ++subset) {
      Shape shape{};
      for (int bit = 0; bit < 9; ++bit) {
        if (subset & (1 << bit)) shape[corner + (bit / 3) * 5 + bit % 3] = true;
      }
      shapes.push_back(shape);
    }
  }
  std::mt19937 random(7);
  for (int i = 0; i < 300; ++i) {
    Shape shape{};
    int density = 1 + static_cast<int>(random() % 12);
    for (int k = 0; k < ShapeCellCount; ++k) shape[k] = static_cast<int>(random() % 25) < density;
    shape[random() % 25] = true;
    shapes.push_back(shape);
  }
  Shape full{};
  full.fill(true);
  shapes.push_back(full);
  return shapes;
}

// Boards of several kinds, all from one seed.
std::vector<Bitboard> OracleBoards() {
  std::vector<Bitboard> boards;
  boards.emplace_back();
  std::mt19937 random(20261223);
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
  for (int i = 0; i < 80; ++i) {
    double density = (i % 10) / 10.0;
    Bitboard board;
    for (int x = 0; x < 10; ++x)
      for (int y = 0; y < 10; ++y) board.SetOccupied(x, y, chance(density));
    boards.push_back(board);
  }
  for (int i = 0; i < 80; ++i) {
    // Nearly full rows and columns with a few holes, over light noise.
    Bitboard board;
    for (int x = 0; x < 10; ++x)
      for (int y = 0; y < 10; ++y) board.SetOccupied(x, y, chance(0.15));
    for (int line = 0; line < 10; ++line) {
      bool isRow = chance(0.5);
      if (!chance(0.4)) continue;
      for (int t = 0; t < 10; ++t) {
        if (isRow) board.SetOccupied(line, t, true);
        else board.SetOccupied(t, line, true);
      }
      int holes = static_cast<int>(random() % 5);
      for (int h = 0; h < holes; ++h) {
        int t = static_cast<int>(random() % 10);
        if (isRow) board.SetOccupied(line, t, false);
        else board.SetOccupied(t, line, false);
      }
    }
    boards.push_back(board);
  }
  return boards;
}
}  // namespace

TEST(BitboardOracleTest, FitTestAndBestLineCountMatchTheStraightforwardScans) {
  std::vector<Shape> shapes = OracleShapes();
  std::vector<Bitboard> boards = OracleBoards();
  int placementsCompletingLines = 0;
  for (size_t b = 0; b < boards.size(); ++b) {
    std::vector<std::string> strings = BoardStrings(boards[b]);
    for (size_t s = 0; s < shapes.size(); ++s) {
      ShapeMask mask = ShapeMask::FromFlags(shapes[s]);
      bool expectedFit = ReferenceAnalysis::CheckPieceCanPlaceOnBoard(strings, shapes[s]);
      int expectedLines = ReferenceAnalysis::CheckPieceOnBoard(strings, shapes[s]);
      ASSERT_EQ(boards[b].CanPlace(mask), expectedFit) << "board " << b << " shape " << s;
      ASSERT_EQ(boards[b].BestLineCount(mask), expectedLines) << "board " << b << " shape " << s;
      if (expectedLines > ReferenceAnalysis::CountFullLinesOnBoard(boards[b].ToGrid())) ++placementsCompletingLines;
    }
  }
  // The boards must exercise completions, or the line count comparison proves little.
  EXPECT_GT(placementsCompletingLines, 1000);
}

TEST(BitboardOracleTest, LegalAnchorsAreExactlyTheTilesWhereThePlacementFits) {
  std::vector<Bitboard> boards = OracleBoards();
  std::vector<Shape> shapes = {ShapeOf({0}), ShapeOf({0, 1, 2, 3, 4}), ShapeOf({0, 5, 10, 15, 20}),
                               ShapeOf({2, 6, 7, 8}),  // anchor right of later cells
                               ShapeOf({4, 20}),       // anchor at the far right, a cell at the far left
                               ShapeOf({0, 10, 24})};
  for (const Bitboard& board : boards) {
    for (const Shape& shape : shapes) {
      ShapeMask mask = ShapeMask::FromFlags(shape);
      BoardBits anchors = board.LegalAnchors(mask);
      for (int i = 0; i < 100; ++i) {
        // Walk the shape's cells from this anchor by hand.
        std::vector<std::string> strings = BoardStrings(board);
        bool anchorFree = strings[i].empty();
        bool fitsHere = false;
        if (anchorFree) {
          int first = 0;
          while (!shape[first]) ++first;
          fitsHere = true;
          for (int k = 0; k < ShapeCellCount && fitsHere; ++k) {
            if (!shape[k]) continue;
            int tx = i / 10 + k / 5 - first / 5;
            int ty = i % 10 + k % 5 - first % 5;
            fitsHere = tx >= 0 && tx < 10 && ty >= 0 && ty < 10 && strings[10 * tx + ty].empty();
          }
        }
        EXPECT_EQ(((anchors >> i) & 1) != 0, fitsHere) << "tile " << i;
      }
    }
  }
}

TEST(BitboardTest, CountsFullRowsAndColumnsLikeTheReference) {
  for (const Bitboard& board : OracleBoards()) {
    EXPECT_EQ(board.CountFullLines(), ReferenceAnalysis::CountFullLinesOnBoard(board.ToGrid()));
  }
  Bitboard full(board_bits::AllCells);
  EXPECT_EQ(full.FullRowCount(), 10);
  EXPECT_EQ(full.FullColumnCount(), 10);
  EXPECT_EQ(Bitboard().CountFullLines(), 0);
}

TEST(BitboardTest, SetOccupiedKeepsTheLineCountsInStep) {
  Bitboard board;
  for (int y = 0; y < 10; ++y) board.SetOccupied(3, y, true);
  board.SetOccupied(3, 4, true);  // setting twice changes nothing
  EXPECT_EQ(board.FullRowCount(), 1);
  board.SetOccupied(3, 4, false);
  board.SetOccupied(3, 4, false);
  EXPECT_EQ(board.FullRowCount(), 0);
  // A single free tile on row 3 is filled by a one-cell shape.
  EXPECT_EQ(board.BestLineCount(ShapeMask::FromFlags(ShapeOf({12}))), 1);
  EXPECT_EQ(Bitboard(board.Bits()).BestLineCount(ShapeMask::FromFlags(ShapeOf({12}))), 1);
}

TEST(BitboardTest, BoardStringsAndGridsGiveTheSameBits) {
  std::vector<std::string> strings(100, "");
  strings[0] = "a";
  strings[57] = "a;b";
  strings[99] = "c";
  Bitboard fromStrings = Bitboard::FromBlocksOnBoard(strings);
  OccupancyGrid grid{};
  grid[0][0] = grid[5][7] = grid[9][9] = true;
  EXPECT_TRUE(fromStrings.Bits() == Bitboard::FromGrid(grid).Bits());
  EXPECT_TRUE(fromStrings.IsOccupied(5, 7));
  EXPECT_FALSE(fromStrings.IsOccupied(7, 5));
  EXPECT_EQ(fromStrings.OccupiedCount(), 3);
  // A short list reads only what is there.
  std::vector<std::string> shortList(10, "a");
  EXPECT_EQ(Bitboard::FromBlocksOnBoard(shortList).OccupiedCount(), 10);
}

TEST(ShapeMaskTest, AnchorIsTheSmallestFilledCellAndBoundsFollowTheShape) {
  struct Case {
    Shape shape;
    int cells;
    int maxRow, minColumn, maxColumn;
    int validAnchorCount;
  };
  const Case cases[] = {
      {ShapeOf({12}), 1, 0, 0, 0, 100},
      {ShapeOf({0, 1, 2, 3, 4}), 5, 0, 0, 4, 60},
      {ShapeOf({0, 5, 10, 15, 20}), 5, 4, 0, 0, 60},
      {ShapeOf({2, 6, 7, 8}), 4, 1, -1, 1, 72},  // T pointing down: anchor is the stem
      {ShapeOf({4, 20}), 2, 4, -4, 0, 36},
      {Shape{}, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ShapeMask mask = ShapeMask::FromFlags(c.shape);
    EXPECT_EQ(mask.CellCount(), c.cells);
    EXPECT_EQ(mask.MaxRowOffset(), c.maxRow);
    EXPECT_EQ(mask.MinColumnOffset(), c.minColumn);
    EXPECT_EQ(mask.MaxColumnOffset(), c.maxColumn);
    EXPECT_EQ(board_bits::PopCount(mask.ValidAnchors()), c.validAnchorCount);
    EXPECT_EQ(board_bits::PopCount(mask.Cells()), c.cells);
  }
  std::vector<std::string> cells(25, "");
  cells[6] = "x";
  cells[7] = "y";
  EXPECT_TRUE(ShapeMask::FromPieceShape(cells).Cells() == ShapeMask::FromFlags(ShapeOf({6, 7})).Cells());
  EXPECT_TRUE(ShapeMask::FromPieceShape(std::vector<std::string>(24, "x")).IsEmpty());
}
