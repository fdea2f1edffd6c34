/*
 * Checks how classic mode's stored game and statistics are created, imported from older preference
 * records, saved and read back. Each test starts from an empty temporary folder and a fixed clock,
 * puts older records or damaged data in place, calls the manager's static functions and then reads
 * the result through its getters, the captured log or the file itself. The manager, clock,
 * preferences and fault injector are reached through static calls, so set-up has to come before
 * Initialize and shared settings are put back afterwards. Several tests start twice, because what
 * a start does depends on what the previous one left on disk.
 */
#include "classic/ClassicDataManager.h"
#include "content/BlockTypes.h"
#include "content/RemoteAssetManager.h"
#include "runtime/AtomicFile.h"
#include "runtime/Clock.h"
#include "runtime/Log.h"
#include "runtime/PreferenceStore.h"
#include "runtime/SaveFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {
// Cells are flat indices into PieceShape and are not range-checked here, so each must lie inside
// that array. Read five to a row, {0, 5, 10, 11} is a column of three with one more cell beside
// its foot.
std::shared_ptr<PieceSO> MakePiece(int id, std::vector<int> cells) {
  auto piece = std::make_shared<PieceSO>();
  piece->PieceID = id;
  for (int cell : cells) piece->PieceShape[cell] = true;
  return piece;
}

// Fresh data folder, a set clock and a registry with pieces 3 (a pair), 7 (an L) and 9 (one cell).
class ClassicDataManagerTest : public RuntimeTest {
 protected:
  // The folder, clock and version must be set before a test creates a game, since they decide
  // where the file goes and what StartTime and StartApplicationVersion hold. The registry is
  // needed because the import looks up older piece ids there; an id other than 3, 7 or 9 counts as
  // having no definition.
  void SetUp() override {
    RuntimeTest::SetUp();
    SaveFile::SetBaseFolder(_dir.Path());
    Clock::Set(*Clock::FromFields(2026, 4, 15, 10, 0, 0));
    ClassicDataManager::SetApplicationVersion("2.1.0");
    auto* registry = Root().CreateChild("Registry")->AddComponent<RemoteAssetManager>();
    registry->RegisterPieceSO(MakePiece(3, {0, 1}));
    registry->RegisterPieceSO(MakePiece(7, {0, 5, 10, 11}));
    registry->RegisterPieceSO(MakePiece(9, {0}));
  }
  // The clock and the version are static and would otherwise carry over into the next test.
  void TearDown() override {
    RuntimeTest::TearDown();
    Clock::Reset();
    ClassicDataManager::SetApplicationVersion("");
  }

  // The text is stored as given, so tests can also plant malformed JSON. A failed ASSERT leaves
  // only this helper, not the test that called it.
  static void Store(std::string_view key, const std::string& text) {
    ASSERT_TRUE(PreferenceStore::SetString(key, text).IsOk());
  }
  // The path on disk, spelled out by hand for filesystem checks and for comparing with the fault
  // injector's target. SaveFile calls take the manager's own path instead.
  std::filesystem::path SaveFilePath() const { return _dir.Path() / "Classic" / "Classic.sav"; }

  // An older install: a classic 10x10 game beside an 8x8 one, its score, its flags and "firstRun".
  static void StoreOlderInstall() {
    // The mode 0 game comes first and differs in its blocks, pieces and chances, so an import that
    // simply took the first entry would be caught. In the mode 1 game, blocksModeIndex lists the
    // filled cells as flat indices from 0 to 99, and a piece id of -1 stands for an empty slot.
    Store("DataInGame", R"({"jsonGameMode":"x","dataGameModes":[
        {"dataGameMode":0,"blocksModeIndex":[1,2,3],"piecesId":[9,9,9],"stackPieceId":9,"continueChances":5},
        {"dataGameMode":1,"blocksModeIndex":[0,5,99],"piecesId":[3,-1,7],"stackPieceId":-1,
         "continueChances":2,"currentScore":40,"bombDetails":[]}]})");
    // Each dated best falls in the same day, week, month or year as the fixed clock, 2026-04-15.
    // The five values all differ, so a mix-up between periods would show.
    Store("classicScore", R"({"CurrentScoreInGame":40,"ComboCountInGame":1,"LineClearCountInGame":4,
        "PiecePlaceCountInGame":12,"BestScoreToday":40,"BestScoreTodayUpdateTime":"2026-04-15 09:00:00",
        "BestScoreInWeek":70,"BestScoreInWeekUpdateTime":"2026-04-13 09:00:00",
        "BestScoreInMonth":90,"BestScoreInMonthUpdateTime":"2026-04-02 09:00:00",
        "BestScoreInYear":300,"BestScoreInYearUpdateTime":"2026-01-20 09:00:00",
        "BestScoreEver":800,"BestScoreEverUpdateTime":"2024-07-01 18:30:00",
        "TotalClassicModeScore":5000,"GameOverProcess":false,"gameMode":1})");
    // These flags arrive inverted: a false here becomes a record marked as broken after the
    // import, as with today and year.
    Store("textAnimePlayable", R"({"TodayAnimePlayable":false,"WeekAnimePlayable":true,"MonthAnimePlayable":true,
        "YearAnimePlayable":false,"EverAnimePlayable":true})");
    // With this key present the import sets TutorialIndex to -1; without it the index stays at 0.
    Store("firstRun", "1");
  }

  TempDir _dir;
};

