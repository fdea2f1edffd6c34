/*
 * Packs the step data into an event value and triggers it on the EventBus; the shorter overload
 * fills both hand positions with zero vectors.
 */
#include "classic/ClassicTutorialEvent.h"

#include "runtime/EventBus.h"

void ClassicTutorialEvent::Trigger(ClassicTutorialEventType type, int32_t index) {
  EventBus::Trigger(ClassicTutorialEvent{type, index, {}, {}});
}

void ClassicTutorialEvent::Trigger(ClassicTutorialEventType type, int32_t index, Vector3 handStartPos,
                                   Vector3 handEndPos) {
  EventBus::Trigger(ClassicTutorialEvent{type, index, handStartPos, handEndPos});
}
