// The exact search must agree with a plain brute force (every order, every tile, full lines
// cleared after each placement) and must see what a naive "each piece fits alone" check misses
// in both directions: sets that each fit but cannot all go in, and sets that go in only because
// an earlier placement clears a line.
#include "engine/Bitboard.h"
#include "engine/PlacementSearch.h"
#include "engine/ShapeMask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {
using namespace board_bits;
using Shape = std::array<bool, ShapeCellCount>;

Shape ShapeOf(std::initializer_list<int> cells) {
  Shape shape{};
  for (int k : cells) shape[k] = true;
  return shape;
}
ShapeMask MaskOf(std::initializer_list<int> cells) { return ShapeMask::FromFlags(ShapeOf(cells)); }

const ShapeMask Single = MaskOf({0});
const ShapeMask Square = MaskOf({0, 1, 5, 6});
const ShapeMask Domino = MaskOf({0, 1});
const ShapeMask BarOfFive = MaskOf({0, 1, 2, 3, 4});
const ShapeMask BarOfThree = MaskOf({0, 1, 2});
const ShapeMask Ell = MaskOf({0, 5, 10, 11});

// Ten rows drawn top row first ('#' taken, '.' free), as the board is seen.
BoardBits Art(const std::vector<std::string>& rows) {
  BoardBits bits = 0;
  for (int drawn = 0; drawn < Side; ++drawn) {
    const int x = Side - 1 - drawn;
    for (int y = 0; y < Side; ++y) {
      if (rows[static_cast<size_t>(drawn)][static_cast<size_t>(y)] == '#') bits |= One << (Side * x + y);
    }
  }
  return bits;
}

// Brute force on coordinates: no masks shared with the code under test.
struct Brute {
  static bool Taken(BoardBits b, int x, int y) { return ((b >> (Side * x + y)) & 1) != 0; }
  static bool Place(BoardBits board, const Shape& shape, int x, int y, BoardBits& out) {
    int anchor = -1;
    for (int k = 0; k < ShapeCellCount && anchor < 0; ++k) {
      if (shape[k]) anchor = k;
    }
    BoardBits b = board;
    for (int k = 0; k < ShapeCellCount; ++k) {
      if (!shape[k]) continue;
      const int tx = x + k / 5 - anchor / 5, ty = y + k % 5 - anchor % 5;
      if (tx < 0 || tx >= Side || ty < 0 || ty >= Side || Taken(b, tx, ty)) return false;
      b |= One << (Side * tx + ty);
    }
    BoardBits clear = 0;
    for (int i = 0; i < Side; ++i) {
      bool row = true, column = true;
      for (int j = 0; j < Side; ++j) {
        row = row && Taken(b, i, j);
        column = column && Taken(b, j, i);
      }
      for (int j = 0; j < Side; ++j) {
        if (row) clear |= One << (Side * i + j);
        if (column) clear |= One << (Side * j + i);
      }
    }
    out = b & ~clear;
    return true;
  }
  static bool All(BoardBits board, std::vector<Shape> left) {
    if (left.empty()) return true;
    for (size_t i = 0; i < left.size(); ++i) {
      std::vector<Shape> rest = left;
      rest.erase(rest.begin() + static_cast<long>(i));
      for (int x = 0; x < Side; ++x) {
        for (int y = 0; y < Side; ++y) {
          BoardBits next = 0;
          if (Place(board, left[i], x, y, next) && All(next, rest)) return true;
        }
      }
    }
    return false;
  }
};

// Plays a found solution step by step, checking each step is legal; answers the final board.
BoardBits Replay(BoardBits board, const std::vector<ShapeMask>& shapes, const PlacementSearch::Solution& solution) {
  std::vector<bool> used(shapes.size(), false);
  EXPECT_EQ(solution.Count, static_cast<int>(shapes.size()));
  for (int i = 0; i < solution.Count; ++i) {
    const PlacementSearch::Step step = solution.Steps[static_cast<size_t>(i)];
    EXPECT_FALSE(used[static_cast<size_t>(step.Piece)]) << "a piece placed twice";
    used[static_cast<size_t>(step.Piece)] = true;
    const ShapeMask& shape = shapes[static_cast<size_t>(step.Piece)];
    EXPECT_NE((Bitboard(board).LegalAnchors(shape) >> step.Anchor) & 1, 0u) << "step " << i << " is not legal";
    board = PlacementSearch::PlaceAndClear(board, shape, step.Anchor);
  }
  return board;
}

