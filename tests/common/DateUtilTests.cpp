/*
 * Runs date parsing, formatting, key checks, day differences and calendar periods through tables
 * of fixed moments, then checks the game clock behind DateUtil::Now and NowString. The table tests
 * pass every moment in by hand, so the current date has no part in their answers. The clock tests
 * run on the RuntimeTest fixture, because a moment given to Clock::Set moves forward with game
 * time, which Step advances frame by frame. The set moment is shared state that outlives a single
 * App, so the fixture resets the clock after each test.
 */
#include "common/DateUtil.h"

#include "runtime/Log.h"
#include "runtime/Time.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// A text to read and the pattern to read it with. Normalised uses the full TimePattern whatever
// Pattern is, so a row for a shorter pattern also shows what the absent fields become: "2024-03"
// reads as the 1st at midnight.
struct ParseCase {
  const char* Text;
  std::string_view Pattern;
  bool Valid;
  const char* Normalised;  // the moment written with TimePattern, when valid
};

// White space may surround the text and the separators, but a space in the pattern needs at least
// one in the text, so "2024-03-0513:04:59" is refused. Digit counts are fixed, so "2024-3-05" is
// refused too. The leap-day rows cover the century rule: 2000 has a 29 February, 1900 has none.
TEST(DateUtilTest, ParseAcceptsExactPatternsAndToleratesWhiteSpace) {
  const ParseCase cases[] = {
      {"2024-03-05 13:04:59", DateUtil::TimePattern, true, "2024-03-05 13:04:59"},
      {"  2024-03-05 13:04:59\t\n", DateUtil::TimePattern, true, "2024-03-05 13:04:59"},
      {"2024-03-05    13:04:59", DateUtil::TimePattern, true, "2024-03-05 13:04:59"},
      {"2024 - 03 - 05 13 : 04 : 59", DateUtil::TimePattern, true, "2024-03-05 13:04:59"},
      {"2024-03-05", DateUtil::DayPattern, true, "2024-03-05 00:00:00"},
      {" 2024-03 ", DateUtil::MonthPattern, true, "2024-03-01 00:00:00"},
      {"2024", DateUtil::YearPattern, true, "2024-01-01 00:00:00"},
      {"2024-02-29", DateUtil::DayPattern, true, "2024-02-29 00:00:00"},
      {"2000-02-29", DateUtil::DayPattern, true, "2000-02-29 00:00:00"},
      {"0001-01-01 00:00:00", DateUtil::TimePattern, true, "0001-01-01 00:00:00"},
      {"9999-12-31 23:59:59", DateUtil::TimePattern, true, "9999-12-31 23:59:59"},
      // Not the pattern.
      {"", DateUtil::DayPattern, false, ""},
      {"   ", DateUtil::DayPattern, false, ""},
      {"2024-3-05", DateUtil::DayPattern, false, ""},
      {"24-03-05", DateUtil::DayPattern, false, ""},
      {"2024/03/05", DateUtil::DayPattern, false, ""},
      {"2024-03-05x", DateUtil::DayPattern, false, ""},
      {"2024-03-05 00:00:00", DateUtil::DayPattern, false, ""},
      {"2024-03-05", DateUtil::TimePattern, false, ""},
      {"2024-03-0513:04:59", DateUtil::TimePattern, false, ""},
      {"2024-03-05 13:04", DateUtil::TimePattern, false, ""},
      {"2024-03-05 13:04:5a", DateUtil::TimePattern, false, ""},
      {"-024-03-05", DateUtil::DayPattern, false, ""},
      // Dates and times that do not exist.
      {"2023-02-29", DateUtil::DayPattern, false, ""},
      {"1900-02-29", DateUtil::DayPattern, false, ""},
      {"2024-04-31", DateUtil::DayPattern, false, ""},
      {"2024-13-01", DateUtil::DayPattern, false, ""},
      {"2024-00-10", DateUtil::DayPattern, false, ""},
      {"2024-01-00", DateUtil::DayPattern, false, ""},
      {"0000-01-01", DateUtil::DayPattern, false, ""},
      {"2024-03-05 24:00:00", DateUtil::TimePattern, false, ""},
      {"2024-03-05 23:60:00", DateUtil::TimePattern, false, ""},
      {"2024-03-05 23:59:60", DateUtil::TimePattern, false, ""},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(std::string("'") + c.Text + "' as " + std::string(c.Pattern));
    const auto moment = DateUtil::Parse(c.Text, c.Pattern);
    // An ASSERT, because the next step dereferences the moment, which is undefined for an empty
    // optional. A failure here ends the whole test, so later rows are not tried.
    ASSERT_EQ(moment.has_value(), c.Valid);
    if (c.Valid) {
      EXPECT_EQ(DateUtil::Format(*moment, DateUtil::TimePattern), c.Normalised);
    }
  }
}

