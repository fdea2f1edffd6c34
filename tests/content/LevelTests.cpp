/*
 * Checks a level as a plain value: what a new one holds, what its target queries answer, and how
 * it is copied, cleared, written as JSON and read back. Parsing fills a level passed in by the
 * caller and returns an error text, where an empty text means success. Much here rests on the
 * difference between a level built for a day, which starts with a score target, and one parsed
 * from sparse JSON, which has no targets.
 */
#include "content/Level.h"

#include <gtest/gtest.h>

namespace {

LevelTarget Target(LevelTargetType type, int require, const std::string& block = "") {
  LevelTarget target;
  target.Type = type;
  target.AmountRequire = require;
  target.CollectBlockId = block;
  return target;
}

TEST(LevelTest, NewLevelForADay) {
  Level level("2026-12-23");
  EXPECT_EQ(level.Name, "2026-12-23");
  // 100 empty texts: an empty board still has a full list of tiles, so code can index it without
  // checking its size.
  EXPECT_EQ(level.BlocksOnBoard, std::vector<std::string>(100));
  EXPECT_EQ(level.Difficulty, 1);
  EXPECT_EQ(level.PieceShapeProbabilityPresetName, "Default");
  ASSERT_EQ(level.TargetsToCollect.size(), 1u);
  EXPECT_EQ(level.GetTargetScore(), 100);
  EXPECT_EQ(level.GetTargetType(), LevelTargetType::Score);
}

// A target with a required amount of 0 counts as absent. In the second case the score target comes
// first but needs 0, so the block target decides the type. In the third both count: the type comes
// from the first in the list, while the score of 900 is found behind it.
TEST(LevelTest, TargetQueriesSkipTargetsNeedingNothing) {
  struct Case {
    const char* Name;
    std::vector<LevelTarget> Targets;
    int Score;
    LevelTargetType Type;
  };
  const std::vector<Case> cases = {
      {"no targets", {}, 0, LevelTargetType::Score},
      {"score of 0 is no score target", {Target(LevelTargetType::Score, 0), Target(LevelTargetType::Block, 5, "A")}, 0,
       LevelTargetType::Block},
      {"blocks then score", {Target(LevelTargetType::Block, 3, "A"), Target(LevelTargetType::Score, 900)}, 900,
       LevelTargetType::Block},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Level level;
    level.TargetsToCollect = c.Targets;
    EXPECT_EQ(level.GetTargetScore(), c.Score);
    EXPECT_EQ(level.GetTargetType(), c.Type);
  }
}

TEST(LevelTest, CloneClearAndJsonRoundTrip) {
  Level level("2026-12-01");
  level.BlocksOnBoard[10] = "A;B";
  level.Difficulty = 3;
  // One special block with a nested derived one, so that the round trip covers both depths. 0.25
  // and 0.5 have exact binary forms and come back unchanged.
  level.PossibleSpecialBlocks = {{"A", 0.25f, {{"B", 0.5f}}}};
  PieceInfo piece;
  piece.PieceShapeId = 4;
  piece.PieceShape[0] = piece.PieceShape[1] = "A";
  level.PieceSequence = {piece};

  Level copy = level.Clone("2026-12-02");
  EXPECT_EQ(copy.Name, "2026-12-02");
  EXPECT_EQ(copy.BlocksOnBoard, level.BlocksOnBoard);
  EXPECT_EQ(copy.PieceSequence, level.PieceSequence);

  Level back;
  ASSERT_EQ(Level::Parse(level.ToJson().dump(), back), "");
  // Comparing the JSON of both levels covers whatever is written, but a field that ToJson leaves
  // out would go unnoticed here.
  EXPECT_EQ(back.ToJson(), level.ToJson());

  // Clearing keeps the name and goes back to difficulty 1 and an empty board of 100 tiles. Unlike
  // a new level for a day, it ends with no targets at all.
  copy.ClearData();
  EXPECT_EQ(copy.Name, "2026-12-02");
  EXPECT_EQ(copy.Difficulty, 1);
  EXPECT_TRUE(copy.TargetsToCollect.empty());
  EXPECT_TRUE(copy.PieceSequence.empty());
  EXPECT_EQ(copy.BlocksOnBoard, std::vector<std::string>(100));
}

TEST(LevelTest, MissingKeysKeepDefaultsAndBadOnesAreNamed) {
  Level level;
  ASSERT_EQ(Level::Parse("{\"Name\": \"2026-01-01\"}", level), "");
  EXPECT_EQ(level.BlocksOnBoard.size(), 100u);
  EXPECT_TRUE(level.TargetsToCollect.empty());
  // Errors name the path down to the faulty value, with indices from 0, and then what was found
  // there. A fault in the root has no path, so the message starts directly with what was expected.
  EXPECT_EQ(Level::Parse("[1, 2]", level), "expected an object, got an array");
  EXPECT_EQ(Level::Parse("{\"TargetsToCollect\": [{\"Type\": 1, \"AmountRequire\": 2.5}]}", level),
            "TargetsToCollect[0].AmountRequire: expected an integer, got 2.5");
  EXPECT_EQ(Level::Parse("{\"PieceSequence\": {}}", level), "PieceSequence: expected an array, got an object");
  EXPECT_EQ(Level::Parse("{\"PossibleSpecialBlocks\": [{\"DeriveList\": [{\"Probability\": \"x\"}]}]}", level),
            "PossibleSpecialBlocks[0].DeriveList[0].Probability: expected a number, got \"x\"");
}

}  // namespace