// Builds the saved form of a shape, one string per cell with the classic block id where filled, to
// compare with what the import makes of the registry's true/false cells.
std::vector<std::string> ClassicCells(std::vector<int> cells) {
  std::vector<std::string> shape(ShapeCellCount);
  for (int cell : cells) shape[cell] = std::string(ClassicBlockId);
  return shape;
}
}  // namespace

TEST_F(ClassicDataManagerTest, FirstStartCreatesTheFileOnceWithFreshRecords) {
  {
    // This capture ends with the block, so the second start below is judged on its own log
    // messages.
    LogCapture log;
    ClassicDataManager::Initialize();
    EXPECT_TRUE(log.Contains("Create classic data folder"));
    EXPECT_TRUE(log.Contains("Create classic data file"));
    EXPECT_FALSE(log.Contains("Update the tutorial index to be completed"));
  }
  EXPECT_TRUE(std::filesystem::exists(SaveFilePath()));
  std::optional<ClassicGameStatistics> statistics = ClassicDataManager::GetStatistics();
  ASSERT_TRUE(statistics.has_value());
  EXPECT_EQ(*statistics, ClassicGameStatistics{});

  std::optional<GameInstanceData> game = ClassicDataManager::GetGameInstance();
  ASSERT_TRUE(game.has_value());
  EXPECT_EQ(game->StartApplicationVersion, "2.1.0");
  EXPECT_EQ(game->StartTime, "2026-04-15 10:00:00");
  EXPECT_EQ(game->PieceShapeProbabilityPresetName, std::optional<std::string>("Default"));
  EXPECT_EQ(game->ReviveChances, -1);
  EXPECT_EQ(game->BlocksOnBoard, std::vector<std::string>(100));

  // A second start leaves everything alone, even with older records present now.
  StoreOlderInstall();
  // The whole file text is compared, so even a rewrite with different details would fail. The
  // older records were stored after the first start and must have no effect now.
  const std::string before = ReadFileText(SaveFilePath());
  LogCapture log;
  ClassicDataManager::Initialize();
  EXPECT_TRUE(log.Contains("Classic data folder already exist, no need to update"));
  EXPECT_EQ(ReadFileText(SaveFilePath()), before);
}

TEST_F(ClassicDataManagerTest, AFirstStartWritesTheFileOnceWithOrWithoutOlderRecords) {
  for (bool older : {false, true}) {
    SCOPED_TRACE(older ? "older install" : "fresh install");
    // The folder from the first pass is still there, so deleting the file is what makes Initialize
    // create it again in this pass.
    if (older) {
      StoreOlderInstall();
      ASSERT_TRUE(SaveFile::DeleteFile(ClassicDataManager::SaveFilePath()).IsOk());
    }
    int writes = 0;
    // Counts the renames onto the save file, each one being a finished write. Returning 0 lets the
    // step go ahead.
    AtomicFile::SetFaultInjector([&](AtomicFileStep step, const std::filesystem::path& target) {
      if (step == AtomicFileStep::Rename && target == SaveFilePath()) ++writes;
      return 0;
    });
    ClassicDataManager::Initialize();
    // The injector holds references to this pass's locals and must be removed before they go out
    // of scope.
    AtomicFile::SetFaultInjector(nullptr);
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(ClassicDataManager::GetGameInstance().has_value());
    EXPECT_TRUE(ClassicDataManager::GetStatistics().has_value());
  }
}