TEST(DateUtilTest, FormatWritesEveryPatternWithZeroPadding) {
  // The 999 milliseconds show that Format cuts and does not round: 5.999 seconds must print as 05.
  // The three-digit year shows the padding to four digits.
  const DateTime moment = At(987, 1, 2, 3, 4, 5) + std::chrono::milliseconds(999);
  EXPECT_EQ(DateUtil::Format(moment, DateUtil::TimePattern), "0987-01-02 03:04:05");
  EXPECT_EQ(DateUtil::Format(moment, DateUtil::DayPattern), "0987-01-02");
  EXPECT_EQ(DateUtil::Format(moment, DateUtil::MonthPattern), "0987-01");
  EXPECT_EQ(DateUtil::Format(moment, DateUtil::YearPattern), "0987");
  // Text around the fields is copied as it stands. The single y in "Daily" stays a letter, while
  // the run yyyy becomes the year.
  EXPECT_EQ(DateUtil::Format(moment, "Daily-yyyy-MM"), "Daily-0987-01");
  // A round trip through text loses only the milliseconds.
  EXPECT_EQ(*DateUtil::Parse(DateUtil::Format(moment, DateUtil::TimePattern), DateUtil::TimePattern),
            At(987, 1, 2, 3, 4, 5));
}

// Stricter than Parse: the key tests refuse the white space that Parse accepts, as in "
// 2024-03-05" and "2024 -03". The date must still exist, so "2024-02-30" and "2024-13" fail
// although their shape is right.
TEST(DateUtilTest, DayAndMonthKeysMustMatchExactly) {
  struct KeyCase {
    const char* Text;
    bool IsDay;
    bool IsMonth;
  };
  const KeyCase cases[] = {
      {"2024-03-05", true, false}, {"2024-03", false, true},    {" 2024-03-05", false, false},
      {"2024-03-05 ", false, false}, {"2024 -03", false, false}, {"2024-02-30", false, false},
      {"2024-13", false, false},   {"2024-3", false, false},    {"", false, false},
      {"2024-03-05 00:00:00", false, false}, {"Daily-2024-03", false, false},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(DateUtil::IsDayPattern(c.Text), c.IsDay);
    EXPECT_EQ(DateUtil::IsMonthPattern(c.Text), c.IsMonth);
  }
}

TEST(DateUtilTest, KeyConvertersAnswerMidnightAndMonthOrEmptyWithAnError) {
  EXPECT_EQ(DateUtil::ConvertDayPatternToTimePattern("2024-03-05"), "2024-03-05 00:00:00");
  EXPECT_EQ(DateUtil::DayStringToMonth("2024-03-05"), "2024-03");
  EXPECT_EQ(DateUtil::DayStringToMonth("2023-12-31"), "2023-12");

  // The capture starts after the good conversions, so the count below covers just the two failing
  // calls.
  LogCapture log;
  EXPECT_EQ(DateUtil::ConvertDayPatternToTimePattern("2024-02-30"), "");
  EXPECT_EQ(DateUtil::DayStringToMonth("March"), "");
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "'March' is not a day"));
}

