// The game-over hint: from the placements of the last deal it finds the latest one after which
// a different first move would still have placed the whole panel, and otherwise says that no
// different move would have helped; a log that fell out of step says nothing.
#include "classic/ClassicHindsight.h"
#include "classic/RecentPlacementLog.h"
#include "engine/Bitboard.h"
#include "engine/PlacementSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using namespace board_bits;

ShapeMask MaskOf(std::initializer_list<int> cells) {
  std::array<bool, ShapeCellCount> flags{};
  for (int k : cells) flags[static_cast<size_t>(k)] = true;
  return ShapeMask::FromFlags(flags);
}
const ShapeMask Single = MaskOf({0});
const ShapeMask Square = MaskOf({0, 1, 5, 6});

// A 2 x 2 hole in the bottom-left corner; every row and column keeps another free tile and no
// other free tiles touch.
BoardBits OneHoleBoard() {
  const std::vector<std::string> rows = {"#########.", "########.#", "#.#####.##", "######.###", ".####.####",
                                         "####.#####", "###.######", "##.#######", "..#####.##", "..###.####"};
  BoardBits bits = 0;
  for (int drawn = 0; drawn < Side; ++drawn) {
    for (int y = 0; y < Side; ++y) {
      if (rows[static_cast<size_t>(drawn)][static_cast<size_t>(y)] == '#') bits |= One << (Side * (Side - 1 - drawn) + y);
    }
  }
  return bits;
}

RecentPlacementLog::Position At(BoardBits board, std::initializer_list<ShapeMask> panel) {
  RecentPlacementLog::Position position;
  position.Board = board;
  size_t i = 0;
  for (const ShapeMask& shape : panel) position.Panel[i++] = shape;
  return position;
}

TEST(ClassicHindsight, ASingleThatBrokeTheHoleIsShownWithTheMoveThatWouldHaveKeptThePanelGoing) {
  const BoardBits board = OneHoleBoard();
  RecentPlacementLog log;
  log.SetPosition(At(board, {Square, Single}), true);
  // The single went into the hole, so the square has nowhere to go: game over.
  ASSERT_TRUE(log.RecordPlacement(board | One << 0, 0, Single, false));
  std::optional<ClassicHindsight::Hint> hint = ClassicHindsight::Analyse(log);
  ASSERT_TRUE(hint);
  ASSERT_TRUE(hint->Found);
  EXPECT_EQ(hint->Board, board);
  EXPECT_EQ(hint->Played, One << 0);
  EXPECT_EQ(hint->PlacementsBack, 1);
  EXPECT_NE(hint->Ghost, hint->Played);
  // The ghost is a real way out: after it, the other piece still goes in.
  const ShapeMask& ghostShape = PopCount(hint->Ghost) == 4 ? Square : Single;
  const ShapeMask& other = PopCount(hint->Ghost) == 4 ? Single : Square;
  int anchor = 0;
  while (((hint->Ghost >> anchor) & 1) == 0) ++anchor;
  ASSERT_EQ(ghostShape.Cells() << anchor, hint->Ghost);
  ASSERT_NE((Bitboard(board).LegalAnchors(ghostShape) >> anchor) & 1, 0u);
  const std::vector<ShapeMask> rest = {other};
  EXPECT_TRUE(PlacementSearch::CanPlaceAll(PlacementSearch::PlaceAndClear(board, ghostShape, anchor), rest));
}

TEST(ClassicHindsight, WhenEveryOtherMoveFailsTooItSaysNoDifferentMoveWouldHaveHelped) {
  const BoardBits board = OneHoleBoard();
  RecentPlacementLog log;
  log.SetPosition(At(board, {Square, Square}), true);
  // One square fills the only hole; the second has no place whatever was done. (With a single
  // in the panel too there would be a way: a single on a loose tile clears its row and column.)
  ASSERT_TRUE(log.RecordPlacement(board | Square.Cells(), 0, Square, false));
  std::optional<ClassicHindsight::Hint> hint = ClassicHindsight::Analyse(log);
  ASSERT_TRUE(hint);
  EXPECT_FALSE(hint->Found);
  EXPECT_EQ(hint->Board, board | Square.Cells());
  EXPECT_EQ(hint->Ghost, 0u);
}

TEST(ClassicHindsight, OnlyTheLastDealIsSecondGuessedAndTheLatestBetterMoveWins) {
  const BoardBits board = OneHoleBoard();
  RecentPlacementLog log;
  // An earlier deal whose single broke the hole would have a hint, but that deal was played out.
  log.SetPosition(At(board, {Square, Single}), true);
  ASSERT_TRUE(log.RecordPlacement(board | One << 0, 0, Single, false));
  log.SetPosition(At(board | One << 0, {Square, Square}), true);
  std::optional<ClassicHindsight::Hint> hint = ClassicHindsight::Analyse(log);
  ASSERT_TRUE(hint);
  EXPECT_FALSE(hint->Found) << "the last deal had no placement to second-guess";

  // Two placements in the last deal, both with a better alternative: the later one is shown.
  RecentPlacementLog two;
  two.SetPosition(At(0, {Single, Single, Square}), true);
  const BoardBits nearlyFull = AllCells & ~(One << 0 | One << 1 | One << 10 | One << 11 | One << 55 | One << 99);
  two.SetPosition(At(nearlyFull, {Single, Single, Square}), true);
  ASSERT_TRUE(two.RecordPlacement(nearlyFull | One << 0, 0, Single, false));
  ASSERT_TRUE(two.RecordPlacement(nearlyFull | One << 0 | One << 11, 0, Single, false));
  hint = ClassicHindsight::Analyse(two);
  ASSERT_TRUE(hint);
  ASSERT_TRUE(hint->Found);
  EXPECT_EQ(hint->PlacementsBack, 1);
  EXPECT_EQ(hint->Board, nearlyFull | One << 0);
}