TEST_F(ClassicDataManagerTest, ImportsTheOlderClassicGameScoresAndFlags) {
  StoreOlderInstall();
  LogCapture log;
  ClassicDataManager::Initialize();
  EXPECT_TRUE(log.Contains("DataInGame"));
  EXPECT_TRUE(log.Contains("classicScore"));
  EXPECT_TRUE(log.Contains("textAnimePlayable"));
  EXPECT_TRUE(log.Contains("Update the tutorial index to be completed"));

  std::optional<GameInstanceData> game = ClassicDataManager::GetGameInstance();
  ASSERT_TRUE(game.has_value());
  std::vector<std::string> board(100);
  for (int index : {0, 5, 99}) board[index] = std::string(ClassicBlockId);
  EXPECT_EQ(game->BlocksOnBoard, board);  // the 8x8 game's blocks are not taken
  // The panel keeps its slots: ids 3, -1, 7 give a piece, a gap and a piece, not two pieces moved
  // together.
  ASSERT_EQ(game->PiecesOnPanel.size(), 3u);
  ASSERT_TRUE(game->PiecesOnPanel[0].has_value());
  EXPECT_EQ(game->PiecesOnPanel[0]->PieceShapeId, 3);
  EXPECT_EQ(game->PiecesOnPanel[0]->PieceShape, ClassicCells({0, 1}));
  EXPECT_FALSE(game->PiecesOnPanel[1].has_value());
  ASSERT_TRUE(game->PiecesOnPanel[2].has_value());
  EXPECT_EQ(game->PiecesOnPanel[2]->PieceShapeId, 7);
  EXPECT_EQ(game->PiecesOnPanel[2]->PieceShape, ClassicCells({0, 5, 10, 11}));
  EXPECT_FALSE(game->PieceInStack.has_value());
  EXPECT_EQ(game->ReviveChances, 2);
  EXPECT_EQ(game->Score, 40);
  // Combo, line and piece counts exist only in classicScore, so these values show that the two
  // older records were merged into one game.
  EXPECT_EQ(game->ComboCount, 1);
  EXPECT_EQ(game->LineClearCount, 4);
  EXPECT_EQ(game->PiecePlaceCount, 12);

  std::optional<ClassicGameStatistics> statistics = ClassicDataManager::GetStatistics();
  ASSERT_TRUE(statistics.has_value());
  struct Expected {
    ScoreRecordType Type;
    int Value;
    const char* Time;
    bool Broken;
  };
  for (const Expected& e : std::vector<Expected>{
           {ScoreRecordType::BEST_TODAY, 40, "2026-04-15 09:00:00", true},
           {ScoreRecordType::BEST_WEEK, 70, "2026-04-13 09:00:00", false},
           {ScoreRecordType::BEST_MONTH, 90, "2026-04-02 09:00:00", false},
           {ScoreRecordType::BEST_YEAR, 300, "2026-01-20 09:00:00", true},
           {ScoreRecordType::BEST_EVER, 800, "2024-07-01 18:30:00", false},
       }) {
    EXPECT_EQ(statistics->Record(e.Type), (ClassicPeroidRecord{e.Value, std::string(e.Time), e.Broken}))
        << ScoreRecordTypeName(e.Type);
  }
  EXPECT_EQ(statistics->ScoreAccumulation, 5000);
  EXPECT_EQ(statistics->TutorialIndex, -1);
  // The older records are read, never written or deleted.
  EXPECT_TRUE(PreferenceStore::HasKey("DataInGame"));
  EXPECT_TRUE(PreferenceStore::HasKey("firstRun"));
}

// Cell indices -1 and 100 lie outside the board and are dropped, leaving 42. Id 55 is not
// registered, so its slot stays empty and an error is logged; -3 leaves an empty slot too. Zero
// continue chances must stay 0 and not turn into the -1 of a fresh game.
TEST_F(ClassicDataManagerTest, ImportsAStackPieceAndSkipsPiecesWithoutDefinition) {
  Store("DataInGame", R"({"dataGameModes":[{"dataGameMode":1,"blocksModeIndex":[-1,100,42],
      "piecesId":[55,9,-3],"stackPieceId":7,"continueChances":0}]})");
  LogCapture log;
  ClassicDataManager::Initialize();
  std::optional<GameInstanceData> game = ClassicDataManager::GetGameInstance();
  ASSERT_TRUE(game.has_value());
  EXPECT_FALSE(game->PiecesOnPanel[0].has_value());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Older piece id 55 has no current definition"));
  ASSERT_TRUE(game->PiecesOnPanel[1].has_value());
  EXPECT_EQ(game->PiecesOnPanel[1]->PieceShape, ClassicCells({0}));
  EXPECT_FALSE(game->PiecesOnPanel[2].has_value());
  ASSERT_TRUE(game->PieceInStack.has_value());
  EXPECT_EQ(game->PieceInStack->PieceShapeId, 7);
  std::vector<std::string> board(100);
  board[42] = std::string(ClassicBlockId);
  EXPECT_EQ(game->BlocksOnBoard, board);
  EXPECT_EQ(game->ReviveChances, 0);
  // No classicScore: the game keeps its own counters, the statistics stay fresh.
  EXPECT_EQ(game->Score, 0);
  EXPECT_EQ(ClassicDataManager::GetStatistics(), std::optional<ClassicGameStatistics>(ClassicGameStatistics{}));
}

