// StatisticsPageData: what the statistics page shows, filled by the modes (classic figures from
// its statistics, daily completion from the month files) and handed to StatisticsPopup as its
// in-data. Plain values only, so the page needs no mode header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One row of the period table: the label key of the period and its figures.
struct StatisticsPeriodRow {
  std::string LabelKey;
  int32_t Best = 0;
  int32_t Average = 0;
  int32_t Games = 0;
};

// One month of daily challenges: days completed out of the month's levels.
struct StatisticsMonth {
  int Year = 0;
  int Month = 0;  // 1 .. 12
  int Completed = 0;
  int Levels = 0;
};

struct StatisticsPageData {
  // The months the daily chart shows at most (the newest ones).
  static constexpr size_t MonthLimit = 12;

  int32_t GamesPlayed = 0;
  int64_t LinesCleared = 0;
  int64_t CombosMade = 0;
  std::vector<StatisticsPeriodRow> Periods;
  // Final classic scores, oldest first.
  std::vector<int32_t> RecentScores;
  // Daily months, oldest first.
  std::vector<StatisticsMonth> Months;
};
