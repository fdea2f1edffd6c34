// The daily level tools and content: every shipped level group reads without a fault and every
// level is completed by the check bot; the bot itself refuses levels that cannot be won.
#include "tools/levels/DailyLevelContent.h"
#include "tools/levels/DailyLevelGenerator.h"

#include "content/ContentDefinitionLoader.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>


namespace {

// The fixture reads the shipped blocks and pieces and builds one LevelCheckBot from them, which
// the tests use at three depths: FormatProblem for a level's form, Check for playing a single
// level, and CheckFolder for a range of months on disk. Levels come from the shipped files, from
// small cases built by hand, or from DailyLevelGenerator, whose months must survive being written
// as text and parsed again. Block ids are looked up by name through IdNamed, so SetUp has to load
// the blocks before a test can build its levels.
class DailyLevelContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto blocks = ContentDefinitionLoader::LoadBlocksFile(Content() / "blocks.json");
    auto pieces = ContentDefinitionLoader::LoadPiecesFile(Content() / "pieces.json");
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use `_bot` and the
    // lists without checking them.
    ASSERT_TRUE(blocks.IsOk()) << blocks.Error;
    ASSERT_TRUE(pieces.IsOk()) << pieces.Error;
    _blocks = blocks.Value;
    _pieces = pieces.Value;
    _bot = std::make_unique<LevelCheckBot>(_blocks, _pieces);
  }
  static std::filesystem::path Content() { return std::filesystem::path(TESSERA_SOURCE_DIR) / "content"; }
  // The name must match exactly and must exist in blocks.json, since the callers use the result
  // unchecked.
  std::string IdNamed(const std::string& name) const {
    for (const auto& block : _blocks) {
      if (block->Name == name) return block->Id;
    }
    return "";
  }
  std::vector<std::shared_ptr<BlockSO>> _blocks;
  std::vector<std::shared_ptr<PieceSO>> _pieces;
  std::unique_ptr<LevelCheckBot> _bot;
};

TEST_F(DailyLevelContentTest, EveryShippedLevelIsCompletedByTheBot) {
  // One group per month from 2026-10 to 2027-12, one level per day, each read by the game's strict
  // reader and completed by the bot; each problem names its month and day.
  const std::vector<std::string> problems =
      DailyLevelContent::CheckFolder(Content() / "daily", *_bot, "2026-10", "2027-12");
  for (const std::string& problem : problems) ADD_FAILURE() << problem;
}

TEST_F(DailyLevelContentTest, EveryShippedMonthIsVaried) {
  // What a reviewer looks for in a month, kept true when the levels are made again: both target
  // kinds, all five collectables asked for, stones and collectables on the boards, the week's
  // difficulty on each day, and no board repeated on the next day.
  const char* const kinds[] = {"Star", "Gem", "Heart", "Leaf", "Drop"};
  // Zero-padded yyyy-MM strings sort in calendar order, so plain string comparison ends the loop:
  // "2026-12" is followed by "2027-01", which is greater.
  for (std::string month = "2026-10"; month <= "2027-12"; month = DailyLevelContent::NextMonth(month)) {
    SCOPED_TRACE(month);
    DailyLevelGroup group;
    ASSERT_TRUE(DailyLevelGroup::Parse(ReadFileText(Content() / "daily" / DailyLevelContent::FileNameOf(month)), group).Usable);
    int scoreDays = 0, stoneDays = 0, collectableDays = 0;
    std::set<std::string> asked;
    for (size_t i = 0; i < group.Levels.size(); ++i) {
      const Level& level = group.Levels[i];
      EXPECT_EQ(level.Difficulty, DailyLevelGenerator::DifficultyOf(level.Name)) << level.Name;
      if (level.GetTargetType() == LevelTargetType::Score) ++scoreDays;
      for (const LevelTarget& target : level.TargetsToCollect) asked.insert(target.CollectBlockId);
      bool stone = false, collectable = false;
      for (const std::string& tile : level.BlocksOnBoard) {
        // A stone has to be the whole tile, while a collectable may be anywhere in a stack of ids
        // joined by semicolons, so buried ones count too.
        stone = stone || tile == IdNamed("Stone");
        for (const char* kind : kinds) collectable = collectable || tile.find(IdNamed(kind)) != std::string::npos;
      }
      stoneDays += stone ? 1 : 0;
      collectableDays += collectable ? 1 : 0;
      if (i > 0) {
        EXPECT_NE(level.BlocksOnBoard, group.Levels[i - 1].BlocksOnBoard) << level.Name;
      }
    }
    const int days = static_cast<int>(group.Levels.size());
    // Integer division sets the margins: 31 days need 10 to 21 score days, 28 days need 9 to 19.
    // The upper limit keeps at least a third of the month for the other kind.
    EXPECT_GE(scoreDays, days / 3);
    EXPECT_LE(scoreDays, days - days / 3);
    for (const char* kind : kinds) {
      EXPECT_TRUE(asked.count(IdNamed(kind))) << kind;
    }
    EXPECT_GE(stoneDays, days / 3);
    EXPECT_GE(collectableDays, days / 3);
  }
}

