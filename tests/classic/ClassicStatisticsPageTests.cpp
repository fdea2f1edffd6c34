// The statistics page's figures: what each finished game adds to the classic statistics, how the
// period totals roll over, the bounded list of recent scores, older records without the fields,
// and the page data built from them.
#include "classic/ClassicDataManager.h"
#include "classic/ClassicGameStatistics.h"
#include "classic/ClassicStatisticsPage.h"
#include "runtime/Clock.h"
#include "runtime/JsonText.h"
#include "runtime/Log.h"
#include "runtime/SaveFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {
class ClassicStatisticsPageTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    SaveFile::SetBaseFolder(_dir.Path());
  }
  void TearDown() override {
    RuntimeTest::TearDown();
    Clock::Reset();
  }

  static std::vector<int> GameCounts(const ClassicGameStatistics& statistics) {
    std::vector<int> counts;
    for (ScoreRecordType type : ClassicGameStatistics::ValidRecordTypes) counts.push_back(statistics.GetGameCount(type));
    return counts;
  }
  static std::vector<int> Averages(const ClassicGameStatistics& statistics) {
    std::vector<int> averages;
    for (ScoreRecordType type : ClassicGameStatistics::ValidRecordTypes) averages.push_back(statistics.GetAverage(type));
    return averages;
  }

  TempDir _dir;
};

struct GameEnd {
  DateTime At;
  int Score, Lines, Combos;
  // After this game: games counted today, week, month, year, ever, and their rounded averages.
  std::vector<int> Counts;
  std::vector<int> Averages;
};
}  // namespace

// 2026-03-02 is a Monday. One player's games over a year, each row one game end.
TEST_F(ClassicStatisticsPageTest, EachGameEndCountsInEveryPeriodThatIsStillRunning) {
  const std::vector<GameEnd> games = {
      {At(2026, 3, 2, 9), 100, 4, 1, {1, 1, 1, 1, 1}, {100, 100, 100, 100, 100}},
      {At(2026, 3, 2, 21), 301, 10, 2, {2, 2, 2, 2, 2}, {201, 201, 201, 201, 201}},
      // Tuesday: today starts over, the week goes on.
      {At(2026, 3, 3, 8), 50, 2, 0, {1, 3, 3, 3, 3}, {50, 150, 150, 150, 150}},
      // Next Monday: a new week, same month.
      {At(2026, 3, 9, 8), 0, 0, 0, {1, 1, 4, 4, 4}, {0, 0, 113, 113, 113}},
      // April the 1st, a Wednesday: a new month and a new week.
      {At(2026, 4, 1, 8), 400, 12, 3, {1, 1, 1, 5, 5}, {400, 400, 400, 170, 170}},
      // Years later only the ever total remembers.
      {At(2028, 1, 5, 8), 20, 1, 0, {1, 1, 1, 1, 6}, {20, 20, 20, 20, 145}},
  };
  ClassicGameStatistics statistics;
  int lines = 0, combos = 0;
  for (size_t i = 0; i < games.size(); ++i) {
    SCOPED_TRACE("game " + std::to_string(i + 1));
    const GameEnd& game = games[i];
    Clock::Set(game.At);
    statistics.RecordGameEnd(game.Score, game.Lines, game.Combos);
    lines += game.Lines;
    combos += game.Combos;
    EXPECT_EQ(statistics.GamesPlayed, static_cast<int>(i) + 1);
    EXPECT_EQ(statistics.LinesCleared, lines);
    EXPECT_EQ(statistics.CombosMade, combos);
    EXPECT_EQ(GameCounts(statistics), game.Counts);
    EXPECT_EQ(Averages(statistics), game.Averages);
    EXPECT_EQ(statistics.RecentScores.back(), game.Score);
  }
  // The bests are not the game end's business (the score checks keep them).
  EXPECT_EQ(statistics.GetRecord(ScoreRecordType::BEST_EVER), 0);
  EXPECT_EQ(statistics.ScoreAccumulation, 0);
}

TEST_F(ClassicStatisticsPageTest, TotalsOfPastPeriodsAreDroppedWhenThePageOrTheExpiryLooks) {
  Clock::Set(At(2026, 3, 2, 9));
  ClassicGameStatistics statistics;
  statistics.RecordGameEnd(200, 3, 1);
  statistics.PeriodTotals[ScoreRecordType::BEST_MONTH].LastGameTime = "not a time";
  Clock::Set(At(2026, 3, 3, 9));
  {
    LogCapture log;
    const StatisticsPageData page = ClassicStatisticsPage::Build(statistics);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not a time"));
    ASSERT_EQ(page.Periods.size(), 5u);
    std::vector<int> games;
    for (const StatisticsPeriodRow& row : page.Periods) games.push_back(row.Games);
    // Yesterday's game left today; the month with a damaged stamp starts over.
    EXPECT_EQ(games, (std::vector<int>{0, 1, 0, 1, 1}));
    EXPECT_EQ(page.Periods[0].LabelKey, "ScoreRecord.TODAY");
    EXPECT_EQ(page.Periods[4].LabelKey, "ScoreRecord.ALL_TIME");
  }
  // Building the page reads a copy: the statistics themselves and the file are untouched.
  EXPECT_EQ(statistics.GetGameCount(ScoreRecordType::BEST_TODAY), 1);
  EXPECT_FALSE(ClassicDataManager::GetStatistics().has_value());
  EXPECT_TRUE(statistics.ExpirePeriods());
  EXPECT_EQ(GameCounts(statistics), (std::vector<int>{0, 1, 0, 1, 1}));
  EXPECT_FALSE(statistics.ExpirePeriods());
}