bool EachFitsAlone(BoardBits board, const std::vector<ShapeMask>& shapes) {
  return std::all_of(shapes.begin(), shapes.end(), [&](const ShapeMask& s) { return Bitboard(board).CanPlace(s); });
}

// Every row and column holds a free tile besides the 2 x 2 hole in the bottom-left corner, and
// no other free tiles touch, so one square fits and nothing bigger than a single fits elsewhere.
const std::vector<std::string> OneHoleBoard = {
    "#########.",  // row 9
    "########.#",  // row 8
    "#.#####.##",  // row 7: (7,1) keeps column 1 open
    "######.###",
    ".####.####",  // row 5: (5,0) keeps column 0 open
    "####.#####",
    "###.######",
    "##.#######",
    "..#####.##",  // row 1: (1,7) keeps row 1 open
    "..###.####",  // row 0: (0,5) keeps row 0 open
};

// Row 0 lacks only its two right tiles; no run of five free tiles anywhere else, and columns 8
// and 9 have free tiles higher up, so the domino there clears row 0 alone.
const std::vector<std::string> ClearsToMakeRoomBoard = {
    ".#########", "#.########", "##.#######", "###.######", "####.####.",
    "#####.####", "######.###", "#######.##", "##.#####.#", "########..",
};

TEST(PlacementSearch, SeesWhatTheNaiveCheckMissesInBothDirections) {
  struct Case {
    const char* Name;
    std::vector<std::string> Board;
    std::vector<ShapeMask> Shapes;
    bool EachFits;
    bool AllFit;
  };
  const std::vector<Case> cases = {
      {"three squares, one hole", OneHoleBoard, {Square, Square, Square}, true, false},
      {"square and two bars of three, one hole", OneHoleBoard, {Square, BarOfThree, Domino}, false, false},
      {"square, single, single: the singles use the loose tiles", OneHoleBoard, {Square, Single, Single}, true, true},
      {"square and two dominoes: one domino fits the hole only when the square does not",
       OneHoleBoard, {Square, Domino, Domino}, true, false},
      {"a bar of five fits only after the domino clears row 0", ClearsToMakeRoomBoard, {BarOfFive, Domino, Single},
       false, true},
      {"two bars of five share the row the domino clears", ClearsToMakeRoomBoard, {BarOfFive, BarOfFive, Domino},
       false, true},
      {"bars of five with nothing to clear a row", ClearsToMakeRoomBoard, {BarOfFive, BarOfFive, BarOfFive}, false,
       false},
      {"empty board, three big pieces", std::vector<std::string>(10, ".........."), {BarOfFive, Square, Ell}, true,
       true},
  };
  for (const Case& c : cases) {
    const BoardBits board = Art(c.Board);
    EXPECT_EQ(EachFitsAlone(board, c.Shapes), c.EachFits) << c.Name;
    std::optional<PlacementSearch::Solution> found = PlacementSearch::FindPlacement(board, c.Shapes);
    EXPECT_EQ(found.has_value(), c.AllFit) << c.Name;
    EXPECT_EQ(PlacementSearch::CanPlaceAll(board, c.Shapes), c.AllFit) << c.Name;
    if (found) Replay(board, c.Shapes, *found);
  }
}

TEST(PlacementSearch, WhenOnlyOneOrderWorksTheSolutionUsesIt) {
  const BoardBits board = Art(ClearsToMakeRoomBoard);
  const std::vector<ShapeMask> shapes = {BarOfFive, Domino};
  std::optional<PlacementSearch::Solution> found = PlacementSearch::FindPlacement(board, shapes);
  ASSERT_TRUE(found);
  // The domino first, into row 0's last two tiles (anchor tile (0, 8)), then the bar in row 0.
  EXPECT_EQ(found->Steps[0], (PlacementSearch::Step{1, 8}));
  EXPECT_EQ(found->Steps[1].Piece, 0);
  EXPECT_EQ(found->Steps[1].Anchor / Side, 0);
  const BoardBits after = Replay(board, shapes, *found);
  EXPECT_EQ(PopCount(after), PopCount(board) - 8 + 5);
}