TEST_F(DailyLevelContentTest, TheBotRefusesLevelsThatCannotBeWon) {
  struct Case {
    const char* Name;
    Level Subject;
    bool Completed;
  };
  Level easy("2027-03-01");  // a score of 100 on an empty board
  Level huge("2027-03-02");
  // A new Level already holds one score target. 100000 is the highest amount the format check
  // accepts, so it is play, not form, that rules this level out.
  huge.TargetsToCollect[0].AmountRequire = 100000;
  Level noDrops("2027-03-03");  // drops never come on pieces, and the board has none
  noDrops.TargetsToCollect = {LevelTarget{LevelTargetType::Block, IdNamed("Drop"), LevelEventType::Combo, 3}};
  // The chance entry keeps the level well formed, because a collection target without one is a
  // format problem of its own.
  noDrops.PossibleSpecialBlocks = {LevelBlockInfo{IdNamed("Drop"), 0.5f, {}}};
  Level stones("2027-03-04");  // a stone on every other tile: nothing bigger than one block ever clears
  for (int i = 0; i < 100; ++i) {
    // Row plus column being even gives a checkerboard: tiles 0 and 11 get a stone, tiles 1 and 10
    // stay free, 50 stones in all.
    if ((i / 10 + i % 10) % 2 == 0) stones.BlocksOnBoard[static_cast<size_t>(i)] = IdNamed("Stone");
  }
  stones.TargetsToCollect[0].AmountRequire = 2000;
  Level event("2027-03-05");
  event.TargetsToCollect = {LevelTarget{LevelTargetType::Event, "", LevelEventType::Combo, 1}};
  Level stars("2027-03-06");  // stars come on pieces
  stars.TargetsToCollect = {LevelTarget{LevelTargetType::Block, IdNamed("Star"), LevelEventType::Combo, 6}};
  stars.PossibleSpecialBlocks = {LevelBlockInfo{IdNamed("Star"), 0.3f, {}}};
  const Case cases[] = {{"easy score", easy, true},       {"score out of reach", huge, false},
                        {"drops with none to clear", noDrops, false}, {"a board of stones", stones, false},
                        {"an event target", event, false}, {"stars from pieces", stars, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LevelCheckBot::Result result = _bot->Check(c.Subject, 1, 2, 120);
    EXPECT_EQ(result.Completed, c.Completed) << result.Reason;
    if (!c.Completed) {
      EXPECT_FALSE(result.Reason.empty());
    }
  }
}

TEST_F(DailyLevelContentTest, AFailingLevelIsNamedByMonthAndDay) {
  TempDir folder;
  DailyLevelGroup group;
  group.Month = "2027-04";
  group.Levels.emplace_back("2027-04-01");
  group.Levels.emplace_back("2027-04-02");
  group.Levels[1].TargetsToCollect[0].AmountRequire = 100000;
  group.Levels.emplace_back("2027-04-09");
  WriteFileText(folder.Path() / DailyLevelContent::FileNameOf("2027-04"), DailyLevelContent::GroupText(group));
  // A group that does not read at all is named by its file, and its month counts as missing.
  WriteFileText(folder.Path() / DailyLevelContent::FileNameOf("2027-05"), "{\"Month\": 5}");
  const std::vector<std::string> problems = DailyLevelContent::CheckFolder(folder.Path(), *_bot, "2027-03", "2027-05");
  // Listed in the order CheckFolder must report them: faults found in the files first, then the
  // months without a usable group. 2027-05 therefore appears twice.
  const std::vector<std::string> expected = {
      "2027-04: 3 levels for 30 days",
      "2027-04 day 2 (2027-04-02): the bot cannot complete it",
      "2027-04 day 3 (2027-04-09): named for another day",
      "LevelGroup-Daily-2027-05.json: level group: Month: expected a string",
      "2027-03: no level group",
      "2027-05: no level group",
  };
  // Fatal, because the loop indexes `problems` by the length of `expected`.
  ASSERT_EQ(problems.size(), expected.size()) << ::testing::PrintToString(problems);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NE(problems[i].find(expected[i]), std::string::npos) << problems[i];
  }
}

