/*
 * Builds one JSON snapshot of the daily mode each time the dump asks for it. The manager supplies
 * the day, the day selects the stored record, and the calendar can replace the current month as
 * the one being counted. The manager and calendar may both be absent, in which case their sections
 * are left out and the rest is still written.
 */
#include "daily/DailyStateDump.h"

#include "common/DateUtil.h"
#include "daily/DailyCalendarScreen.h"
#include "daily/DailyDataManager.h"
#include "daily/DailyGameManager.h"
#include "runtime/StateDump.h"

uint64_t DailyStateDump::Register() { return StateDump::AddSection("daily", [] { return Describe(); }); }

nlohmann::json DailyStateDump::Describe() {
  nlohmann::json described = nlohmann::json::object();
  std::string day;
  if (DailyGameManager* manager = DailyGameManager::Instance()) {
    day = manager->CurrentDay();
    described["Flow"] = {{"Day", day},
                         {"Running", manager->IsRunning()},
                         {"NewGame", manager->IsNewGame()},
                         {"WaitingForCompletion", manager->IsWaitingForCompletion()},
                         {"PieceRewardCount", manager->PieceRewardCount()},
                         {"TrackedBlockAnimations", manager->TrackedBlockAnimationCount()}};
  }
  // An empty day, which is also what remains without a manager, skips the lookup. "Game" is then
  // written as null, while "Progress" and "Completed" are missing altogether.
  std::optional<GameInstanceData> record = day.empty() ? std::nullopt : DailyDataManager::GetGameInstance(day);
  described["Game"] = record ? record->ToJson() : nlohmann::json(nullptr);
  if (record) {
    described["Progress"] = record->GetTargetProgress();
    described["Completed"] = record->IsCompleted();
  }
  // The current month is the fallback, so the counters below have a month to work on even before
  // the calendar has shown one. "Calendar" may therefore report an empty month while "Month" names
  // the current one.
  std::string month = DateUtil::NowString(DateUtil::MonthPattern);
  if (DailyCalendarScreen* calendar = DailyCalendarScreen::Instance()) {
    if (!calendar->ShownMonth().empty()) month = calendar->ShownMonth();
    described["Calendar"] = {{"Month", calendar->ShownMonth()}, {"SelectedDay", calendar->SelectedDay()}};
  }
  const int completed = DailyDataManager::GetMonthCompletedLevelCount(month);
  const int levels = DailyDataManager::GetMonthLevelCount(month);
  described["FinishedGames"] = DailyDataManager::GetFinishedGames().size();
  described["Month"] = {{"Month", month},
                        {"LevelCount", levels},
                        {"CompletedLevelCount", completed},
                        {"Trophy", static_cast<int>(DailyDataManager::GetTrophyType(levels, completed))}};
  return described;
}
