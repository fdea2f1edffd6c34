/*
 * Packs the event type into an event and raises it.
 */
#include "daily/DailyDataEvent.h"

#include "runtime/EventBus.h"

void DailyDataEvent::Trigger(DailyDataEventType eventType) {
  DailyDataEvent event;
  event.EventType = eventType;
  EventBus::Trigger(event);
}