TEST(PlacementSearch, AvoidingTheFirstMoveFindsAnotherOrNone) {
  const BoardBits board = Art(OneHoleBoard);
  // The square has one place; with it ruled out first, the single can go first and the square after.
  const std::vector<ShapeMask> shapes = {Square, Single};
  const BoardBits squareInHole = Square.Cells() << 0;
  std::optional<PlacementSearch::Solution> other = PlacementSearch::FindPlacement(board, shapes, squareInHole);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->Steps[0].Piece, 1);
  Replay(board, shapes, *other);
  // A lone square with its one place ruled out has nowhere else to go.
  const std::vector<ShapeMask> alone = {Square};
  EXPECT_FALSE(PlacementSearch::FindPlacement(board, alone, squareInHole));
  // The same tiles ruled out for a second copy of the shape too: it is the same move.
  const std::vector<ShapeMask> twins = {Single, Single};
  const BoardBits onlyTwo = ~(One << 0 | One << 1) & AllCells;
  EXPECT_TRUE(PlacementSearch::FindPlacement(onlyTwo, twins));
  EXPECT_TRUE(PlacementSearch::FindPlacement(onlyTwo, twins, One << 0));  // the other tile first
}

TEST(PlacementSearch, EdgeInputs) {
  EXPECT_TRUE(PlacementSearch::CanPlaceAll(0, {}));
  const std::vector<ShapeMask> four = {Single, Single, Single, Single};
  EXPECT_FALSE(PlacementSearch::CanPlaceAll(0, four)) << "more than three pieces are refused";
  const std::vector<ShapeMask> empty = {ShapeMask()};
  EXPECT_FALSE(PlacementSearch::CanPlaceAll(0, empty));
  const std::vector<ShapeMask> one = {Single};
  EXPECT_FALSE(PlacementSearch::CanPlaceAll(AllCells, one));
  // A full board less one tile: the single fills it and clears its row and column.
  int lines = 0;
  EXPECT_EQ(PlacementSearch::PlaceAndClear(AllCells & ~(One << 55), Single, 55, &lines),
            AllCells & ~RowMask(5) & ~ColumnMask(5));
  EXPECT_EQ(lines, 2);
}

TEST(PlacementSearch, AgreesWithBruteForceOnRandomBoards) {
  std::mt19937 random(11);
  std::vector<Shape> family = {ShapeOf({0}),          ShapeOf({0, 1}),         ShapeOf({0, 5}),
                               ShapeOf({0, 1, 2}),    ShapeOf({0, 5, 10}),     ShapeOf({0, 1, 5, 6}),
                               ShapeOf({0, 1, 2, 3}), ShapeOf({0, 5, 10, 15}), ShapeOf({0, 5, 6}),
                               ShapeOf({1, 5, 6}),    ShapeOf({0, 1, 6}),      ShapeOf({0, 1, 2, 5, 10}),
                               ShapeOf({0, 1, 2, 3, 4}), ShapeOf({0, 1, 2, 5, 6, 7, 10, 11, 12}), ShapeOf({0, 6, 12})};
  int fits = 0, misses = 0;
  for (int round = 0; round < 400; ++round) {
    // Dense boards whose rows and columns are often one or two tiles short of full.
    BoardBits board = 0;
    const int density = 55 + static_cast<int>(random() % 40);
    for (int k = 0; k < CellCount; ++k) {
      if (static_cast<int>(random() % 100) < density) board |= One << k;
    }
    for (int i = 0; i < Side; ++i) {
      if ((board & RowMask(i)) == RowMask(i)) board &= ~(One << (Side * i + static_cast<int>(random() % 10)));
      if ((board & ColumnMask(i)) == ColumnMask(i)) board &= ~(One << (Side * static_cast<int>(random() % 10) + i));
    }
    const int count = 1 + static_cast<int>(random() % 3);
    std::vector<Shape> shapes;
    std::vector<ShapeMask> masks;
    for (int i = 0; i < count; ++i) {
      shapes.push_back(family[random() % family.size()]);
      masks.push_back(ShapeMask::FromFlags(shapes.back()));
    }
    const bool expected = Brute::All(board, shapes);
    std::optional<PlacementSearch::Solution> found = PlacementSearch::FindPlacement(board, masks);
    ASSERT_EQ(found.has_value(), expected) << "round " << round;
    if (found) Replay(board, masks, *found);
    (expected ? fits : misses) += 1;
  }
  // The boards must exercise both answers.
  EXPECT_GT(fits, 60);
  EXPECT_GT(misses, 60);
}
}  // namespace
