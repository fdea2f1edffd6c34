// Daily storage: the month files and their counters, trophies, the month listing, records read
// back (dead ones as absent), and what happens to a month file that cannot be read.
#include "daily/DailyDataManager.h"
#include "runtime/Log.h"
#include "runtime/SaveFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Level ids run from 1 and are zero-padded, so Group("2026-10", 30) yields "2026-10-01" to
// "2026-10-30", the same form as the day keys the records are saved under.
DailyLevelGroup Group(const std::string& month, int levels) {
  DailyLevelGroup group;
  group.Month = month;
  for (int day = 1; day <= levels; ++day) group.Levels.emplace_back(fmt::format("{}-{:02d}", month, day));
  return group;
}

// A day's game from a score level of 100; `complete` reaches the target.
GameInstanceData Game(const std::string& day, bool complete) {
  // The target is 100, so a single AddScore(100) lands exactly on it; without that call the game
  // stays at its starting score and counts as incomplete.
  Level level(day);
  GameInstanceData game(level);
  if (complete) game.AddScore(100);
  return game;
}

// A position no offered piece fits: only two tiles side by side are free and both panel pieces
// are two blocks tall.
void MakeDead(GameInstanceData& game) {
  // Every cell is filled first, then cells 0 and 1 are cleared, which are neighbours in the top
  // row. The piece's cells 0 and 5 lie one above the other because a shape row is five cells wide,
  // so no vertical pair of free cells exists for it. The third panel slot is left empty and offers
  // no way out.
  game.BlocksOnBoard.assign(100, "A");
  game.BlocksOnBoard[0] = game.BlocksOnBoard[1] = "";
  PieceInfo tall;
  tall.PieceShapeId = 2;
  tall.PieceShape[0] = tall.PieceShape[5] = "A";
  game.PiecesOnPanel = {tall, tall, std::nullopt};
}

class DailyDataManagerTest : public RuntimeTest {
 protected:
  fs::path Base() const { return SaveFile::BaseFolder(); }
  // Builds the on-disk path by hand instead of asking the manager, so "2026-10" must really end up
  // in Daily/Daily-2026-10 plus the save extension. The manager's own path has neither the base
  // folder nor the extension.
  fs::path MonthFile(const std::string& month) const {
    return Base() / "Daily" / ("Daily-" + month + std::string(SaveFile::Extension()));
  }
  // A month file for `levels` levels with the first `completed` days complete.
  void MakeMonth(const std::string& month, int levels, int completed) {
    // The file is made first because its level count comes from the group; the records saved
    // afterwards only add days to it. `completed` must not exceed `levels`.
    DailyDataManager::CreateAndInitializeMonthFile(Group(month, levels));
    for (int day = 1; day <= completed; ++day) {
      const std::string key = fmt::format("{}-{:02d}", month, day);
      DailyDataManager::SaveGameInstance(key, Game(key, true));
    }
    // Refreshed last, so the index is worked out with all the completed days already stored.
    DailyDataManager::RefreshMonthIndexData(month);
  }
};

TEST_F(DailyDataManagerTest, TrophiesFollowTheCompletedDays) {
  struct Case {
    int Completed;
    DailyTrophyType Trophy;
  };
  // The values sit on both sides of each step: 2 and 3 for bronze, 9 and 10 for silver, 23 and 24
  // for gold, all with 28 levels.
  const Case cases[] = {{2, DailyTrophyType::None},    {3, DailyTrophyType::Bronze},  {9, DailyTrophyType::Bronze},
                        {10, DailyTrophyType::Silver}, {23, DailyTrophyType::Silver}, {24, DailyTrophyType::Gold}};
  // The cases use January to June 2026, and the listing leaves out months that have not begun, so
  // the clock stands at the end of the year.
  Clock::Set(At(2026, 12, 31, 12));
  int monthNumber = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Completed);
    // The counter moves on here, so the first case writes "2026-01" and leaves monthNumber at 2;
    // the lookup below therefore subtracts 1.
    const std::string month = fmt::format("2026-{:02d}", monthNumber++);
    // At most 24 of the 28 days are complete, which leaves day 28 free for an incomplete record
    // that replaces none of them.
    MakeMonth(month, 28, c.Completed);
    // An incomplete day does not count.
    DailyDataManager::SaveGameInstance(month + "-28", Game(month + "-28", false));
    // A second refresh makes the count run again with the incomplete record in the file.
    DailyDataManager::RefreshMonthIndexData(month);
    EXPECT_EQ(DailyDataManager::GetMonthCompletedLevelCount(month), c.Completed);
    EXPECT_EQ(DailyDataManager::GetTrophyType(28, c.Completed), c.Trophy);
    EXPECT_EQ(DailyDataManager::ListDisplayableTrophies()[2026][monthNumber - 1], c.Trophy);
  }
}