TEST_F(DailyLevelContentTest, TheFormatCheckNamesWhatTheGameCouldNotPlay) {
  const std::string gem = IdNamed("Gem");
  // Gives a well-formed gem collection for amounts and chances in range, so a case can spoil one
  // thing and the message can be tied to it.
  auto collection = [&](int amount, float chance) {
    Level level("2027-03-01");
    level.TargetsToCollect = {LevelTarget{LevelTargetType::Block, gem, LevelEventType::Combo, amount}};
    level.PossibleSpecialBlocks = {LevelBlockInfo{gem, chance, {}}};
    return level;
  };
  Level twoScores("2027-03-01");
  twoScores.TargetsToCollect.push_back(twoScores.TargetsToCollect[0]);
  Level noChance = collection(5, 0.2f);
  noChance.PossibleSpecialBlocks.clear();
  Level plain = collection(5, 0.2f);
  plain.TargetsToCollect[0].CollectBlockId = IdNamed("Classic");
  // Target and chance change together; otherwise the missing chance entry would be a second fault.
  plain.PossibleSpecialBlocks[0].BlockId = IdNamed("Classic");
  Level unknownTile("2027-03-01");
  // Tile 42 is row 4, column 2, counting from 0. The first id in the stack is good, so the message
  // has to single out the second.
  unknownTile.BlocksOnBoard[42] = IdNamed("Classic") + ";not-a-block";
  Level wrongCells("2027-03-01");
  wrongCells.PieceSequence.emplace_back(*_pieces[0], IdNamed("Classic"));
  // Works as long as the first piece in pieces.json leaves cell 24 empty; if its shape filled that
  // cell, nothing would differ.
  wrongCells.PieceSequence[0].PieceShape[24] = IdNamed("Classic");
  Level bigScore("2027-03-01");
  bigScore.TargetsToCollect[0].AmountRequire = 100001;
  struct Case {
    const char* Name;
    Level Subject;
    const char* Problem;  // "" when well formed
  };
  // The well-formed collection sits on both upper limits, 1000 and 0.999, and two failing ones go
  // just past them, to 1001 and 1.
  const Case cases[] = {
      {"a score level", Level("2027-03-01"), ""},
      {"a collection level", collection(1000, 0.999f), ""},
      {"two score targets", twoScores, "exactly one target"},
      {"a score past the range", bigScore, "not 1..100000"},
      {"a collection past the range", collection(1001, 0.2f), "AmountRequire is not 1..1000"},
      {"a chance of 1", collection(5, 1.0f), "not 0.001..0.999"},
      {"no chance for the kind", noChance, "no special-block chance"},
      {"a kind that is not collectable", plain, "not a collectable block kind"},
      {"an unknown block in a stack", unknownTile, "BlocksOnBoard[42]: unknown block \"not-a-block\""},
      {"a piece whose cells differ from its shape", wrongCells, "PieceSequence[0]: cells differ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string problem = _bot->FormatProblem(c.Subject);
    // Well-formed cases need an exact comparison, as searching for an empty text succeeds in any
    // message.
    if (std::string(c.Problem).empty()) {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_NE(problem.find(c.Problem), std::string::npos) << problem;
    }
  }
}

TEST_F(DailyLevelContentTest, DifficultyRisesThroughTheWeekAndEasesOnMondays) {
  // 2026-10-05 is a Monday.
  const int expected[] = {1, 2, 3, 4, 5, 6, 7, 1};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(DailyLevelGenerator::DifficultyOf(fmt::format("2026-10-{:02d}", 5 + i)), expected[i]) << i;
  }
}

