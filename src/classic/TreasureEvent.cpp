/*
 * Packs the three arguments into one TreasureEvent and sends it through EventBus.
 */
#include "classic/TreasureEvent.h"

#include "runtime/EventBus.h"

void TreasureEvent::Trigger(TreasureEventType eventType, TreasureType treasureType, int32_t treasureValue) {
  EventBus::Trigger(TreasureEvent{eventType, treasureType, treasureValue});
}
