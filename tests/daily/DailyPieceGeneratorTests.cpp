// The daily refills on nearly full boards: the common refill always offers a piece that fits, and
// the reward refill puts the shape completing the most lines first and offers only shapes that fit.
#include "DailySceneFixture.h"
#include "daily/DailyPieceGenerator.h"

namespace {
constexpr const char* ClassicId = "4aba0672-29fd-4752-a86b-6d8aeec1b253";

// A full board but for the tiles listed (board indices).
GameInstanceData GameWithFree(std::initializer_list<int> free) {
  GameInstanceData game;
  game.BlocksOnBoard.assign(100, ClassicId);
  for (int index : free) game.BlocksOnBoard[static_cast<size_t>(index)] = "";
  game.PieceShapeProbabilityPresetName = "Default";
  return game;
}

int BestLines(const Bitboard& board, const PieceInfo& piece) {
  return board.BestLineCount(ShapeMask::FromPieceShape(piece.PieceShape));
}

using DailyPieceGeneratorTest = DailySceneTest;

TEST_F(DailyPieceGeneratorTest, TheCommonRefillAlwaysOffersAPieceThatFits) {
  for (int round = 0; round < 30; ++round) {
    GameInstanceData game = GameWithFree({44});
    const Bitboard board = Bitboard::FromBlocksOnBoard(game.BlocksOnBoard);
    DailyPieceGenerator generator(game, board);
    DailyPieceGenerator::PieceList pieces = generator.Common(3);
    ASSERT_EQ(pieces.size(), 3u);
    bool anyFits = false;
    for (const auto& piece : pieces) anyFits = anyFits || (piece && BestLines(board, *piece) >= 0);
    EXPECT_TRUE(anyFits) << "round " << round;
  }
}

TEST_F(DailyPieceGeneratorTest, TheRewardRefillLeadsWithTheShapeCompletingTheMostLines) {
  for (int round = 0; round < 20; ++round) {
    // Three free tiles in a line: only the three-long bar fills the whole board.
    GameInstanceData game = GameWithFree({0, 1, 2});
    const Bitboard board = Bitboard::FromBlocksOnBoard(game.BlocksOnBoard);
    DailyPieceGenerator generator(game, board);
    DailyPieceGenerator::PieceList pieces = generator.Reward(3);
    ASSERT_EQ(pieces.size(), 3u);
    ASSERT_TRUE(pieces[0].has_value());
    EXPECT_EQ(BestLines(board, *pieces[0]), 20);  // every line of the board full
    for (const auto& piece : pieces) {
      ASSERT_TRUE(piece.has_value());
      EXPECT_GE(BestLines(board, *piece), 0) << "a reward piece that fits nowhere";
    }
  }
  // Nothing fits at all: the refill still ends with three pieces.
  GameInstanceData full = GameWithFree({});
  const Bitboard board = Bitboard::FromBlocksOnBoard(full.BlocksOnBoard);
  DailyPieceGenerator generator(full, board);
  DailyPieceGenerator::PieceList pieces = generator.Reward(3);
  EXPECT_EQ(pieces.size(), 3u);
}
}  // namespace