TEST_F(DailyDataManagerTest, TheMonthListing) {
  using Listing = std::map<int, std::map<int, DailyTrophyType>>;
  // One file in 2023 brings in the whole of that past year, with None for the eleven months
  // without a file. In the current year, 2024, only months that have a file are expected.
  std::map<int, DailyTrophyType> all2023;
  for (int m = 1; m <= 12; ++m) all2023[m] = DailyTrophyType::None;
  std::map<int, DailyTrophyType> november2023 = all2023;
  november2023[11] = DailyTrophyType::Bronze;
  struct Case {
    const char* Name;
    std::vector<std::pair<std::string, int>> Months;  // month file, completed days
    DateTime Now;
    Listing Expected;
  };
  // The clock values bracket a month change: on 1 March the March file is listed, while one second
  // before midnight on 29 February it is not, even though the file exists.
  const Case cases[] = {
      {"files only for 2023-11 and 2024-02", {{"2023-11", 3}, {"2024-02", 10}}, At(2024, 6, 10),
       {{2023, november2023}, {2024, {{2, DailyTrophyType::Silver}}}}},
      {"the 1st of a month lists it", {{"2024-03", 0}}, At(2024, 3, 1), {{2024, {{3, DailyTrophyType::None}}}}},
      {"next month's file is skipped", {{"2024-02", 24}, {"2024-03", 0}}, At(2024, 2, 29, 23, 59, 59),
       {{2024, {{2, DailyTrophyType::Gold}}}}},
      {"no files", {}, At(2024, 2, 1), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Month files of the previous case would otherwise appear in this one's listing.
    fs::remove_all(Base() / "Daily");
    Clock::Set(c.Now);
    for (const auto& [month, completed] : c.Months) MakeMonth(month, 29, completed);
    EXPECT_EQ(DailyDataManager::ListDisplayableTrophies(), c.Expected);
  }
  // Files that are not months of ours: backups, temporaries, kept-aside copies, other names.
  fs::remove_all(Base() / "Daily");
  // With the clock in June, the months January, April and May named below have already begun, so
  // only their file names can keep them out of the listing.
  Clock::Set(At(2024, 6, 10));
  MakeMonth("2024-02", 29, 3);
  DailyDataManager::SaveGameInstance("2024-02-05", Game("2024-02-05", false));  // leaves a .bak
  ASSERT_TRUE(fs::exists(MonthFile("2024-02").string() + ".bak"));
  // The content is valid JSON in all of these, and each name departs from the pattern in its own
  // way: text after the extension, text after the month, a month 13, another prefix, or no month
  // at all.
  WriteFileText(Base() / "Daily" / "Daily-2024-01.sav.tmp", "{}");
  WriteFileText(Base() / "Daily" / "Daily-2024-04.sav.unreadable", "{}");
  WriteFileText(Base() / "Daily" / "Daily-2024-05 copy.sav", "{}");
  WriteFileText(Base() / "Daily" / "Daily-2024-13.sav", "{}");
  WriteFileText(Base() / "Daily" / "Classic.sav", "{}");
  WriteFileText(Base() / "Daily" / "Daily-.sav", "{}");
  // The parentheses around the expected value are needed: the preprocessor does not treat braces
  // as grouping, so the commas inside them would split the macro's arguments.
  EXPECT_EQ(DailyDataManager::ListDisplayableTrophies(), (Listing{{2024, {{2, DailyTrophyType::Bronze}}}}));
}

TEST_F(DailyDataManagerTest, LevelCountIsFixedWhenTheFileIsMade) {
  DailyDataManager::InitializeDataDir();
  EXPECT_TRUE(SaveFile::DirectoryExists("Daily"));
  EXPECT_FALSE(DailyDataManager::IsMonthFileExist("2026-10"));
  // A month without a file reads as zero levels and zero completed, not as an error.
  EXPECT_EQ(DailyDataManager::GetMonthLevelCount("2026-10"), 0);
  EXPECT_EQ(DailyDataManager::GetMonthCompletedLevelCount("2026-10"), 0);
  DailyDataManager::CreateAndInitializeMonthFile(Group("2026-10", 30));
  EXPECT_EQ(DailyDataManager::GetMonthFilePath("2026-10"), "Daily/Daily-2026-10");
  EXPECT_TRUE(fs::is_regular_file(MonthFile("2026-10")));
  // The second group has one level more, so a rewritten file would show 31; the existing file wins
  // and the count stays 30.
  DailyDataManager::CreateAndInitializeMonthFile(Group("2026-10", 31));
  EXPECT_EQ(DailyDataManager::GetMonthLevelCount("2026-10"), 30);
  EXPECT_EQ(DailyDataManager::GetMonthCompletedLevelCount("2026-10"), 0);
}

TEST_F(DailyDataManagerTest, RecordsAreCreatedDeletedAndResumed) {
  const std::string day = "2026-10-07";
  // Without a level there is nothing to start from: the result is empty and no month file is
  // created as a side effect.
  EXPECT_FALSE(DailyDataManager::CreateGameInstance(day, nullptr).has_value());
  EXPECT_FALSE(fs::exists(MonthFile("2026-10")));
  Level level(day);
  level.BlocksOnBoard[5] = "stone";
  std::optional<GameInstanceData> created = DailyDataManager::CreateGameInstance(day, &level);
  ASSERT_TRUE(created.has_value());
  EXPECT_EQ(created->BlocksOnBoard[5], "stone");
  // Comparing the optionals checks both that the record was stored on creation and that it reads
  // back equal in full.
  EXPECT_EQ(DailyDataManager::GetGameInstance(day), created);
  // A resumed game keeps its revive chances and adds to its duration.
  created->ReviveChances = 1;
  created->PlayDuration = 40;
  DailyDataManager::SaveGameInstance(day, *created);
  std::optional<GameInstanceData> resumed = DailyDataManager::GetGameInstance(day);
  ASSERT_TRUE(resumed.has_value());
  EXPECT_EQ(resumed->ReviveChances, 1);
  // The caller does the adding; saving stores the total it is given, here 40 + 25 = 65.
  resumed->PlayDuration += 25;
  DailyDataManager::SaveGameInstance(day, *resumed);
  EXPECT_EQ(DailyDataManager::GetGameInstance(day)->PlayDuration, 65);
  EXPECT_EQ(DailyDataManager::GetGameInstance(day)->ReviveChances, 1);
  // Deleting keeps the key with an empty value.
  DailyDataManager::DeleteGameInstance(day);
  EXPECT_FALSE(DailyDataManager::GetGameInstance(day).has_value());
  EXPECT_TRUE(SaveFile::KeyExists(day, "Daily/Daily-2026-10"));
  // Keys that are not days are refused without touching anything.
  LogCapture log;
  // A month alone is not a day key, so it reads as absent although that month's file exists.
  EXPECT_FALSE(DailyDataManager::GetGameInstance("2026-10").has_value());
  DailyDataManager::SaveGameInstance("../x", *created);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"../x\" is not a day"));
}