// The result is the second moment minus the first, in days. From 5 March at midnight to 6 March at
// noon is 36 hours, so 1.5, and swapping the arguments turns the sign. From 28 February to 1 March
// 2024 is 2, because the leap day lies between.
TEST(DateUtilTest, DiffDaysIsAFractionAndSigned) {
  EXPECT_DOUBLE_EQ(DateUtil::DiffDays(At(2024, 3, 5), At(2024, 3, 5)), 0.0);
  EXPECT_DOUBLE_EQ(DateUtil::DiffDays(At(2024, 3, 5), At(2024, 3, 6, 12)), 1.5);
  EXPECT_DOUBLE_EQ(DateUtil::DiffDays(At(2024, 3, 6, 12), At(2024, 3, 5)), -1.5);
  EXPECT_DOUBLE_EQ(DateUtil::DiffDays(At(2024, 2, 28), At(2024, 3, 1)), 2.0);
  // One second before the new year, as a part of the 86400 seconds in a day.
  EXPECT_DOUBLE_EQ(DateUtil::DiffDays(At(2023, 12, 31, 23, 59, 59), At(2024, 1, 1)), 1.0 / 86400.0);
  // Calendar distance across a spring daylight-saving change is still whole days.
  EXPECT_DOUBLE_EQ(DateUtil::DiffDays(At(2024, 3, 30, 12), At(2024, 4, 1, 12)), 2.0);
}

// The flags are independent, as a shared week does not imply a shared month or year, nor the
// reverse. What labels the row in a failure message.
struct PeriodCase {
  DateTime A;
  DateTime B;
  bool Day, Week, Month, Year;
  const char* What;
};

// The week across the year end runs from Monday 2024-12-30 to Sunday 2025-01-05. A week test that
// also compared the calendar years would get that row wrong.
TEST(DateUtilTest, SamePeriodTestsUseCalendarDatesAndMondayToSundayWeeks) {
  // 2024-03-04 is a Monday, 2024-03-10 a Sunday.
  const PeriodCase cases[] = {
      {At(2024, 3, 5, 0, 0, 0), At(2024, 3, 5, 23, 59, 59), true, true, true, true, "same day, both ends"},
      {At(2024, 3, 4, 23, 59, 59), At(2024, 3, 5, 0, 0, 0), false, true, true, true, "midnight splits days"},
      {At(2024, 3, 4, 0, 0, 0), At(2024, 3, 10, 23, 59, 59), false, true, true, true, "Monday to Sunday"},
      {At(2024, 3, 10, 23, 59, 59), At(2024, 3, 11, 0, 0, 0), false, false, true, true, "Sunday then Monday"},
      {At(2024, 3, 3, 12), At(2024, 3, 4, 12), false, false, true, true, "Sunday before a Monday"},
      {At(2024, 3, 11), At(2024, 3, 4), false, false, true, true, "a week apart, both Mondays"},
      {At(2024, 2, 29), At(2024, 3, 1), false, true, false, true, "a week across a month end"},
      {At(2024, 12, 30), At(2025, 1, 5, 23), false, true, false, false, "a week across a year end"},
      {At(2025, 1, 5, 23), At(2025, 1, 6), false, false, true, true, "that week's Sunday and the next Monday"},
      {At(2024, 3, 5), At(2025, 3, 5), false, false, false, false, "same date a year apart"},
      {At(2024, 1, 1), At(2024, 12, 31), false, false, false, true, "first and last day of a year"},
      {At(2024, 6, 1), At(2024, 6, 30), false, false, true, true, "first and last day of a month"},
  };
  for (const PeriodCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(DateUtil::IsSameDay(c.A, c.B), c.Day);
    EXPECT_EQ(DateUtil::IsSameWeek(c.A, c.B), c.Week);
    EXPECT_EQ(DateUtil::IsSameMonth(c.A, c.B), c.Month);
    EXPECT_EQ(DateUtil::IsSameYear(c.A, c.B), c.Year);
    // Every test is symmetric.
    EXPECT_EQ(DateUtil::IsSameWeek(c.B, c.A), c.Week);
  }
}

TEST(DateUtilTest, EveryDayOfAWeekSharesItsWeekAndNoOtherDayDoes) {
  // Walk a month day by day: two days share a week exactly when they share the Monday before.
  const DateTime monday = At(2024, 2, 26);
  // Twenty-one days from a Monday make three whole weeks, from 26 February to 17 March, and take
  // in the leap day and a month end. Every ordered pair is tried, which covers both argument
  // orders.
  for (int i = 0; i < 21; ++i) {
    for (int j = 0; j < 21; ++j) {
      // The two sides get different hours, early ones for a and late ones for b, so the answer
      // must not depend on the time of day. For i = 6 and j = 7, Sunday 06:00 and Monday 16:00 are
      // in different weeks, and 6 / 7 == 7 / 7 is false.
      const DateTime a = monday + std::chrono::days(i) + std::chrono::hours(i % 24);
      const DateTime b = monday + std::chrono::days(j) + std::chrono::hours(23 - j % 24);
      EXPECT_EQ(DateUtil::IsSameWeek(a, b), i / 7 == j / 7) << i << " " << j;
    }
  }
}

