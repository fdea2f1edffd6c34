/*
 * Checks how the five period bests of the classic mode expire, take new scores, choose a next
 * target and survive storage. Clock supplies the current time, so the tests that depend on the
 * date set it before they call the statistics. UpdatePeriodRecord saves its own changes, which the
 * tests read back through ClassicDataManager from a temporary folder. CheckNewRecord works with
 * flags that last for one game: they decide what is announced and which best is chased next, until
 * ResetRecordBreakStats clears them.
 */
#include "classic/ClassicDataManager.h"
#include "classic/ClassicGameStatistics.h"
#include "runtime/Clock.h"
#include "runtime/Log.h"
#include "runtime/SaveFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Gives each test its own save folder, because googletest builds a new fixture object, and with it
// a new _dir, for every test.
class ClassicStatisticsTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    SaveFile::SetBaseFolder(_dir.Path());
  }
  void TearDown() override {
    RuntimeTest::TearDown();
    // The clock is shared by the whole process, so a moment set by one test would otherwise still
    // be in force in the next.
    Clock::Reset();
  }

  // Statistics holding one best of `value` set at `setAt` in every period.
  static ClassicGameStatistics AllSetAt(const std::string& setAt, int value = 100) {
    ClassicGameStatistics statistics;
    // ValidRecordTypes runs from the shortest period to the longest: today, week, month, year,
    // ever. NONE is not among them.
    for (ScoreRecordType type : ClassicGameStatistics::ValidRecordTypes) {
      statistics.Record(type) = ClassicPeroidRecord{value, setAt, false};
    }
    return statistics;
  }

  TempDir _dir;
};

// One best age against one current time. A value of 100 in Expected means that the period still
// holds its best, 0 that the best has expired.
struct ExpiryCase {
  const char* Name;
  std::string SetAt;
  DateTime Now;
  // Expected RecordValue of today, week, month, year, ever after the expiry.
  std::vector<int> Expected;
};
}  // namespace

TEST_F(ClassicStatisticsTest, FreshStatisticsHoldFiveEmptyRecords) {
  ClassicGameStatistics statistics;
  ASSERT_EQ(statistics.PeriodRecords.size(), 5u);
  for (ScoreRecordType type : ClassicGameStatistics::ValidRecordTypes) {
    EXPECT_EQ(statistics.Record(type), ClassicPeroidRecord{}) << ScoreRecordTypeName(type);
  }
  EXPECT_EQ(statistics.ScoreAccumulation, 0);
  EXPECT_EQ(statistics.TutorialIndex, 0);
  // NONE has no record, and -1 keeps that answer apart from the 0 of an empty best.
  EXPECT_EQ(statistics.GetRecord(ScoreRecordType::NONE), -1);
  EXPECT_EQ(statistics.GetHighestRecordBreakInGame(), ScoreRecordType::NONE);
}