TEST_F(ClassicStatisticsPageTest, RecentScoresKeepTheLastFiftyInOrder) {
  Clock::Set(At(2026, 6, 1, 12));
  ClassicGameStatistics statistics;
  for (int score = 1; score <= 49; ++score) statistics.RecordGameEnd(score, 0, 0);
  ASSERT_EQ(statistics.RecentScores.size(), 49u);
  statistics.RecordGameEnd(50, 0, 0);
  std::vector<int> expected(50);
  std::iota(expected.begin(), expected.end(), 1);
  EXPECT_EQ(statistics.RecentScores, expected);
  // Past the limit the oldest goes first, one for one.
  for (int score = 51; score <= 73; ++score) statistics.RecordGameEnd(score, 0, 0);
  std::iota(expected.begin(), expected.end(), 24);
  EXPECT_EQ(statistics.RecentScores, expected);
  EXPECT_EQ(statistics.GamesPlayed, 73);
  EXPECT_EQ(ClassicStatisticsPage::Build(statistics).RecentScores, expected);
}

TEST_F(ClassicStatisticsPageTest, AnOlderRecordReadsAsNoGamesAndKeepsItsFields) {
  // What the game stored before the page existed.
  const std::string older = R"({"PeriodRecords": {"0": {"RecordValue": 120, "RecordTime": "2026-03-02 10:00:00",
      "HasBreakedInThisGame": false}, "4": {"RecordValue": 900, "RecordTime": "2025-01-01 10:00:00",
      "HasBreakedInThisGame": true}}, "ScoreAccumulation": 4321, "TutorialIndex": -1})";
  ClassicGameStatistics read;
  ASSERT_EQ(ClassicGameStatistics::FromJson(nlohmann::json::parse(older), read), "");
  EXPECT_EQ(read.GetRecord(ScoreRecordType::BEST_TODAY), 120);
  EXPECT_EQ(read.GetRecord(ScoreRecordType::BEST_EVER), 900);
  EXPECT_TRUE(read.Record(ScoreRecordType::BEST_EVER).HasBreakedInThisGame);
  EXPECT_EQ(read.ScoreAccumulation, 4321);
  EXPECT_EQ(read.TutorialIndex, -1);
  EXPECT_EQ(read.GamesPlayed, 0);
  EXPECT_EQ(read.LinesCleared, 0);
  EXPECT_EQ(read.CombosMade, 0);
  EXPECT_TRUE(read.RecentScores.empty());
  EXPECT_EQ(read.PeriodTotals.size(), 5u);
  for (ScoreRecordType type : ClassicGameStatistics::ValidRecordTypes) {
    EXPECT_EQ(read.PeriodTotals[type], ClassicPeriodTotal{}) << ScoreRecordTypeName(type);
  }
  // Written back, the older fields keep their names and values beside the new ones.
  const nlohmann::json written = read.ToJson();
  EXPECT_EQ(written["ScoreAccumulation"], 4321);
  EXPECT_EQ(written["PeriodRecords"]["0"]["RecordValue"], 120);
  EXPECT_EQ(written["GamesPlayed"], 0);
  ClassicGameStatistics again;
  ASSERT_EQ(ClassicGameStatistics::FromJson(written, again), "");
  EXPECT_EQ(again, read);
}

TEST_F(ClassicStatisticsPageTest, DamagedPageFiguresAreSetRightOrRefused) {
  struct Case {
    const char* Name;
    std::string Json;
    std::string Error;  // "" when the read succeeds (repaired)
  };
  std::string longList = "[";
  for (int i = 0; i < 60; ++i) longList += std::to_string(i) + (i < 59 ? "," : "]");
  const std::vector<Case> cases = {
      {"negative counts", R"({"GamesPlayed": -3, "LinesCleared": -1, "PeriodTotals": {"4": {"GameCount": -2, "ScoreSum": -5}}})", ""},
      {"sixty recent scores", R"({"RecentScores": )" + longList + "}", ""},
      {"a period that is not kept", R"({"PeriodTotals": {"7": {"GameCount": 1}}})", "PeriodTotals"},
      {"a fractional count", R"({"GamesPlayed": 1.5})", "GamesPlayed"},
      {"a score that is text", R"({"RecentScores": ["many"]})", "RecentScores"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ClassicGameStatistics read;
    const std::string error = ClassicGameStatistics::FromJson(nlohmann::json::parse(c.Json), read);
    if (!c.Error.empty()) {
      EXPECT_NE(error.find(c.Error), std::string::npos) << error;
      continue;
    }
    ASSERT_EQ(error, "");
    EXPECT_EQ(read.GamesPlayed, 0);
    EXPECT_EQ(read.LinesCleared, 0);
    EXPECT_EQ(read.GetGameCount(ScoreRecordType::BEST_EVER), 0);
    EXPECT_EQ(read.GetAverage(ScoreRecordType::BEST_EVER), 0);
    EXPECT_LE(read.RecentScores.size(), ClassicGameStatistics::RecentScoreLimit);
    if (!read.RecentScores.empty()) {
      EXPECT_EQ(read.RecentScores.front(), 10);
      EXPECT_EQ(read.RecentScores.back(), 59);
    }
  }
}
