// Fair deals: a strategy's choice that passes the exact check is kept as it is; one that does
// not is drawn again and then replaced by a set found by search; on a board where no set of the
// preset can pass, the deal stays the strategy's and says so.
#include "ClassicSceneFixture.h"
#include "classic/ClassicFairDeal.h"
#include "classic/ClassicPieceGenerator.h"
#include "engine/GameInstanceData.h"
#include "engine/PlacementSearch.h"
#include "runtime/Random.h"

#include <gtest/gtest.h>

namespace {
using Strategy = ClassicPieceGenerator::Strategy;
using Source = ClassicFairDeal::Source;

// Two free tiles in every row and every column, none touching another: only a single block fits
// anywhere, and a line clears only when two singles fill the same row or column.
std::vector<std::string> IsolatedTilesBoard() {
  std::vector<std::string> board(100, std::string(ClassicBlockId));
  for (int x = 0; x < 10; ++x) {
    for (int y = 0; y < 10; ++y) {
      if ((y - 2 * x + 50) % 5 == 0) board[static_cast<size_t>(10 * x + y)] = "";
    }
  }
  return board;
}

class ClassicFairDealTest : public ClassicContentTest {
 protected:
  GameInstanceData Game(const std::vector<std::string>& board, const std::string& preset, int score = 0) {
    GameInstanceData game;
    game.BlocksOnBoard = board;
    game.PieceShapeProbabilityPresetName = preset;
    game.Score = score;
    return game;
  }
};

TEST_F(ClassicFairDealTest, APassingChoiceIsKeptAsTheStrategyMadeIt) {
  for (Strategy strategy : {Strategy::V1, Strategy::V2, Strategy::V3}) {
    GameInstanceData game = Game(BoardWith(20), "Default", 700);
    const Bitboard board = Bitboard::FromBlocksOnBoard(game.BlocksOnBoard);
    Random::Seed(5);
    GameInstanceData plain = game;
    const ClassicPieceGenerator::PieceList expected = ClassicPieceGenerator(plain, board).Generate(strategy);
    ASSERT_TRUE(ClassicFairDeal::IsFair(board, expected)) << "a sparse board passes any deal";
    Random::Seed(5);
    ClassicFairDeal::Result deal = ClassicFairDeal::Deal(game, board, strategy, 3);
    EXPECT_EQ(deal.From, Source::Strategy);
    EXPECT_EQ(deal.Redraws, 0);
    ASSERT_EQ(deal.Pieces.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(deal.Pieces[i]->PieceShapeId, expected[i]->PieceShapeId);
    EXPECT_EQ(game.PieceShapeProbabilityPresetName, plain.PieceShapeProbabilityPresetName);
  }
}

TEST_F(ClassicFairDealTest, OnABoardWhereAlmostNothingFitsTheDealIsRedrawnOrSearchedAndAlwaysPasses) {
  const Bitboard board = Bitboard::FromBlocksOnBoard(IsolatedTilesBoard());
  int searched = 0;
  for (int seed = 1; seed <= 12; ++seed) {
    Random::Seed(static_cast<uint64_t>(seed));
    GameInstanceData game = Game(IsolatedTilesBoard(), "Default");
    ClassicFairDeal::Result deal = ClassicFairDeal::Deal(game, board, Strategy::V1, 3);
    ASSERT_NE(deal.From, Source::Unfair) << seed;
    EXPECT_LE(deal.Redraws, ClassicFairDeal::RedrawBound);
    EXPECT_TRUE(ClassicFairDeal::IsFair(board, deal.Pieces)) << seed;
    for (const auto& piece : deal.Pieces) {
      EXPECT_TRUE(_registry->GetPieceSO(piece->PieceShapeId)->IsEligibleForPreset("Default"));
    }
    if (deal.From == Source::Search) {
      ++searched;
      EXPECT_EQ(deal.Redraws, ClassicFairDeal::RedrawBound) << "the search comes only after every redraw";
    }
  }
  EXPECT_GT(searched, 0) << "draws by weight rarely pass here, so the fallback must have run";
}

TEST_F(ClassicFairDealTest, TheSearchNeedsTheOnlyShapeThatFitsAndWithoutItNoSetPasses) {
  const Bitboard board = Bitboard::FromBlocksOnBoard(IsolatedTilesBoard());
  Random::Seed(3);
  std::optional<ClassicPieceGenerator::PieceList> found = ClassicFairDeal::SearchFairSet(board, "Default", 3);
  ASSERT_TRUE(found);
  EXPECT_TRUE(ClassicFairDeal::IsFair(board, *found));
  int singles = 0;
  for (const auto& piece : *found) singles += ShapeMask::FromPieceShape(piece->PieceShape).CellCount() == 1 ? 1 : 0;
  EXPECT_GE(singles, 2) << "only single blocks fit until two of them clear a line";

  // "Hard" gives the single block no weight: no set can pass, and the deal says so but still deals.
  EXPECT_FALSE(ClassicFairDeal::SearchFairSet(board, "Hard", 3));
  GameInstanceData game = Game(IsolatedTilesBoard(), "Hard", 1500);
  ClassicFairDeal::Result deal = ClassicFairDeal::Deal(game, board, Strategy::V1, 3);
  EXPECT_EQ(deal.From, Source::Unfair);
  EXPECT_EQ(deal.Redraws, ClassicFairDeal::RedrawBound);
  EXPECT_EQ(deal.Pieces.size(), 3u);
}

TEST(ClassicFairDealCheck, MissingPiecesOrTooManyNeverPass) {
  const Bitboard empty;
  ClassicPieceGenerator::PieceList withGap(3);
  EXPECT_FALSE(ClassicFairDeal::IsFair(empty, withGap));
  EXPECT_FALSE(ClassicFairDeal::IsFair(empty, {}));
}
}  // namespace