// 2026-03-02 is a Monday, 2026-03-08 a Sunday.
TEST_F(ClassicStatisticsTest, PeriodExpiryFollowsTheCalendar) {
  // Weeks run from Monday to Sunday and expire independently of months and years. 2026-03-31 is a
  // Tuesday, so on Wednesday 1 April the month's best is gone while the week's stays. In the same
  // way a best of Thursday 2026-12-31 outlives the new year in the week's record only, besides the
  // one for ever.
  const std::vector<ExpiryCase> cases = {
      {"same moment", "2026-03-04 10:00:00", At(2026, 3, 4, 10), {100, 100, 100, 100, 100}},
      {"yesterday 23:59, just after midnight", "2026-03-03 23:59:00", At(2026, 3, 4, 0, 0, 1), {0, 100, 100, 100, 100}},
      {"Monday best on Sunday 23:59:59", "2026-03-02 08:00:00", At(2026, 3, 8, 23, 59, 59), {0, 100, 100, 100, 100}},
      {"Monday best on the next Monday", "2026-03-02 08:00:00", At(2026, 3, 9, 0, 0, 0), {0, 0, 100, 100, 100}},
      {"Sunday best on the next day", "2026-03-08 22:00:00", At(2026, 3, 9, 9), {0, 0, 100, 100, 100}},
      {"last day of the month, next month (same week)", "2026-03-31 23:59:59", At(2026, 4, 1), {0, 100, 0, 100, 100}},
      {"Sunday month end, Monday next month", "2026-05-31 12:00:00", At(2026, 6, 1), {0, 0, 0, 100, 100}},
      {"new year's eve, new year's day", "2026-12-31 23:00:00", At(2027, 1, 1, 1), {0, 100, 0, 0, 100}},
      {"years later", "2020-06-01 12:00:00", At(2026, 6, 1, 12), {0, 0, 0, 0, 100}},
  };
  for (const ExpiryCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Clock::Set(c.Now);
    ClassicGameStatistics statistics = AllSetAt(c.SetAt);
    // Today's best is the one that expires in every case but the first, so its flag shows whether
    // a reset leaves flags alone.
    statistics.Record(ScoreRecordType::BEST_TODAY).HasBreakedInThisGame = true;
    const bool anyReset = statistics.UpdatePeriodRecord();
    std::vector<int> values;
    for (ScoreRecordType type : ClassicGameStatistics::ValidRecordTypes) values.push_back(statistics.GetRecord(type));
    EXPECT_EQ(values, c.Expected);
    for (ScoreRecordType type : ClassicGameStatistics::ValidRecordTypes) {
      const ClassicPeroidRecord& record = statistics.Record(type);
      // An expired record must lose its time together with its value; a best that stays keeps
      // both.
      EXPECT_EQ(record.RecordTime.has_value(), record.RecordValue != 0) << ScoreRecordTypeName(type);
    }
    // The flag is not the expiry's business.
    EXPECT_TRUE(statistics.Record(ScoreRecordType::BEST_TODAY).HasBreakedInThisGame);
    // A day is the shortest period, so nothing longer can expire without today's best going too.
    // Today's expected value therefore tells whether anything was reset.
    EXPECT_EQ(anyReset, c.Expected[0] == 0);
    // A change is saved, no change writes nothing.
    std::optional<ClassicGameStatistics> stored = ClassicDataManager::GetStatistics();
    if (anyReset) {
      ASSERT_TRUE(stored.has_value());
      EXPECT_EQ(*stored, statistics);
    }
    // Overwrites what this case stored, so that the next case cannot find these statistics and
    // take them for its own save.
    ClassicDataManager::SaveStatistics(ClassicGameStatistics{});
  }
}

TEST_F(ClassicStatisticsTest, ExpirySkipsMissingAndUnreadableTimes) {
  Clock::Set(At(2026, 5, 5, 12));
  ClassicGameStatistics statistics;
  statistics.Record(ScoreRecordType::BEST_TODAY) = ClassicPeroidRecord{50, std::nullopt, false};
  statistics.Record(ScoreRecordType::BEST_WEEK) = ClassicPeroidRecord{60, std::string(), false};
  statistics.Record(ScoreRecordType::BEST_MONTH) = ClassicPeroidRecord{70, std::string("yesterday-ish"), false};
  {
    LogCapture log;
    // No best is lost here, yet the result is true: dropping the unreadable time is a change in
    // itself.
    EXPECT_TRUE(statistics.UpdatePeriodRecord());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "yesterday-ish"));
  }
  EXPECT_EQ(statistics.GetRecord(ScoreRecordType::BEST_TODAY), 50);
  EXPECT_EQ(statistics.GetRecord(ScoreRecordType::BEST_WEEK), 60);
  // The best stays, the bad stamp goes (and is saved), so the next check is quiet.
  EXPECT_EQ(statistics.Record(ScoreRecordType::BEST_MONTH), (ClassicPeroidRecord{70, std::nullopt, false}));
  EXPECT_EQ(ClassicDataManager::GetStatistics(), std::optional<ClassicGameStatistics>(statistics));
  // The first capture ended with its block, so this one sees only what the second check logs.
  LogCapture log;
  EXPECT_FALSE(statistics.UpdatePeriodRecord());
  EXPECT_FALSE(log.Contains(LogLevel::Error, "does not parse"));
}