TEST_F(DailyDataManagerTest, ADeadGameReadsBackAbsentUnlessComplete) {
  GameInstanceData lost = Game("2026-11-02", false);
  MakeDead(lost);
  // Guards the set-up: if the position were not dead, the absent result below would prove nothing.
  ASSERT_TRUE(lost.IsDeadGame());
  DailyDataManager::SaveGameInstance("2026-11-02", lost);
  EXPECT_FALSE(DailyDataManager::GetGameInstance("2026-11-02").has_value());
  // Read through SaveFile to get past the manager's filtering: the key is still present and holds
  // null, like a deleted record.
  StorageValue<nlohmann::json> emptied = SaveFile::LoadJson("2026-11-02", "Daily/Daily-2026-11");
  ASSERT_TRUE(emptied.IsOk());
  EXPECT_TRUE(emptied.Value.is_null());
  // The same dead board with the target reached must survive, since the completed days are counted
  // from these records.
  GameInstanceData won = Game("2026-11-03", true);
  MakeDead(won);
  DailyDataManager::SaveGameInstance("2026-11-03", won);
  EXPECT_EQ(DailyDataManager::GetGameInstance("2026-11-03"), won);
}

TEST_F(DailyDataManagerTest, AnUnreadableDayIsKeptAsideAndReadsAbsent) {
  DailyDataManager::CreateAndInitializeMonthFile(Group("2026-12", 31));
  // The file itself is valid JSON; only this one record fails, because its score is text. It is
  // written through SaveFile since the manager takes only proper game data.
  ASSERT_TRUE(SaveFile::SaveJson("2026-12-04", nlohmann::json{{"Score", "lots"}}, "Daily/Daily-2026-12").IsOk());
  LogCapture log;
  EXPECT_FALSE(DailyDataManager::GetGameInstance("2026-12-04").has_value());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Daily game instance 2026-12-04 cannot be read"));
  // The bad value moves to a sibling key in the same month file, so the rest of the month stays
  // usable.
  StorageValue<nlohmann::json> kept = SaveFile::LoadJson("2026-12-04.unreadable", "Daily/Daily-2026-12");
  ASSERT_TRUE(kept.IsOk());
  EXPECT_EQ(kept.Value["Score"], "lots");
}

