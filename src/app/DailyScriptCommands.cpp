/*
 * Adds the `daily` command to the script runner as a pair: one function checks the words, the
 * other acts on them. The acting half relies on that check, since it reads words[2] directly and
 * ignores the result of parsing the number. Selecting and starting go through the calendar and the
 * game manager, while playing loops over the board driver and advances time through the script
 * context.
 */
#include "app/DailyScriptCommands.h"

#include "common/DateUtil.h"
#include "daily/DailyCalendarScreen.h"
#include "daily/DailyGameManager.h"
#include "engine/BoardDriver.h"
#include "engine/PlayEngine.h"
#include "ui/popups/PopupManager.h"
#include "ui/screens/ScreenManager.h"

#include <cmath>

namespace {
// Frames after each placement, so clears and refills play out as they would for a player.
constexpr int SettleFrames = 10;

std::string CheckWords(const std::vector<std::string>& words) {
  if (words.size() != 3) return "expected 'daily select DAY', 'daily start DAY' or 'daily play SECONDS'";
  if (words[1] == "select" || words[1] == "start") {
    return DateUtil::IsDayPattern(words[2]) ? "" : "expected a day yyyy-MM-dd, got '" + words[2] + "'";
  }
  if (words[1] == "play") {
    double seconds = 0;
    if (!ParseScriptNumber(words[2], seconds) || seconds < 0 || seconds > 86400)
      return "expected 'daily play SECONDS' with 0 to 86400 seconds";
    return "";
  }
  return "expected 'daily select DAY', 'daily start DAY' or 'daily play SECONDS'";
}

std::string Play(double seconds, ScriptContext& context) {
  DailyGameManager* manager = DailyGameManager::Instance();
  if (manager == nullptr) return "no daily game (start with --daily)";
  // Rounds up to whole frames: 0.51 seconds at a step of 0.02 is 25.5, so 26 frames; 0 seconds
  // places nothing.
  const long long total = static_cast<long long>(std::ceil(seconds / context.StepSeconds()));
  long long played = 0;
  // Perform gets this too, so the frames it runs for a drag use up the same budget as the settling
  // frames.
  auto run = [&](int frames) {
    context.RunFrames(frames);
    played += frames;
  };
  // The budget is checked only between moves, so a move begun at frame 25 of 26 still finishes and
  // settles.
  while (played < total && !context.IsQuit()) {
    GameInstanceData* game = manager->CurrentGame();
    PlayEngine* engine = PlayEngine::Instance();
    // Looked up afresh each round because frames have run since; a finished game ends the command
    // without an error.
    if (game == nullptr || game->IsCompleted() || engine == nullptr || !engine->IsPlaying()) break;
    std::optional<BoardDriver::DragCommand> move = BoardDriver::FindPlacement();
    if (!move) break;
    if (std::string problem = BoardDriver::Perform(*move, run); !problem.empty()) return problem;
    run(SettleFrames);
  }
  return "";
}
}  // namespace

void DailyScriptCommands::Register(ScriptRunner& script) {
  script.RegisterCommand(
      "daily", {"daily select DAY | daily start DAY | daily play SECONDS", CheckWords,
                [](const std::vector<std::string>& words, ScriptContext& context) -> std::string {
                  if (words[1] == "play") {
                    double seconds = 0;
                    ParseScriptNumber(words[2], seconds);
                    return Play(seconds, context);
                  }
                  DailyCalendarScreen* calendar = DailyCalendarScreen::Instance();
                  DailyGameManager* manager = DailyGameManager::Instance();
                  if (calendar == nullptr || manager == nullptr) return "no daily scene (start with --daily)";
                  calendar->SelectDay(words[2]);
                  if (words[1] == "start") {
                    // The day is already selected here, so it stays selected even when this
                    // refuses to start it.
                    if (DailyCalendarScreen::SlotTypeOf(words[2]) == CalendarDaySlotDisplayType::Completed)
                      return "the day " + words[2] + " is completed already";
                    if (ScreenManager* screens = ScreenManager::Instance()) screens->Show(DailyGameManager::ScreenId);
                    manager->StartDailyGame(words[2]);
                  }
                  context.RunFrames(2);
                  return "";
                }});
}
