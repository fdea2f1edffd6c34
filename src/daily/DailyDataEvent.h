// DailyDataEvent: raised on the event bus when the daily save files are ready for the registered
// level groups; the calendar and the menu entrance refresh on it. Delivered at once, inside Trigger.
#pragma once

enum class DailyDataEventType : int { InitializationCompleted = 0 };

struct DailyDataEvent {
  DailyDataEventType EventType = DailyDataEventType::InitializationCompleted;

  static void Trigger(DailyDataEventType eventType);
};