// Three kinds of damage with different reach: broken JSON loses the whole game record, a wrongly
// typed flag loses the flags record, and a date in the wrong format loses only that date.
TEST_F(ClassicDataManagerTest, UnreadableOlderRecordsAreLoggedAndSkipped) {
  Store("DataInGame", "{not json");
  Store("classicScore", R"({"CurrentScoreInGame":15,"BestScoreToday":15,"BestScoreTodayUpdateTime":"15/04/2026",
      "BestScoreEver":60,"BestScoreEverUpdateTime":"2025-12-01 08:00:00","TotalClassicModeScore":99})");
  Store("textAnimePlayable", R"({"TodayAnimePlayable":"yes"})");
  LogCapture log;
  ClassicDataManager::Initialize();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"DataInGame\" cannot be read"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"textAnimePlayable\" cannot be read"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "15/04/2026"));

  std::optional<GameInstanceData> game = ClassicDataManager::GetGameInstance();
  ASSERT_TRUE(game.has_value());
  // DataInGame was unreadable, so this score can only have come from classicScore.
  EXPECT_EQ(game->Score, 15);
  std::optional<ClassicGameStatistics> statistics = ClassicDataManager::GetStatistics();
  ASSERT_TRUE(statistics.has_value());
  // The value 15 survives without its time, and the broken mark keeps its default because the
  // flags could not be read.
  EXPECT_EQ(statistics->Record(ScoreRecordType::BEST_TODAY), (ClassicPeroidRecord{15, std::nullopt, false}));
  EXPECT_EQ(statistics->GetRecord(ScoreRecordType::BEST_EVER), 60);
  EXPECT_EQ(statistics->ScoreAccumulation, 99);
  EXPECT_EQ(statistics->TutorialIndex, 0);
}

TEST_F(ClassicDataManagerTest, FolderWithoutFileRecreatesAndImportsAgain) {
  StoreOlderInstall();
  ClassicDataManager::Initialize();
  ClassicGameStatistics changed = *ClassicDataManager::GetStatistics();
  // A value the older records do not hold: reading 800 again at the end proves a new import, not a
  // leftover.
  changed.Record(ScoreRecordType::BEST_EVER).RecordValue = 5;
  ClassicDataManager::SaveStatistics(changed);
  ASSERT_TRUE(SaveFile::DeleteFile(ClassicDataManager::SaveFilePath()).IsOk());

  LogCapture log;
  ClassicDataManager::Initialize();
  EXPECT_FALSE(log.Contains("Create classic data folder"));
  EXPECT_TRUE(log.Contains("Create classic data file"));
  std::optional<ClassicGameStatistics> statistics = ClassicDataManager::GetStatistics();
  ASSERT_TRUE(statistics.has_value());
  EXPECT_EQ(statistics->GetRecord(ScoreRecordType::BEST_EVER), 800);
  ASSERT_TRUE(ClassicDataManager::GetGameInstance().has_value());
  EXPECT_EQ(ClassicDataManager::GetGameInstance()->Score, 40);
}

