/*
 * Checks the game record that is saved and restored: its target and score arithmetic, the test for
 * a lost game, its JSON form and the way special blocks are dealt onto pieces. The first tests
 * build records by hand with two small helpers and need no scene. The later ones run on a scene
 * fixture, because they read pieces back from live objects or draw them through the piece factory.
 * Tests that rely on chance seed the shared random generator first, so their counts repeat from
 * run to run.
 */
#include "BoardTestFixture.h"

#include "engine/GameInstanceData.h"
#include "runtime/JsonRecord.h"
#include "runtime/JsonText.h"
#include "runtime/Log.h"
#include "runtime/Random.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Cells are indexes into the 5 x 5 shape grid, row by row with five to a row: {0, 1} is two side
// by side and {0, 5} is two in one column. Cells not listed stay empty.
PieceInfo Shape(std::initializer_list<int> cells, int id = 1, const std::string& block = "A") {
  PieceInfo info;
  info.PieceShapeId = id;
  for (int cell : cells) info.PieceShape[cell] = block;
  return info;
}

// The block id matters only for collection targets; score targets leave it empty.
LevelTargetInfo Target(LevelTargetType type, int require, int completed = 0, const std::string& block = "") {
  LevelTargetInfo target;
  target.Type = type;
  target.AmountRequire = require;
  target.AmountCompleted = completed;
  target.CollectBlockId = block;
  return target;
}

// An empty target list counts as not completed, although no target is unmet, and as a collection
// game rather than a score game. Code that asks either question of a game without targets depends
// on these answers.
TEST(GameInstanceDataTest, NewRecordHasNoTargetsAndIsAlive) {
  GameInstanceData data;
  EXPECT_FALSE(data.IsCompleted());
  EXPECT_FLOAT_EQ(data.GetTargetProgress(), 0);
  EXPECT_EQ(data.GetTargetScore(), 0);
  EXPECT_TRUE(data.IsBlockCollectTarget());
  EXPECT_FALSE(data.IsDeadGame());
  EXPECT_EQ(data.BlocksOnBoard.size(), 100u);
  EXPECT_EQ(data.PiecesOnPanel.size(), 3u);
  EXPECT_EQ(data.ReviveChances, -1);
  EXPECT_FALSE(data.PieceShapeProbabilityPresetName.has_value());
}

// Progress is the plain average over the targets, each capped at 1: 2 of 5 blocks gives 0.4, 1500
// of 1000 points gives 1, and (0.4 + 1) / 2 = 0.7. Without the cap it would be 0.95.
TEST(GameInstanceDataTest, TargetsScoreAndProgress) {
  GameInstanceData data;
  data.TargetInfo = {Target(LevelTargetType::Block, 5, 2, "A"), Target(LevelTargetType::Score, 1000, 1500)};
  EXPECT_FLOAT_EQ(data.GetTargetProgress(), 0.7f);
  EXPECT_EQ(data.GetTargetScore(), 1000);
  EXPECT_TRUE(data.IsScoreTarget());
  EXPECT_FALSE(data.IsCompleted());
  EXPECT_FALSE(data.IsBlockCollectionCompleted("A"));
  EXPECT_FALSE(data.IsBlockCollectionCompleted("B"));

  // One call moves two counters: the record's own score goes from 0 to 30, and the score target
  // from 1500 to 1530. The target keeps counting past its requirement; the cap applies only to
  // progress.
  data.AddScore(30);
  EXPECT_EQ(data.Score, 30);
  EXPECT_EQ(data.TargetInfo[1].AmountCompleted, 1530);

  // A block that no target asks for changes nothing. Three of "A" then lift the first target from
  // 2 to 5, and as the score target is already met, the whole game is completed.
  data.AddCollectedBlock("B");
  EXPECT_EQ(data.TargetInfo[0].AmountCompleted, 2);
  data.AddCollectedBlock("A");
  data.AddCollectedBlock("A");
  data.AddCollectedBlock("A");
  EXPECT_TRUE(data.IsBlockCollectionCompleted("A"));
  EXPECT_TRUE(data.IsCompleted());

  // Without targets the score still counts, and adding to it does not create a target.
  GameInstanceData classic;
  classic.AddScore(30);
  EXPECT_EQ(classic.Score, 30);
  EXPECT_TRUE(classic.TargetInfo.empty());
}