TEST(ClassicHindsight, ALogOutOfStepOrEmptySaysNothing) {
  RecentPlacementLog log;
  EXPECT_FALSE(ClassicHindsight::Analyse(log)) << "a resumed game has no position";
  const BoardBits board = OneHoleBoard();
  log.SetPosition(At(board, {Square, Single}), true);
  // The tiles that changed are not a square's: the log empties rather than reason from them.
  EXPECT_FALSE(log.RecordPlacement(board | One << 0 | One << 1, 0, Square, false));
  EXPECT_FALSE(ClassicHindsight::Analyse(log));
  EXPECT_TRUE(log.Entries().empty());
}

TEST(RecentPlacementLog, KeepsTheLastEntriesAndFollowsClears) {
  RecentPlacementLog log;
  log.SetPosition(At(0, {Single, Single, Single}), true);
  for (int i = 0; i < static_cast<int>(RecentPlacementLog::Capacity) + 5; ++i) {
    const BoardBits before = log.Current()->Board;
    log.SetPosition(At(before, {Single, Single, Single}), true);
    ASSERT_TRUE(log.RecordPlacement(before | One << i, 0, Single, false)) << i;
  }
  EXPECT_EQ(log.Entries().size(), RecentPlacementLog::Capacity);
  // A placement that completes row 0: its tiles are found from what was cleared.
  RecentPlacementLog clears;
  const BoardBits rowLessOne = RowMask(0) & ~(One << 9);
  clears.SetPosition(At(rowLessOne, {Single}), true);
  ASSERT_TRUE(clears.RecordPlacement(0, RowMask(0), Single, false));
  EXPECT_EQ(clears.Entries().back().Tiles, One << 9);
  EXPECT_EQ(clears.Entries().back().Slot, 0);
  EXPECT_TRUE(clears.Current()->Panel[0].IsEmpty());
}
}  // namespace

namespace {
// The 2 x 2 hole again, but the loose tiles come two to every row and column, so a single on one
// never completes a line and no clear can ever make room for a 3 x 3.
BoardBits TwoLooseTilesBoard() {
  BoardBits free = One << 0 | One << 1 | One << 10 | One << 11;
  for (int x = 0; x < Side; ++x) {
    for (int y = 0; y < Side; ++y) {
      if ((y - 2 * x + 50) % 5 == 0) free |= One << (Side * x + y);
    }
  }
  return AllCells & ~free;
}

TEST(ClassicHindsight, ParkingAPieceCountsAsAWayOutOnlyWhenTheStackCanTakeIt) {
  const BoardBits board = TwoLooseTilesBoard();
  const ShapeMask big = MaskOf({0, 1, 2, 5, 6, 7, 10, 11, 12});
  // The single went into the hole: the square has no room and the 3 x 3 never had any. All three
  // cannot go on the board, but with the stack free the 3 x 3 could have been kept aside while
  // the square filled the hole and the single a loose tile.
  RecentPlacementLog freeStack;
  freeStack.SetPosition(At(board, {Square, big, Single}), true);
  ASSERT_TRUE(freeStack.RecordPlacement(board | One << 0, 0, Single, false));
  std::optional<ClassicHindsight::Hint> hint = ClassicHindsight::Analyse(freeStack);
  ASSERT_TRUE(hint);
  ASSERT_TRUE(hint->Found);
  EXPECT_TRUE(hint->ParksPiece);
  EXPECT_NE(hint->Ghost, One << 0);

  // Two squares with the 3 x 3 stacked: one square fills the hole, and keeping the other aside
  // would need the 3 x 3 placed first, which it never can be.
  RecentPlacementLog takenStack;
  RecentPlacementLog::Position position = At(board, {Square, Square});
  position.Stack = big;
  takenStack.SetPosition(position, true);
  ASSERT_TRUE(takenStack.RecordPlacement(board | Square.Cells(), 0, Square, false));
  hint = ClassicHindsight::Analyse(takenStack);
  ASSERT_TRUE(hint);
  EXPECT_FALSE(hint->Found);
  // A placement from the stack must be the stacked shape, or the log is out of step.
  RecentPlacementLog wrongStack;
  wrongStack.SetPosition(position, true);
  EXPECT_FALSE(wrongStack.RecordPlacement(board | Square.Cells(), 0, Square, true));
}
}  // namespace