TEST_F(DailyLevelContentTest, AGeneratedMonthIsWholeReadableMirroredAndRepeatable) {
  DailyLevelGenerator generator(*_bot, _blocks, _pieces);
  const DailyLevelGroup group = generator.GenerateMonth("2027-02", 5);
  ASSERT_EQ(group.Levels.size(), 28u);
  // The game's strict reader takes the written text back unchanged, and a seed repeats it.
  const std::string text = DailyLevelContent::GroupText(group);
  DailyLevelGroup read;
  const DailyLevelGroup::ParseResult result = DailyLevelGroup::Parse(text, read);
  ASSERT_TRUE(result.Usable);
  EXPECT_TRUE(result.Errors.empty()) << ::testing::PrintToString(result.Errors);
  // Comparing texts covers whatever GroupText writes, without listing the fields of a level here.
  EXPECT_EQ(DailyLevelContent::GroupText(read), text);
  // The same generator runs again, so the first month must leave nothing behind in it that alters
  // the second.
  EXPECT_EQ(DailyLevelContent::GroupText(generator.GenerateMonth("2027-02", 5)), text);
  EXPECT_NE(DailyLevelContent::GroupText(generator.GenerateMonth("2027-02", 6)), text);

  int scoreLevels = 0, collectionLevels = 0;
  for (size_t i = 0; i < group.Levels.size(); ++i) {
    const Level& level = group.Levels[i];
    SCOPED_TRACE(level.Name);
    EXPECT_EQ(level.Name, fmt::format("2027-02-{:02d}", i + 1));
    EXPECT_EQ(level.Difficulty, DailyLevelGenerator::DifficultyOf(level.Name));
    EXPECT_EQ(_bot->FormatProblem(level), "");
    (level.GetTargetType() == LevelTargetType::Score ? scoreLevels : collectionLevels) += 1;
    EXPECT_GE(level.PieceSequence.size(), 2u);
    int filled = 0;
    for (int tile = 0; tile < 100; ++tile) {
      filled += level.BlocksOnBoard[static_cast<size_t>(tile)].empty() ? 0 : 1;
      // Keeps the row and flips the column: tile 42 gives 40 + 9 - 2 = 47.
      const int mirror = tile / 10 * 10 + 9 - tile % 10;
      EXPECT_EQ(level.BlocksOnBoard[static_cast<size_t>(tile)], level.BlocksOnBoard[static_cast<size_t>(mirror)]) << tile;
    }
    // An empty board would pass the mirror check, so at least one tile has to be filled.
    EXPECT_GT(filled, 0);
  }
  // These minimums take 20 of the 28 days and leave the generator free over the other 8.
  EXPECT_GE(scoreLevels, 10);
  EXPECT_GE(collectionLevels, 10);
}

}  // namespace