TEST_F(ClassicStatisticsTest, CheckNewRecordAnnouncesTheLongestFirstBreak) {
  Clock::Set(At(2026, 7, 1, 9, 30, 0));
  ClassicGameStatistics statistics;
  // Only the week has a best to beat. The other four are at zero, which counts as nothing to
  // announce.
  statistics.Record(ScoreRecordType::BEST_WEEK) = ClassicPeroidRecord{100, std::string("2026-06-30 10:00:00"), false};

  // 90 fills the four empty bests silently and stays below the week's 100.
  EXPECT_EQ(statistics.CheckNewRecord(90), ScoreRecordType::NONE);
  // 120 beats all five, but the other four were already broken at 90 in this game. The week is the
  // only first break, so it is announced even though longer periods rise as well.
  EXPECT_EQ(statistics.CheckNewRecord(120), ScoreRecordType::BEST_WEEK);
  Clock::Set(At(2026, 7, 1, 9, 45, 0));
  // Every period has been broken by now, so a higher score still moves values and times but
  // announces nothing.
  EXPECT_EQ(statistics.CheckNewRecord(150), ScoreRecordType::NONE);
  for (ScoreRecordType type : ClassicGameStatistics::ValidRecordTypes) {
    const ClassicPeroidRecord& record = statistics.Record(type);
    EXPECT_EQ(record.RecordValue, 150) << ScoreRecordTypeName(type);
    EXPECT_EQ(record.RecordTime, std::optional<std::string>("2026-07-01 09:45:00")) << ScoreRecordTypeName(type);
    EXPECT_TRUE(record.HasBreakedInThisGame) << ScoreRecordTypeName(type);
  }
  // This reads the flags and not the announcements, so it gives BEST_EVER although only the week
  // was ever announced.
  EXPECT_EQ(statistics.GetHighestRecordBreakInGame(), ScoreRecordType::BEST_EVER);
  statistics.ResetRecordBreakStats();
  EXPECT_EQ(statistics.GetHighestRecordBreakInGame(), ScoreRecordType::NONE);
}

TEST_F(ClassicStatisticsTest, CheckNewRecordWithExistingBestsPicksTheLongestBeaten) {
  ClassicGameStatistics statistics;
  // In the order of ValidRecordTypes. A score of 30 beats 10 and 20 but only equals the month's
  // 30; 40 then breaks the month, and 600 passes the year's 500 but not 900.
  const std::vector<int> bests = {10, 20, 30, 500, 900};
  for (size_t i = 0; i < bests.size(); ++i) {
    statistics.Record(ClassicGameStatistics::ValidRecordTypes[i]).RecordValue = bests[i];
  }
  // Equal to a best does not beat it.
  EXPECT_EQ(statistics.CheckNewRecord(30), ScoreRecordType::BEST_WEEK);
  EXPECT_EQ(statistics.GetRecord(ScoreRecordType::BEST_MONTH), 30);
  EXPECT_EQ(statistics.CheckNewRecord(40), ScoreRecordType::BEST_MONTH);
  EXPECT_EQ(statistics.CheckNewRecord(600), ScoreRecordType::BEST_YEAR);
  EXPECT_EQ(statistics.GetHighestRecordBreakInGame(), ScoreRecordType::BEST_YEAR);
  EXPECT_EQ(statistics.GetRecord(ScoreRecordType::BEST_EVER), 900);
}

TEST_F(ClassicStatisticsTest, AllBestsAtZeroAreNeverAnnouncedButFollowTheScore) {
  ClassicGameStatistics statistics;
  // The scores rise, so each one beats all five bests. The first replaces zeros, and the later
  // ones meet periods already broken in this game, so both reasons for silence are covered.
  for (int score : {5, 40, 41, 300}) {
    EXPECT_EQ(statistics.CheckNewRecord(score), ScoreRecordType::NONE) << score;
    for (ScoreRecordType type : ClassicGameStatistics::ValidRecordTypes) EXPECT_EQ(statistics.GetRecord(type), score);
  }
}

