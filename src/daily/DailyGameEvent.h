// DailyGameEvent: what the daily game reports on the event bus — a day's game started (with its
// record, day and whether the record was made for this start), the score changed, the day was
// completed, the target intro ended, the player paused or left to the calendar. The screen, the
// target boards and the playback recorder listen. Delivered at once, inside Trigger. The record
// pointer is borrowed for the delivery only.
#pragma once

#include <string>

class GameInstanceData;

enum class DailyGameEventType : int {
  GameStart = 0,
  ScoreChange = 1,
  BlockCollect = 2,
  GameComplete = 3,
  GameOver = 4,
  GameRevive = 5,
  TargetAnimationCompleted = 6,
  GamePause = 7,
  GameInterrupt = 8,
};

struct DailyGameEvent {
  DailyGameEventType EventType = DailyGameEventType::GameStart;
  const ::GameInstanceData* GameInstanceData = nullptr;
  std::string DailyGameDayString;
  bool NewGame = false;

  static void Trigger(DailyGameEventType eventType, const ::GameInstanceData* gameInstanceData = nullptr,
                      std::string day = {}, bool newGame = false);
};