// The level sets no targets here, and the record still gets one, a score of 100. Clearing a chance
// zeroes it in the record's own copy and keeps the entry with its derive list; a change reaching
// the level would alter later games started from it.
TEST(GameInstanceDataTest, ClearingABlockChanceLeavesTheLevelAlone) {
  Level level("2026-12-23");
  level.PossibleSpecialBlocks = {{"A", 0.2f, {{"B", 0.5f}}}, {"B", 0.1f, {}}};
  level.PieceSequence = {Shape({0, 1}, 2)};
  level.BlocksOnBoard[5] = "A;B";
  GameInstanceData data(level);
  EXPECT_EQ(data.BlocksOnBoard, level.BlocksOnBoard);
  EXPECT_EQ(data.PieceShapeProbabilityPresetName, "Default");
  ASSERT_EQ(data.TargetInfo.size(), 1u);
  EXPECT_EQ(data.TargetInfo[0].Type, LevelTargetType::Score);
  EXPECT_EQ(data.TargetInfo[0].AmountRequire, 100);
  EXPECT_EQ(data.TargetInfo[0].AmountCompleted, 0);
  EXPECT_EQ(data.PieceSequence, level.PieceSequence);
  data.ClearBlockProbabilityInPieceGeneration("A");
  EXPECT_FLOAT_EQ(data.PossibleSpecialBlocks[0].ProbabilityInPiece, 0);
  EXPECT_FLOAT_EQ(level.PossibleSpecialBlocks[0].ProbabilityInPiece, 0.2f);
  EXPECT_EQ(data.PossibleSpecialBlocks[0].DeriveList, level.PossibleSpecialBlocks[0].DeriveList);
}

