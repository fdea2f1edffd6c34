/*
 * Gathers the classic figures into page data and hands them to the statistics popup. Open picks
 * the running game's statistics, else the stored ones, else an empty set; Build turns them into
 * page rows, and the months are added afterwards. A playing engine is paused before the popup is
 * shown and resumed by the callback given to it.
 */
#include "classic/ClassicStatisticsPage.h"

#include "classic/ClassicDataManager.h"
#include "classic/ClassicGameManager.h"
#include "engine/PlayEngine.h"
#include "ui/popups/PopupManager.h"
#include "ui/popups/StatisticsPopup.h"

#include <algorithm>

namespace {
// The period names of the table ("Today" ...), in ValidRecordTypes order.
const char* PeriodLabelKey(ScoreRecordType type) {
  switch (type) {
    case ScoreRecordType::BEST_TODAY: return "ScoreRecord.TODAY";
    case ScoreRecordType::BEST_WEEK: return "ScoreRecord.THIS_WEEK";
    case ScoreRecordType::BEST_MONTH: return "ScoreRecord.THIS_MONTH";
    case ScoreRecordType::BEST_YEAR: return "ScoreRecord.THIS_YEAR";
    // Any other type, BEST_EVER included, is labelled as all time.
    default: return "ScoreRecord.ALL_TIME";
  }
}
}  // namespace

StatisticsPageData ClassicStatisticsPage::Build(const ClassicGameStatistics& statistics) {
  ClassicGameStatistics current = statistics;
  current.ExpirePeriods();
  StatisticsPageData page;
  page.GamesPlayed = current.GamesPlayed;
  page.LinesCleared = current.LinesCleared;
  page.CombosMade = current.CombosMade;
  for (ScoreRecordType type : ClassicGameStatistics::ValidRecordTypes) {
    // A negative record is shown as 0, so a period holding -1 reads 0.
    page.Periods.push_back({PeriodLabelKey(type), std::max(current.GetRecord(type), 0), current.GetAverage(type),
                            current.GetGameCount(type)});
  }
  page.RecentScores = current.RecentScores;
  return page;
}

void ClassicStatisticsPage::Open() {
  PopupManager* popups = PopupManager::Instance();
  if (popups == nullptr) return;
  ClassicGameManager* game = ClassicGameManager::Instance();
  const ClassicGameStatistics statistics =
      game != nullptr ? game->Statistics() : ClassicDataManager::GetStatistics().value_or(ClassicGameStatistics{});
  StatisticsPageData page = Build(statistics);
  page.Months = StatisticsPopup::DailyMonths();
  PopupData inData{page};
  // Opened over a game, the game waits while the page is read (its play time too).
  PlayEngine* engine = PlayEngine::Instance();
  // Remembered so that a game already paused before the page opened stays paused after it closes.
  const bool wasPlaying = engine != nullptr && engine->IsPlaying();
  if (wasPlaying) engine->PausePlaying();
  popups->Show(PopupName::STATISTICS, &inData, [wasPlaying](bool, const PopupData*) {
    // Looked up again, since the engine may have gone or changed while the page was open.
    PlayEngine* engine = PlayEngine::Instance();
    if (wasPlaying && engine != nullptr && !engine->IsPlaying()) engine->ResumePlaying();
  });
}