TEST_F(ClassicStatisticsTest, NextRecordTarget) {
  struct Case {
    const char* Name;
    std::vector<int> Bests;      // today, week, month, year, ever
    std::vector<bool> Broken;    // flags, same order
    int Score;
    ScoreRecordType Expected;
  };
  // The target is the smallest best above zero that is not below the score and not yet broken, the
  // longest period winning a tie. With bests 100, 100, 300, 0, 0 and a score of 80, today and week
  // tie at 100 and the week is taken. If no best qualifies, the answer is BEST_EVER.
  const std::vector<Case> cases = {
      {"smallest best, longest among equals", {100, 100, 300, 0, 0}, {}, 80, ScoreRecordType::BEST_WEEK},
      {"every best at zero", {0, 0, 0, 0, 0}, {}, 80, ScoreRecordType::BEST_EVER},
      {"all beaten already", {50, 60, 70, 80, 90}, {}, 100, ScoreRecordType::BEST_EVER},
      {"a best equal to the score counts", {80, 90, 90, 90, 90}, {}, 80, ScoreRecordType::BEST_TODAY},
      {"broken records are not chased", {100, 200, 300, 400, 500}, {true, true, false, false, false}, 10,
       ScoreRecordType::BEST_MONTH},
      {"ever only", {10, 10, 10, 10, 1000}, {}, 20, ScoreRecordType::BEST_EVER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ClassicGameStatistics statistics;
    for (size_t i = 0; i < 5; ++i) {
      ClassicPeroidRecord& record = statistics.Record(ClassicGameStatistics::ValidRecordTypes[i]);
      record.RecordValue = c.Bests[i];
      // A case may leave its flag list short or empty; the periods it leaves out count as not
      // broken.
      record.HasBreakedInThisGame = i < c.Broken.size() && c.Broken[i];
    }
    EXPECT_EQ(statistics.GetNextRecordTargetInGame(c.Score), c.Expected);
  }
}

TEST_F(ClassicStatisticsTest, AccumulationAddsAndHoldsAtTheLimit) {
  ClassicGameStatistics statistics;
  statistics.AddAccumulation(40);
  statistics.AddAccumulation(2);
  EXPECT_EQ(statistics.ScoreAccumulation, 42);
  // This is 47 below the largest 32-bit int, so adding 1000 would overflow. The sum has to stop at
  // the limit and not wrap to a negative number.
  statistics.ScoreAccumulation = 2147483600;
  statistics.AddAccumulation(1000);
  EXPECT_EQ(statistics.ScoreAccumulation, 2147483647);
}

TEST_F(ClassicStatisticsTest, StoredFormReadsBackAndRefusesWrongTypes) {
  ClassicGameStatistics statistics;
  statistics.Record(ScoreRecordType::BEST_YEAR) = ClassicPeroidRecord{77, std::string("2026-01-02 03:04:05"), true};
  statistics.ScoreAccumulation = 12345;
  statistics.TutorialIndex = -1;
  nlohmann::json json = statistics.ToJson();
  // Records are stored under the number of their type written as text, "0" for today up to "4" for
  // ever. Renumbering the enum would make existing saves read into the wrong periods.
  EXPECT_EQ(json["PeriodRecords"]["3"]["RecordValue"], 77);
  EXPECT_TRUE(json["PeriodRecords"]["0"]["RecordTime"].is_null());

  ClassicGameStatistics read;
  // FromJson returns an error text, and an empty one means success.
  EXPECT_EQ(ClassicGameStatistics::FromJson(json, read), "");
  EXPECT_EQ(read, statistics);

  // In turn: a root that is no object, a record key outside 0 to 4, text where a number belongs,
  // and a fraction where an integer belongs.
  const std::vector<nlohmann::json> bad = {
      nlohmann::json::array(),
      {{"PeriodRecords", {{"7", {{"RecordValue", 1}}}}}},
      {{"PeriodRecords", {{"0", {{"RecordValue", "many"}}}}}},
      {{"TutorialIndex", 1.5}},
  };
  for (const nlohmann::json& input : bad) {
    // The target starts with real content, so a refused input that had already overwritten part of
    // it would show up in the comparison.
    ClassicGameStatistics target = statistics;
    EXPECT_NE(ClassicGameStatistics::FromJson(input, target), "") << input.dump();
    EXPECT_EQ(target, statistics) << input.dump();
  }
  // Records the file lacks read fresh.
  ClassicGameStatistics partial;
  EXPECT_EQ(ClassicGameStatistics::FromJson({{"PeriodRecords", {{"4", {{"RecordValue", 9}}}}}}, partial), "");
  EXPECT_EQ(partial.PeriodRecords.size(), 5u);
  EXPECT_EQ(partial.GetRecord(ScoreRecordType::BEST_EVER), 9);
}