// The cases pin down one rule: a game is dead when no piece on the panel or in the stack fits, and
// either the stack is taken or at least two pieces wait on the panel. A single unfitting piece
// with an empty stack is still alive, and so is a game with no pieces at all.
TEST(GameInstanceDataTest, DeadGameRules) {
  // Only tiles (0, 0) and (0, 1) are free: two across fits, two up does not.
  std::vector<std::string> board(100, "A");
  board[0] = board[1] = "";
  const PieceInfo fits = Shape({0, 1});
  const PieceInfo unfit = Shape({0, 5});
  struct Case {
    const char* Name;
    std::vector<std::optional<PieceInfo>> Panel;
    std::optional<PieceInfo> Stack;
    bool Dead;
  };
  const std::vector<Case> cases = {
      {"two unfitting, empty stack", {unfit, unfit, std::nullopt}, std::nullopt, true},
      {"one unfitting, empty stack", {unfit, std::nullopt, std::nullopt}, std::nullopt, false},
      {"one unfitting, unfitting stack", {std::nullopt, unfit, std::nullopt}, unfit, true},
      {"empty panel, unfitting stack", {std::nullopt, std::nullopt, std::nullopt}, unfit, true},
      {"empty panel, empty stack", {std::nullopt, std::nullopt, std::nullopt}, std::nullopt, false},
      {"three unfitting, fitting stack", {unfit, unfit, unfit}, fits, false},
      {"one fitting among unfitting", {unfit, fits, unfit}, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    GameInstanceData data;
    data.BlocksOnBoard = board;
    data.PiecesOnPanel = c.Panel;
    data.PieceInStack = c.Stack;
    EXPECT_EQ(data.IsDeadGame(), c.Dead);
  }
}

// Probabilities such as 0.25 and 0.5 are exact in binary, so the comparisons for equality do not
// hinge on rounding between float and double.
TEST(GameInstanceDataTest, StoredFormRoundTripsWithNullSlots) {
  GameInstanceData data;
  data.StartTime = "2026-12-23 10:00:00";
  data.StartApplicationVersion = "0.1.0";
  data.BlocksOnBoard[42] = "A;N";
  data.PieceShapeProbabilityPresetName = "Hard";
  data.PossibleSpecialBlocks = {{"B", 0.25f, {{"A", 0.5f}}}};
  data.TargetInfo = {Target(LevelTargetType::Block, 4, 1, "B")};
  data.PieceSequence = {Shape({0}, 1), Shape({0, 1, 2}, 5)};
  data.PiecesOnPanel = {std::nullopt, Shape({0, 5}, 3, "B"), std::nullopt};
  data.Score = 120;
  data.ReviveChances = 1;
  data.LineClearCount = 4;
  data.PiecePlaceCount = 9;
  data.ComboCount = 1;
  data.PlayDuration = 75;

  // An empty slot is written as null instead of being left out, so a piece in the middle slot
  // comes back in the middle slot.
  nlohmann::json json = data.ToJson();
  EXPECT_TRUE(json["PiecesOnPanel"][0].is_null());
  EXPECT_TRUE(json["PieceInStack"].is_null());
  EXPECT_EQ(json["PiecesOnPanel"][1]["PieceShapeId"], 3);
  EXPECT_EQ(json["TargetInfo"][0]["AmountCompleted"], 1);
  EXPECT_EQ(json["PossibleSpecialBlocks"][0]["DeriveList"][0]["Probability"], 0.5);
  EXPECT_FALSE(json.contains("TargetBlockIdList"));

  // The record passes through real text, not just the JSON tree, and an empty error string means
  // success.
  GameInstanceData back;
  ASSERT_EQ(GameInstanceData::FromJson(nlohmann::json::parse(json.dump()), back), "");
  EXPECT_EQ(back, data);
}

// Two writers must agree: the direct one and the one that builds a JSON tree first. The rich
// record brings quotes, a non-ASCII letter, a negative score and the largest 32-bit integer; the
// empty one has a panel of no slots, which the writer accepts although the reader insists on
// three.
TEST(GameInstanceDataTest, TheSavedTextIsTheTreeFormsTextByteForByte) {
  GameInstanceData rich;
  rich.StartTime = "2026-12-23 10:00:00";
  rich.StartApplicationVersion = "0.1.0";
  rich.BlocksOnBoard[0] = "A";
  rich.BlocksOnBoard[42] = "A;N\"\u00e9";
  rich.PieceShapeProbabilityPresetName = "Hard";
  rich.PossibleSpecialBlocks = {{"B", 0.25f, {{"A", 0.5f}}}};
  rich.TargetInfo = {Target(LevelTargetType::Block, 4, 1, "B")};
  rich.PieceSequence = {Shape({0}, 1), Shape({0, 1, 2}, 5)};
  rich.PiecesOnPanel = {std::nullopt, Shape({0, 5}, 3, "B"), Shape({24}, 9)};
  rich.PieceInStack = Shape({12}, 2);
  rich.Score = -5;
  rich.PlayDuration = 2147483647;
  GameInstanceData empty;
  empty.PieceShapeProbabilityPresetName.reset();
  empty.PiecesOnPanel.clear();
  GameInstanceData fresh;
  for (const GameInstanceData* data : {&rich, &empty, &fresh}) {
    JsonResult<std::string> text = TryToJsonText(*data);
    ASSERT_TRUE(text.IsOk()) << text.Error.Message;
    EXPECT_EQ(text.Value, JsonText::Dump(data->ToJson()));
  }
  // A string that is not UTF-8 is refused, as for every record.
  rich.StartTime = "\xff";
  EXPECT_FALSE(TryToJsonText(rich).IsOk());
}

// Each case breaks one thing in a fresh copy of a valid record, so the error can only come from
// that change. The message must give the path to the bad value, down to the index.
TEST(GameInstanceDataTest, MalformedRecordsAreRefusedByName) {
  const nlohmann::json good = GameInstanceData().ToJson();
  struct Case {
    const char* Name;
    std::function<void(nlohmann::json&)> Break;
    const char* Message;
  };
  const std::vector<Case> cases = {
      {"short board", [](auto& j) { j["BlocksOnBoard"].erase(0); }, "BlocksOnBoard: expected 100 tiles, found 99"},
      {"board entry", [](auto& j) { j["BlocksOnBoard"][3] = 7; }, "BlocksOnBoard[3]: expected a string, got 7"},
      {"panel length", [](auto& j) { j["PiecesOnPanel"].push_back(nullptr); }, "PiecesOnPanel: expected 3 slots"},
      {"piece cells",
       [](auto& j) { j["PieceInStack"] = {{"PieceShapeId", 1}, {"PieceShape", {"A"}}}; },
       "PieceInStack.PieceShape: expected 25 cells, found 1"},
      {"score type", [](auto& j) { j["Score"] = "many"; }, "Score: expected an integer"},
      {"unknown field", [](auto& j) { j["Scroe"] = 1; }, "Scroe: unknown key"},
      {"target type", [](auto& j) { j["TargetInfo"] = {{{"Type", 9}}}; }, "TargetInfo[0].Type: unknown target type 9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    nlohmann::json broken = good;
    c.Break(broken);
    // The 77 is a marker: a refused record must leave the output as it was, never half filled.
    GameInstanceData out;
    out.Score = 77;
    std::string error = GameInstanceData::FromJson(broken, out);
    EXPECT_NE(error.find(c.Message), std::string::npos) << error;
    EXPECT_EQ(out.Score, 77);
  }
}

// Supplies the scene root and the piece factory for the tests that need live pieces.
class GameInstanceDataSceneTest : public EngineSceneTest {};

TEST_F(GameInstanceDataSceneTest, PanelAndStackAreReadBackFromPieceObjects) {
  PieceInfo special = Shape({0, 1}, 2, std::string(ClassicBlockId));
  special.PieceShape[1] = "B";
  PieceInstance* first = _pieces->CreateWithPieceInfo(special, &Root());
  PieceInstance* third = _pieces->CreateWithPieceShapeID(3, &Root());
  GameInstanceData data;
  // The middle slot starts filled so that the null pointer passed for it has to clear it; left
  // empty, the slot would pass even if nulls were skipped.
  data.PiecesOnPanel[1] = Shape({0}, 1);
  data.UpdatePiecesOnPanel({first, nullptr, third});
  ASSERT_TRUE(data.PiecesOnPanel[0].has_value());
  EXPECT_EQ(*data.PiecesOnPanel[0], special);
  EXPECT_FALSE(data.PiecesOnPanel[1].has_value());
  EXPECT_EQ(data.PiecesOnPanel[2]->PieceShapeId, 3);
  EXPECT_EQ(data.PiecesOnPanel[2]->PieceShape[5], ClassicBlockId);
  data.UpdatePieceInStack(third);
  EXPECT_EQ(data.PieceInStack->PieceShapeId, 3);
  data.UpdatePieceInStack(nullptr);
  EXPECT_FALSE(data.PieceInStack.has_value());
}

// With 5000 draws the expected share of plain pieces, 0.7, has a standard deviation of about
// 0.0065, so the 0.03 margin is over four times that. Fewer draws would need wider margins.
TEST_F(GameInstanceDataSceneTest, SpecialBlocksAppearByTheirChances) {
  Random::Seed(11);
  const std::vector<LevelBlockInfo> specials = {{"A", 0.2f, {}}, {"B", 0.1f, {}}, {"X", 0.5f, {}}};
  const std::string plain(ClassicBlockId);
  int plainPieces = 0, withA = 0, withB = 0, withX = 0;
  const int draws = 5000;
  for (int i = 0; i < draws; ++i) {
    PieceInfo piece = Shape({0, 1, 5}, 4, plain);
    piece.PieceShape[1] = "B";  // a leftover special block is reset first
    piece.RandomDecideSpecialBlocksOnPiece(specials, plain);
    int specialCells = 0;
    for (const auto& cell : piece.PieceShape) {
      if (cell.empty() || cell == plain) continue;
      ++specialCells;
      withA += cell == "A";
      withB += cell == "B";
      withX += cell == "X";
    }
    // A piece carries at most one special block, and it replaces the block of a filled cell, so
    // the count of three cells never changes.
    ASSERT_LE(specialCells, 1);
    ASSERT_EQ(piece.FilledCellCount(), 3);
    plainPieces += specialCells == 0;
  }
  // "X" may not appear on pieces, so only A and B count: 0.3 in all, 0.7 plain.
  EXPECT_EQ(withX, 0);
  EXPECT_NEAR(plainPieces / static_cast<double>(draws), 0.7, 0.03);
  EXPECT_NEAR(withA / static_cast<double>(draws), 0.2, 0.03);
  EXPECT_NEAR(withB / static_cast<double>(draws), 0.1, 0.02);
}

TEST_F(GameInstanceDataSceneTest, ChancesAddingUpToMoreThanOneKeepTheAuthoredFirstChance) {
  // 0.8 + 0.5 leaves a last weight of -0.3: the walk deals A 0.8 and B the 0.2 left, never plain.
  Random::Seed(17);
  const std::vector<LevelBlockInfo> specials = {{"A", 0.8f, {}}, {"B", 0.5f, {}}};
  const std::string plain(ClassicBlockId);
  int withA = 0, withB = 0, plainPieces = 0;
  const int draws = 20000;
  for (int i = 0; i < draws; ++i) {
    PieceInfo piece = Shape({0, 1, 5}, 4, plain);
    piece.RandomDecideSpecialBlocksOnPiece(specials, plain);
    const auto a = std::count(piece.PieceShape.begin(), piece.PieceShape.end(), "A");
    const auto b = std::count(piece.PieceShape.begin(), piece.PieceShape.end(), "B");
    ASSERT_LE(a + b, 1);
    withA += static_cast<int>(a);
    withB += static_cast<int>(b);
    plainPieces += a + b == 0;
  }
  // The margins are tight enough to tell this from scaling the chances to a sum of 1, which would
  // give A about 0.62 and B about 0.38.
  EXPECT_NEAR(withA / static_cast<double>(draws), 0.8, 0.015);
  EXPECT_NEAR(withB / static_cast<double>(draws), 0.2, 0.015);
  EXPECT_EQ(plainPieces, 0);
}

// A chance of 1 leaves no weight for a plain piece, so a single draw is enough to prove the list
// reaches the piece. An empty list must give a piece without "A".
TEST_F(GameInstanceDataSceneTest, DrawnPiecesCarrySpecialBlocksWhenTheGameHasThem) {
  Random::Seed(3);
  const std::vector<LevelBlockInfo> always = {{"A", 1.0f, {}}};
  auto info = _pieces->GetRandomPieceShape("Default", &always);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(std::count(info->PieceShape.begin(), info->PieceShape.end(), "A"), 1);
  const std::vector<LevelBlockInfo> none;
  auto plain = _pieces->GetRandomPieceShape("Default", &none);
  EXPECT_EQ(std::count(plain->PieceShape.begin(), plain->PieceShape.end(), "A"), 0);
}

}  // namespace