TEST_F(DailyDataManagerTest, ADamagedMonthFileIsKeptAsideAndTheMonthStartsAfresh) {
  // Late enough that both December 2026 and January 2027 are listed.
  Clock::Set(At(2027, 1, 20));
  MakeMonth("2027-01", 31, 4);
  MakeMonth("2026-12", 31, 10);
  // Both the file and its backup are damaged, so nothing in the library can restore it.
  const std::string garbage = "{\"LevelCount\": 31, \"2027-01-01\": {trunc";
  WriteFileText(MonthFile("2027-01"), garbage);
  WriteFileText(MonthFile("2027-01").string() + ".bak", "not json either");
  LogCapture log;
  // The error is expected, so it is kept off the console; the capture still receives it.
  Log::SetStderrEnabled(false);
  // Creating the month is what discovers the damage: the bad file is moved aside and a new one
  // written in its place.
  DailyDataManager::CreateAndInitializeMonthFile(Group("2027-01", 31));
  Log::SetStderrEnabled(true);
  const fs::path kept = MonthFile("2027-01").string() + ".unreadable";
  ASSERT_TRUE(fs::is_regular_file(kept));
  // The kept copy must match the damaged text exactly, so whatever can still be recovered from it
  // is not lost.
  EXPECT_EQ(ReadFileText(kept), garbage);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot be read"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, kept.string()));
  // A fresh month: its index is made again and its days are empty.
  EXPECT_EQ(DailyDataManager::GetMonthLevelCount("2027-01"), 31);
  EXPECT_EQ(DailyDataManager::GetMonthCompletedLevelCount("2027-01"), 0);
  EXPECT_FALSE(DailyDataManager::GetGameInstance("2027-01-01").has_value());
  // The listing (the calendar's source) still opens, with the other month untouched.
  auto trophies = DailyDataManager::ListDisplayableTrophies();
  EXPECT_EQ(trophies[2027][1], DailyTrophyType::None);
  EXPECT_EQ(trophies[2026][12], DailyTrophyType::Silver);
  // A later damage does not overwrite the first kept copy.
  WriteFileText(MonthFile("2027-01"), "second damage");
  // The fresh month may have left a good backup, which would hide the new damage by restoring the
  // file.
  fs::remove(MonthFile("2027-01").string() + ".bak");
  Log::SetStderrEnabled(false);
  // This time a plain read meets the damage, and it answers 0 as for a month without a file.
  EXPECT_EQ(DailyDataManager::GetMonthLevelCount("2027-01"), 0);
  Log::SetStderrEnabled(true);
  EXPECT_EQ(ReadFileText(kept), garbage);
}

}  // namespace