// Clears the set moment between tests. A fresh App is not enough for that, since the clock keeps
// its moment when the App is replaced.
class ClockTest : public RuntimeTest {
 protected:
  void TearDown() override {
    Clock::Reset();
    RuntimeTest::TearDown();
  }
};

TEST_F(ClockTest, ParsesTheCommandLineMomentAndRefusesOthers) {
  EXPECT_EQ(Clock::ParseMoment(" 2024-03-05 13:04:59 "), At(2024, 3, 5, 13, 4, 59));
  EXPECT_EQ(Clock::FormatMoment(At(2024, 3, 5, 13, 4, 59)), "2024-03-05 13:04:59");
  // ParseMoment wants the date and the time with white space between them, so a bare day and the
  // form with a T are both refused.
  for (const char* bad : {"", "2024-03-05", "2024-03-05T13:04:59", "2024-02-30 00:00:00", "2024-03-05 13:04:59 x"}) {
    EXPECT_FALSE(Clock::ParseMoment(bad).has_value()) << bad;
  }
}

TEST_F(ClockTest, SetMomentAdvancesWithGameTimeOnly) {
  Step(3, 0.5);  // game time before Set does not count
  Clock::Set(At(2024, 3, 10, 23, 59, 58));
  EXPECT_EQ(DateUtil::NowString(), "2024-03-10 23:59:58");
  // Two frames of half a second add one second to the moment that was set.
  Step(2, 0.5);
  EXPECT_EQ(DateUtil::NowString(), "2024-03-10 23:59:59");
  Time::SetPaused(true);
  // Five seconds of paused frames add nothing, so the clock follows game time and not the count of
  // frames.
  Step(10, 0.5);
  EXPECT_EQ(DateUtil::NowString(), "2024-03-10 23:59:59");
  Time::SetPaused(false);
  // One more second passes midnight, and the day has to roll over together with the time.
  Step(2, 0.5);
  EXPECT_EQ(DateUtil::NowString(), "2024-03-11 00:00:00");
  EXPECT_EQ(DateUtil::NowString(DateUtil::DayPattern), "2024-03-11");
}

TEST_F(ClockTest, KeepsTheMomentReachedWhenGameTimeStartsOver) {
  Clock::Set(At(2024, 3, 5, 12));
  Step(4, 0.5);
  EXPECT_EQ(DateUtil::NowString(), "2024-03-05 12:00:02");
  // The old App is released before the new one is built. Assigning the new one directly would
  // construct it while the old one still existed.
  _app.reset();  // a new frame loop starts its game time at 0 again
  _app = std::make_unique<App>();
  EXPECT_EQ(DateUtil::NowString(), "2024-03-05 12:00:02");
  // Counting goes on from the moment reached: 12:00:02 plus two half-second frames is 12:00:03.
  Step(2, 0.5);
  EXPECT_EQ(DateUtil::NowString(), "2024-03-05 12:00:03");
}

TEST_F(ClockTest, UnsetClockReadsTheSystemsLocalTime) {
  // Setting a far-off moment first shows that Reset really drops it. Without this the test would
  // pass even if Reset did nothing.
  Clock::Set(At(2000, 1, 1));
  Clock::Reset();
  const std::time_t stamp = std::time(nullptr);
  std::tm local{};
  localtime_r(&stamp, &local);
  // std::tm counts years from 1900 and months from 0, hence the two additions.
  const DateTime expected = At(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                               local.tm_sec);
  // DiffDays answers in days, so the factor turns it into seconds. The band of five seconds covers
  // the time between the two clock readings.
  EXPECT_LT(std::abs(DateUtil::DiffDays(expected, DateUtil::Now())) * 86400.0, 5.0);
}

}  // namespace
