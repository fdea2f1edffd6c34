/*
 * Turns the daily storage's trophy listing into one row of completed and total levels per month,
 * and hands the statistics popup the function itself, so installing it reads nothing yet.
 */
#include "app/DailyCompletionSource.h"

#include "daily/DailyDataManager.h"
#include "ui/popups/StatisticsPopup.h"

#include <fmt/format.h>

std::vector<StatisticsMonth> DailyCompletionSource::ListMonths() {
  std::vector<StatisticsMonth> months;
  for (const auto& [year, trophies] : DailyDataManager::ListDisplayableTrophies()) {
    for (const auto& [month, trophy] : trophies) {
      // Zero padding gives year 2024, month 3 the key "2024-03", which the file check and both
      // counts share.
      const std::string key = fmt::format("{:04}-{:02}", year, month);
      // The listing pads some years with months never played; only real month files count.
      if (!DailyDataManager::IsMonthFileExist(key)) continue;
      months.push_back({year, month, DailyDataManager::GetMonthCompletedLevelCount(key),
                        DailyDataManager::GetMonthLevelCount(key)});
    }
  }
  return months;
}

void DailyCompletionSource::Install() { StatisticsPopup::SetMonthSource(&DailyCompletionSource::ListMonths); }
