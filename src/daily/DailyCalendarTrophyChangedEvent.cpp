/*
 * Fills an event with the trophy and icon and delivers it on the bus.
 */
#include "daily/DailyCalendarTrophyChangedEvent.h"

#include "runtime/EventBus.h"

void DailyCalendarTrophyChangedEvent::Trigger(DailyTrophyType trophy, Image* icon) {
  DailyCalendarTrophyChangedEvent event;
  event.Trophy = trophy;
  event.Icon = icon;
  EventBus::Trigger(event);
}
