/*
 * Checks which pieces ClassicPieceGenerator offers for a given score and board under its three
 * strategies. The static functions that turn score and occupied tiles into a preset name and a
 * slot plan are tested as plain tables. The drawing itself is random, so those tests mostly fix
 * the seed, repeat many rounds and check properties that every list must have. A generator works
 * on a game and a Bitboard of the same tiles, and writes the preset it chose back into the game.
 */
#include "classic/ClassicPieceGenerator.h"
#include "ClassicSceneFixture.h"
#include "engine/GameInstanceData.h"
#include "engine/PlacementAnalysis.h"
#include "runtime/Random.h"

#include <gtest/gtest.h>

#include <set>

namespace {
using P = PieceParamEnum;
using Strategy = ClassicPieceGenerator::Strategy;

// Adds helpers to the content fixture, whose registry holds the piece shapes the generator draws
// from.
class ClassicPieceGeneratorTest : public ClassicContentTest {
 protected:
  GameInstanceData Game(int score, int occupied, const std::string& preset = "Default") {
    GameInstanceData game;
    game.Score = score;
    game.BlocksOnBoard = BoardWith(occupied);
    game.PieceShapeProbabilityPresetName = preset;
    return game;
  }
  // A piece carries only its shape id, so the presets it may appear under are looked up in the
  // registry.
  bool EligibleUnder(const PieceInfo& piece, const std::string& preset) {
    return _registry->GetPieceSO(piece.PieceShapeId)->IsEligibleForPreset(preset);
  }
};

TEST(ClassicPieceStrategySelection, OnlyExactLowerCaseNamesPickV2AndV3) {
  // The match is exact: another case, an unknown version or a stray space selects V1 and raises no
  // error.
  const std::vector<std::pair<std::string, Strategy>> cases = {
      {"v1", Strategy::V1}, {"v2", Strategy::V2}, {"v3", Strategy::V3}, {"V2", Strategy::V1},
      {"v4", Strategy::V1}, {"", Strategy::V1},   {" v2", Strategy::V1}, {"v3 ", Strategy::V1}};
  for (const auto& [name, expected] : cases) EXPECT_EQ(ClassicPieceGenerator::SelectStrategy(name), expected) << name;
}

TEST(ClassicPieceStrategyPresets, ScoreThresholdsOfV2AndV3) {
  struct Case {
    int Score;
    std::string V2, V3;
  };
  // The scores sit on both sides of each change. V2 goes from Flat to Medium at 501, to Hard at
  // 1001 and back to Flat at 2001. V3 stays Flat up to 1800, is Hard at 1801 and 1999, Flat again
  // at 2000, and Hard once more at 2801.
  const std::vector<Case> cases = {{0, "Flat", "Flat"},      {500, "Flat", "Flat"},    {501, "Medium", "Flat"},
                                   {1000, "Medium", "Flat"}, {1001, "Hard", "Flat"},   {1800, "Hard", "Flat"},
                                   {1801, "Hard", "Hard"},   {1999, "Hard", "Hard"},   {2000, "Hard", "Flat"},
                                   {2001, "Flat", "Flat"},   {2801, "Flat", "Hard"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ClassicPieceGenerator::PresetV2(c.Score), c.V2) << c.Score;
    EXPECT_EQ(ClassicPieceGenerator::PresetV3(c.Score), c.V3) << c.Score;
  }
}

TEST(ClassicPieceStrategyPlans, OccupiedTileRowsOfV2AndV3SwitchExactlyAtTheirBounds) {
  struct Case {
    int K, Score;
    ClassicPieceGenerator::SlotPlan V2, V3;
  };
  const P D = P::DestroyOneAtLeast, N = P::CanPlaceAndNoDestroy, F = P::CanPlaceAndRandomDestroy, R = P::Random;
  // As the board fills, later slots turn to Random and the number beside them falls. V2 takes the
  // step from 3 to 2 at 51 tiles, where V3 keeps 3 up to 60; from 61 on both have 0. At 70 tiles
  // the first slot no longer depends on the score: V2 has D and V3 has F at 100 points as well as
  // at 600.
  const std::vector<Case> cases = {
      {30, 100, {{D, N, N}, 4}, {{D, N, N}, 4}}, {31, 100, {{D, N, R}, 3}, {{D, N, R}, 3}},
      {50, 100, {{D, N, R}, 3}, {{D, N, R}, 3}}, {51, 100, {{D, R, R}, 2}, {{D, N, R}, 3}},
      {60, 100, {{D, R, R}, 2}, {{D, N, R}, 3}}, {61, 100, {{D, R, R}, 0}, {{D, R, R}, 0}},
      {69, 100, {{D, R, R}, 0}, {{D, R, R}, 0}}, {70, 100, {{D, R, R}, 0}, {{F, R, R}, 0}},
      // From 500 points the first slot only has to fit (the preset still says "Flat" at 500).
      {30, 500, {{N, N, N}, 4}, {{N, N, N}, 4}}, {31, 600, {{N, N, R}, 3}, {{N, N, R}, 3}},
      {51, 600, {{N, R, R}, 2}, {{N, N, R}, 3}}, {61, 600, {{F, R, R}, 0}, {{F, R, R}, 0}},
      {70, 600, {{D, R, R}, 0}, {{F, R, R}, 0}}, {100, 600, {{D, R, R}, 0}, {{F, R, R}, 0}},
  };
  for (const Case& c : cases) {
    // Both plans follow from the tile count and the score alone, so no board, registry or seed is
    // needed here.
    EXPECT_EQ(ClassicPieceGenerator::PlanV2(c.K, c.Score), c.V2) << "v2 k=" << c.K << " s=" << c.Score;
    EXPECT_EQ(ClassicPieceGenerator::PlanV3(c.K, c.Score), c.V3) << "v3 k=" << c.K << " s=" << c.Score;
  }
}

TEST_F(ClassicPieceGeneratorTest, V1ThresholdsOfScoreAndOccupiedTiles) {
  struct Case {
    int Score, K;
    std::string PresetAfter;
    int MinBlocks;  // > 0: every piece fits without completing a line and is a "Hard" shape
  };
  // The minimum size applies from 501 points and up to 60 tiles: 4 cells at 30 tiles, 3 from 31 to
  // 60. At 500 points, or from 61 tiles on, there is none and the pieces come from the ordinary
  // draw.
  const std::vector<Case> cases = {{500, 30, "Flat", 0},   {501, 30, "Medium", 4}, {501, 31, "Medium", 3},
                                   {1000, 60, "Medium", 3}, {1001, 60, "Hard", 3}, {501, 61, "Medium", 0},
                                   {1001, 70, "Hard", 0}};
  // A fixed seed makes the draws repeat from run to run, so a failure can be reproduced.
  Random::Seed(11);
  for (const Case& c : cases) {
    for (int round = 0; round < 20; ++round) {
      GameInstanceData game = Game(c.Score, c.K, "Flat");
      // The bitboard is a second view of the same tiles and has to be built from the blocks the
      // game holds.
      Bitboard board = Bitboard::FromBlocksOnBoard(game.BlocksOnBoard);
      ClassicPieceGenerator::PieceList pieces = ClassicPieceGenerator(game, board).AdaptivePieceGenerator();
      ASSERT_EQ(pieces.size(), 3u);
      EXPECT_EQ(game.PieceShapeProbabilityPresetName, c.PresetAfter) << c.Score;
      bool anyFits = false;
      for (const auto& piece : pieces) {
        ASSERT_TRUE(piece.has_value());
        anyFits = anyFits || PlacementAnalysis::CheckPieceCanPlaceOnBoard(game.BlocksOnBoard, &*piece);
        // Lists with a minimum size are drawn from "Hard" shapes whatever the score's preset is.
        // At 501 points and 30 tiles the game is left on "Medium", yet each piece must be eligible
        // under "Hard".
        EXPECT_TRUE(EligibleUnder(*piece, c.MinBlocks > 0 ? "Hard" : c.PresetAfter)) << piece->PieceShapeId;
        if (c.MinBlocks > 0) {
          EXPECT_GE(piece->FilledCellCount(), c.MinBlocks) << "s=" << c.Score << " k=" << c.K;
          EXPECT_EQ(PlacementAnalysis::CheckPieceOnBoard(game.BlocksOnBoard, &*piece), 0) << piece->PieceShapeId;
        }
      }
      // The promise is made for the list and not for each piece, so one piece that fits is enough.
      EXPECT_TRUE(anyFits) << "s=" << c.Score << " k=" << c.K;
    }
  }
}

TEST_F(ClassicPieceGeneratorTest, NewPieceListAlwaysHoldsAPieceThatFits) {
  // Only single holes are left: most shapes fit nowhere.
  std::vector<std::string> holes(100, std::string(ClassicBlockId));
  // An index is ten times the row plus the column, so these five holes lie in five different rows
  // and columns and none touches another along an edge.
  for (int index : {0, 22, 47, 69, 91}) holes[static_cast<size_t>(index)] = "";
  Random::Seed(5);
  // Counts lists whose last piece fits nowhere although an earlier one does. Without such lists
  // the test could not tell an ordinary last draw from one that is forced to fit.
  int thirdMissedAfterAFit = 0;
  for (int round = 0; round < 300; ++round) {
    GameInstanceData game;
    game.BlocksOnBoard = holes;
    game.PieceShapeProbabilityPresetName = "Default";
    Bitboard board = Bitboard::FromBlocksOnBoard(holes);
    ClassicPieceGenerator::PieceList pieces = ClassicPieceGenerator(game, board).GenerateNewPieceList(3);
    ASSERT_EQ(pieces.size(), 3u);
    std::vector<bool> fits;
    for (const auto& piece : pieces) {
      ASSERT_TRUE(piece.has_value());
      fits.push_back(PlacementAnalysis::CheckPieceCanPlaceOnBoard(holes, &*piece));
    }
    EXPECT_TRUE(fits[0] || fits[1] || fits[2]);
    // When the first two pieces miss, the last one has to rescue the list.
    if (!fits[0] && !fits[1]) {
      EXPECT_TRUE(fits[2]);
    }
    if ((fits[0] || fits[1]) && !fits[2]) ++thirdMissedAfterAFit;
  }
  // Once an earlier piece fits, the last one is an ordinary draw.
  EXPECT_GT(thirdMissedAfterAFit, 0);
}

TEST_F(ClassicPieceGeneratorTest, CustomPieceListNeverOffersAPieceThatWouldClearALine) {
  // Rows with one gap, columns with one gap: many placements would complete a line.
  std::vector<std::string> board(100);
  // Fills row 0 except tile 9, so a piece that covers tile 9 would complete the row.
  for (int y = 0; y < 9; ++y) board[static_cast<size_t>(y)] = std::string(ClassicBlockId);
  // Fills tiles 51 to 59, which leaves tile 50 as the only gap of row 5.
  for (int y = 1; y < 10; ++y) board[static_cast<size_t>(50 + y)] = std::string(ClassicBlockId);
  for (int x = 1; x < 9; ++x) board[static_cast<size_t>(10 * x + 9)] = std::string(ClassicBlockId);
  Random::Seed(7);
  // Gathers the distinct shapes over all rounds, so that the last check can rule out a generator
  // that passes by offering the same few every time.
  std::set<int> offered;
  for (int minBlocks : {0, 3, 4}) {
    for (int round = 0; round < 100; ++round) {
      GameInstanceData game;
      game.BlocksOnBoard = board;
      game.PieceShapeProbabilityPresetName = "Medium";
      Bitboard live = Bitboard::FromBlocksOnBoard(board);
      // Without a preset argument the list follows the game's own preset, here "Medium". A minimum
      // of 0 sets no lower limit on size.
      auto pieces = ClassicPieceGenerator(game, live).GenerateCustomPieceList(3, std::nullopt, minBlocks);
      for (const auto& piece : pieces) {
        ASSERT_TRUE(piece.has_value());
        offered.insert(piece->PieceShapeId);
        EXPECT_EQ(PlacementAnalysis::CheckPieceOnBoard(board, &*piece), 0) << piece->PieceShapeId;
        EXPECT_GE(piece->FilledCellCount(), minBlocks);
        EXPECT_TRUE(EligibleUnder(*piece, "Medium"));
      }
    }
  }
  EXPECT_GT(offered.size(), 3u);
}

TEST_F(ClassicPieceGeneratorTest, EmptyCandidateListsFallBackToThePresetDraw) {
  // Every free tile completes a line: no shape fits without clearing.
  std::vector<std::string> board(100, std::string(ClassicBlockId));
  // A single is the only shape this hole can take, and placing it completes row 0 and column 0, so
  // the list of candidates stays empty.
  board[0] = "";
  Random::Seed(3);
  for (int round = 0; round < 50; ++round) {
    GameInstanceData game;
    game.BlocksOnBoard = board;
    game.PieceShapeProbabilityPresetName = "Default";
    Bitboard live = Bitboard::FromBlocksOnBoard(board);
    // Asks for "Hard" shapes of at least 4 cells, but the fallback uses the game's "Default"
    // preset and no minimum. That is how a single can turn up in the result.
    auto pieces = ClassicPieceGenerator(game, live).GenerateCustomPieceList(3, "Hard", 4);
    ASSERT_EQ(pieces.size(), 3u);
    // The fallback's guarantee: the single fits in the one hole.
    EXPECT_EQ(pieces[2]->FilledCellCount() == 1 || pieces[0]->FilledCellCount() == 1 || pieces[1]->FilledCellCount() == 1,
              true);
  }
  // A preset that no shape has: v2's generator finds no eligible shape; nothing is offered but the
  // refill ends (the registry logs the missing preset).
  GameInstanceData game;
  game.Score = 100;
  Bitboard live;
  ClassicPieceGenerator generator(game, live);
  // The preset is changed after the generator was built and still counts, because the generator
  // works on this game and not on a copy.
  game.PieceShapeProbabilityPresetName = "Nothing";
  auto pieces = generator.GenerateCustomPieceList(3, std::nullopt, 0);
  ASSERT_EQ(pieces.size(), 3u);
  // The list keeps its three slots even when nothing can be drawn, so a caller must check each
  // slot before using its piece.
  for (const auto& piece : pieces) EXPECT_FALSE(piece.has_value());
}

TEST_F(ClassicPieceGeneratorTest, DrawUntilItFitsEndsOnABoardWhereNothingFits) {
  std::vector<std::string> full(100, std::string(ClassicBlockId));
  GameInstanceData game;
  game.BlocksOnBoard = full;
  game.PieceShapeProbabilityPresetName = "Hard";
  Bitboard live = Bitboard::FromBlocksOnBoard(full);
  ClassicPieceGenerator generator(game, live);
  // No shape fits a full board, so a loop that waited for a fit would never end. The call gives up
  // and still returns a shape of the current preset.
  std::optional<PieceInfo> piece = generator.GetPieceInfoCanPlaceOnBoard();
  ASSERT_TRUE(piece.has_value());
  EXPECT_TRUE(EligibleUnder(*piece, "Hard"));
  // One hole and "Hard" (whose single has no weight): still ends, with a "Hard" shape.
  full[55] = "";
  // Only the bitboard learns of the new hole; the game keeps its earlier copy of the full board.
  // The single expected under "Default" therefore depends on the fit being judged on the bitboard.
  live = Bitboard::FromBlocksOnBoard(full);
  EXPECT_TRUE(ClassicPieceGenerator(game, live).GetPieceInfoCanPlaceOnBoard().has_value());
  // Under "Default" the single fits and is the only shape that can be drawn.
  game.PieceShapeProbabilityPresetName = "Default";
  // One draw could be a single by luck; twenty in a row show that the draw goes on until the piece
  // fits.
  for (int round = 0; round < 20; ++round) {
    auto fitting = ClassicPieceGenerator(game, live).GetPieceInfoCanPlaceOnBoard();
    ASSERT_TRUE(fitting.has_value());
    EXPECT_EQ(fitting->FilledCellCount(), 1);
  }
}

TEST_F(ClassicPieceGeneratorTest, V2AndV3WriteTheirPresetAndFillEverySlot) {
  struct Case {
    Strategy Which;
    int Score, K;
    std::string Preset;
  };
  // The tile counts spread over different slot plans, while the expected preset follows from the
  // score alone.
  const std::vector<Case> cases = {{Strategy::V2, 100, 0, "Flat"},    {Strategy::V2, 1500, 40, "Hard"},
                                   {Strategy::V2, 2001, 65, "Flat"},   {Strategy::V3, 1801, 20, "Hard"},
                                   {Strategy::V3, 2000, 70, "Flat"},   {Strategy::V3, 400, 55, "Flat"}};
  Random::Seed(9);
  for (const Case& c : cases) {
    // The game starts on "Default", which no case expects, so a match below proves that the
    // generator wrote the preset.
    GameInstanceData game = Game(c.Score, c.K);
    Bitboard live = Bitboard::FromBlocksOnBoard(game.BlocksOnBoard);
    auto pieces = ClassicPieceGenerator(game, live).Generate(c.Which);
    EXPECT_EQ(game.PieceShapeProbabilityPresetName, c.Preset);
    ASSERT_EQ(pieces.size(), 3u);
    for (const auto& piece : pieces) {
      ASSERT_TRUE(piece.has_value());
      // Holds for every slot, whether the plan asked for a fitting piece, a line-clearing one or a
      // random one.
      EXPECT_TRUE(EligibleUnder(*piece, c.Preset));
    }
  }
}
}  // namespace
