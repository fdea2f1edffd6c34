// The statistics page as a player reaches it: the daily months read from the month files
// (DailyCompletionSource), and the real program opening the page from the record board above the
// board and from the records board of the menu, at phone, tall-phone and tablet sizes and in
// English, Russian and Vietnamese. Set TESSERA_SCREENSHOT_DIR to keep the pictures.
#include "GameProcess.h"
#include "app/DailyCompletionSource.h"
#include "classic/ClassicGameStatistics.h"
#include "content/DailyLevelGroup.h"
#include "content/Level.h"
#include "daily/DailyDataManager.h"
#include "engine/GameInstanceData.h"
#include "runtime/Clock.h"
#include "runtime/Picture.h"
#include "runtime/SaveFile.h"
#include "runtime/platform/SdlPictures.h"
#include "support/TestSupport.h"
#include "ui/theme/UITheme.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// `completed` complete days (a score level of 100, reached) in a month of `levels` levels.
void MakeMonth(const std::string& month, int levels, int completed) {
  DailyLevelGroup group;
  group.Month = month;
  for (int day = 1; day <= levels; ++day) group.Levels.emplace_back(fmt::format("{}-{:02d}", month, day));
  DailyDataManager::CreateAndInitializeMonthFile(group);
  for (int day = 1; day <= completed; ++day) {
    const std::string key = fmt::format("{}-{:02d}", month, day);
    GameInstanceData game{Level(key)};
    game.AddScore(100);
    DailyDataManager::SaveGameInstance(key, game);
  }
  DailyDataManager::RefreshMonthIndexData(month);
}

// A player with 60 classic games behind them (the tutorial done) and some daily months.
void WritePlayer(const fs::path& data) {
  SaveFile::SetBaseFolder(data);
  ASSERT_TRUE(SaveFile::CreateDirectory("Classic").IsOk());
  Clock::Set(At(2026, 12, 24, 9));
  ClassicGameStatistics statistics;
  statistics.TutorialIndex = -1;
  for (int i = 0; i < 60; ++i) {
    const int score = 150 + (i * 37) % 900 + (i == 44 ? 1800 : 0);
    statistics.CheckNewRecord(score);
    statistics.RecordGameEnd(score, 6 + i % 5, i % 3);
  }
  const std::string classicFile = "Classic" + std::string(1, fs::path::preferred_separator) + "Classic";
  ASSERT_TRUE(SaveFile::Save("GameStatistics", statistics, classicFile).IsOk());
  ASSERT_TRUE(SaveFile::SaveJson("OlderRecordsImported", true, classicFile).IsOk());
  DailyDataManager::InitializeDataDir();
  for (int month = 3; month <= 12; ++month) MakeMonth(fmt::format("2026-{:02d}", month), 30, (month * 7) % 31);
  Clock::Reset();
}

GameRun RunGame(const TempDir& folder, const std::string& size, const std::string& locale, const std::string& script) {
  WriteFileText(folder.Path() / "run.script", script);
  return GameProcess::Run(folder,
                          "--headless --size " + size + " --locale " + locale +
                              " --seed 5 --now '2026-12-24 10:00:00' --data-dir '" + (folder.Path() / "data").string() +
                              "' --script '" + (folder.Path() / "run.script").string() + "'",
                          "env SDL_AUDIODRIVER=dummy");
}

nlohmann::json Dump(const TempDir& folder, const std::string& name) {
  return nlohmann::json::parse(ReadFileText(folder.Path() / (name + ".json")));
}

bool HasPopup(const nlohmann::json& state, const std::string& name) {
  for (const nlohmann::json& popup : state["popups"]) {
    if (popup.value("name", "") == name) return true;
  }
  return false;
}

// Pixels near a theme colour in a band of the picture (fractions of its height).
int CountNear(const Picture& shot, Color color, float fromY, float toY) {
  const Rgba8 want = Rgba8::From(color);
  int count = 0;
  for (int y = static_cast<int>(shot.Height() * fromY); y < static_cast<int>(shot.Height() * toY); ++y) {
    for (int x = 0; x < shot.Width(); ++x) {
      const Rgba8 p = shot.At(x, y);
      count += std::abs(p.r - want.r) + std::abs(p.g - want.g) + std::abs(p.b - want.b) < 30;
    }
  }
  return count;
}
}  // namespace