TEST_F(ClassicDataManagerTest, GameAndStatisticsRoundTripThroughTheFile) {
  // Initialize is not called in this test, so there is no file yet and both getters return
  // nothing.
  EXPECT_FALSE(ClassicDataManager::GetGameInstance().has_value());
  EXPECT_FALSE(ClassicDataManager::GetStatistics().has_value());

  GameInstanceData game = ClassicDataManager::CreateGameInstance();
  // Creating a game also saves it, as it can be read back without a separate save.
  EXPECT_EQ(ClassicDataManager::GetGameInstance(), std::optional<GameInstanceData>(game));
  game.Score = 321;
  game.PieceInStack = *ClassicDataManager::CreatePieceInfo(3);
  ClassicDataManager::SaveGameInstance(game);
  EXPECT_EQ(ClassicDataManager::GetGameInstance(), std::optional<GameInstanceData>(game));

  ClassicDataManager::DeleteGameInstance();
  EXPECT_FALSE(ClassicDataManager::GetGameInstance().has_value());
  // Deleting empties the stored game but leaves its key in the file, so the key's presence does
  // not mean there is a game.
  EXPECT_TRUE(SaveFile::KeyExists(ClassicDataManager::GameInstanceKey, ClassicDataManager::SaveFilePath()));

  LogCapture log;
  // Saving null is refused with an error; the check at the end shows that no statistics came into
  // being.
  ClassicDataManager::SaveStatistics(nullptr);
  ClassicDataManager::SaveGameInstance(nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Can not save null to classic game statistics"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Game instance data is null"));
  EXPECT_FALSE(ClassicDataManager::GetStatistics().has_value());
}

TEST_F(ClassicDataManagerTest, DamagedRecordsReadAsNothingAndAreLogged) {
  // Both records are valid JSON with the wrong type inside, written past the manager, so the
  // failure comes when the fields are converted.
  ASSERT_TRUE(SaveFile::SaveJson("GameStatistics", {{"PeriodRecords", 3}}, ClassicDataManager::SaveFilePath()).IsOk());
  ASSERT_TRUE(SaveFile::SaveJson("GameInstance", {{"Score", "lots"}}, ClassicDataManager::SaveFilePath()).IsOk());
  LogCapture log;
  EXPECT_FALSE(ClassicDataManager::GetStatistics().has_value());
  EXPECT_FALSE(ClassicDataManager::GetGameInstance().has_value());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Classic game statistics cannot be read"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Classic game instance cannot be read"));

  // The damaged records are kept aside, so the fresh ones the game writes next lose nothing.
  ClassicDataManager::SaveStatistics(ClassicGameStatistics{});
  // Only the statistics were replaced, so the damaged game still reads as nothing.
  EXPECT_FALSE(ClassicDataManager::GetGameInstance().has_value());
  const std::string file = ClassicDataManager::SaveFilePath();
  EXPECT_EQ(SaveFile::LoadJson("GameStatistics.unreadable", file).Value, (nlohmann::json{{"PeriodRecords", 3}}));
  EXPECT_EQ(SaveFile::LoadJson("GameInstance.unreadable", file).Value, (nlohmann::json{{"Score", "lots"}}));
  EXPECT_TRUE(ClassicDataManager::GetStatistics().has_value());
}

TEST_F(ClassicDataManagerTest, TheImportIsOneCommitSoAFailedStartImportsEverythingNextTime) {
  StoreOlderInstall();
  // The first start's writes fail at the rename: nothing may count as imported.
  int renames = 0;
  // Only the rename onto Classic.sav fails; other files and earlier steps pass. An error at that
  // step leaves no save file behind, as on a disk that fails at the last moment.
  AtomicFile::SetFaultInjector([&](AtomicFileStep step, const std::filesystem::path& target) {
    if (step != AtomicFileStep::Rename || target.filename() != "Classic.sav") return 0;
    ++renames;
    return EIO;
  });
  {
    LogCapture log;
    ClassicDataManager::Initialize();
  }
  AtomicFile::SetFaultInjector(nullptr);
  EXPECT_EQ(renames, 1) << "the game, the statistics and the marker go to disk in one write";
  EXPECT_FALSE(std::filesystem::exists(SaveFilePath()));

  // The same older records are still in the preferences, so this start can import the full set:
  // the best of 800, the total of 5000, the finished tutorial and the game's score of 40.
  ClassicDataManager::Initialize();
  std::optional<ClassicGameStatistics> statistics = ClassicDataManager::GetStatistics();
  ASSERT_TRUE(statistics.has_value());
  EXPECT_EQ(statistics->GetRecord(ScoreRecordType::BEST_EVER), 800);
  EXPECT_EQ(statistics->ScoreAccumulation, 5000);
  EXPECT_EQ(statistics->TutorialIndex, -1);
  ASSERT_TRUE(ClassicDataManager::GetGameInstance().has_value());
  EXPECT_EQ(ClassicDataManager::GetGameInstance()->Score, 40);
  // The marker is stored in the same file as the data, so it cannot be present after a write that
  // failed.
  EXPECT_TRUE(SaveFile::KeyExists(ClassicDataManager::ImportDoneKey, ClassicDataManager::SaveFilePath()));
}
