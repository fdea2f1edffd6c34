/*
 * Packs its arguments into one event and hands it to the bus; the record travels as a pointer, not
 * as a copy.
 */
#include "daily/DailyGameEvent.h"

#include "runtime/EventBus.h"

void DailyGameEvent::Trigger(DailyGameEventType eventType, const ::GameInstanceData* gameInstanceData, std::string day,
                             bool newGame) {
  DailyGameEvent event;
  event.EventType = eventType;
  event.GameInstanceData = gameInstanceData;
  event.DailyGameDayString = std::move(day);
  event.NewGame = newGame;
  EventBus::Trigger(event);
}