TEST(DailyCompletionSource, ListsTheMonthFilesOldestFirstWithTheirCounts) {
  TempDir folder;
  SaveFile::SetBaseFolder(folder.Path());
  Clock::Set(At(2026, 2, 10, 12));
  DailyDataManager::InitializeDataDir();
  // 2023 is listed with all its months by the trophy listing; only the played one is real.
  MakeMonth("2023-05", 31, 0);
  MakeMonth("2026-01", 31, 31);
  MakeMonth("2025-11", 30, 4);
  // A month that has not begun, and a file that is not a month.
  DailyDataManager::InitializeIndexData("2026-03", 31);
  WriteFileText(folder.Path() / "Daily" / "Daily-notes.sav", "{}");
  const std::vector<StatisticsMonth> months = DailyCompletionSource::ListMonths();
  Clock::Reset();
  ASSERT_EQ(months.size(), 3u);
  EXPECT_EQ(months[0].Year * 100 + months[0].Month, 202305);
  EXPECT_EQ(months[1].Year * 100 + months[1].Month, 202511);
  EXPECT_EQ(months[2].Year * 100 + months[2].Month, 202601);
  EXPECT_EQ(months[1].Levels, 30);
  EXPECT_EQ(months[1].Completed, 4);
  EXPECT_EQ(months[2].Completed, 31);
  EXPECT_EQ(months[0].Completed, 0);
  // No daily files at all: no months.
  TempDir empty;
  SaveFile::SetBaseFolder(empty.Path());
  EXPECT_TRUE(DailyCompletionSource::ListMonths().empty());
}

TEST(StatisticsPageEndToEnd, OpensFromTheRecordBoardAtEveryScreenShape) {
  struct Run {
    const char* Size;
    const char* Locale;
  };
  for (const Run& run : {Run{"720x1280", "en"}, Run{"1080x2400", "vi-VN"}, Run{"1536x2048", "ru"}}) {
    const std::string tag = std::string(run.Size) + "-" + run.Locale;
    SCOPED_TRACE(tag);
    TempDir folder;
    WritePlayer(folder.Path() / "data");
    // Consent, the menu's records board and its Statistics button, then the game's record board.
    const std::string shot = (folder.Path() / "statistics.png").string();
    GameRun game = RunGame(folder, run.Size, run.Locale,
                           "await screen consent\npress ContinueButton\nawait screen menu\npress ScoreButton\nwait 1\n"
                           "press StatisticsButton\nwait 1\nstate " + (folder.Path() / "from-menu.json").string() +
                               "\npress StatisticsCloseButton\nwait 1\npress PlayButton\nawait screen game\n"
                               "wait 4\npress ClassicScoreRecordsDisplay\nwait 1\nstate " +
                               (folder.Path() / "from-board.json").string() + "\nscreenshot " + shot +
                               "\npress StatisticsCloseButton\nwait 1\nstate " +
                               (folder.Path() / "closed.json").string() + "\n");
    ASSERT_EQ(game.ExitCode, 0) << game.Output;
    EXPECT_EQ(game.Output.find("[error]"), std::string::npos) << game.Output;
    const nlohmann::json fromMenu = Dump(folder, "from-menu");
    EXPECT_TRUE(HasPopup(fromMenu, "STATISTICS"));
    EXPECT_FALSE(HasPopup(fromMenu, "SCORE_BOARD")) << "the page takes the records board's place";
    const nlohmann::json fromBoard = Dump(folder, "from-board");
    EXPECT_EQ(fromBoard["screen"]["current"], "game");
    EXPECT_TRUE(HasPopup(fromBoard, "STATISTICS"));
    EXPECT_EQ(fromBoard["classic"]["GamesPlayed"], 60);
    EXPECT_EQ(fromBoard["classic"]["RecentScores"].size(), 50u);
    // The game waits under the page and goes on once it closes.
    EXPECT_FALSE(fromBoard["board"]["Playing"]);
    const nlohmann::json closed = Dump(folder, "closed");
    EXPECT_FALSE(HasPopup(closed, "STATISTICS"));
    EXPECT_TRUE(closed["board"]["Playing"]);

    if (const char* keep = std::getenv("TESSERA_SCREENSHOT_DIR")) {
      std::error_code ignored;
      fs::copy_file(shot, fs::path(keep) / ("statistics-" + tag + ".png"), fs::copy_options::overwrite_existing,
                    ignored);
    }
    Picture picture;
    ASSERT_EQ(SdlPictures::Load(shot, picture), "");
    // The score bars (blue, the best gold) in the upper chart's band and the months' green bars
    // in the lower one, wherever the shape puts the card.
    EXPECT_GT(CountNear(picture, UITheme::Header, 0.45f, 0.75f), 500);
    EXPECT_GT(CountNear(picture, UITheme::Gold, 0.4f, 0.75f), 100);
    EXPECT_GT(CountNear(picture, UITheme::Primary, 0.6f, 0.9f), 500);
  }
}
