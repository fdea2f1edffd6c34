/*
 * Packs a score and its animation flag into one EventBus event.
 */
#include "classic/ClassicScoreDisplayChangeEvent.h"

#include "runtime/EventBus.h"

void ClassicScoreDisplayChangeEvent::Trigger(int32_t score, bool useAnimation) {
  EventBus::Trigger(ClassicScoreDisplayChangeEvent{score, useAnimation});
}
