/*
 * Raises the game-start event by passing a filled struct to EventBus::Trigger.
 */
#include "classic/ClassicGameStartEvent.h"

#include "runtime/EventBus.h"

void ClassicGameStartEvent::Trigger(int32_t score, bool newGame) { EventBus::Trigger(ClassicGameStartEvent{score, newGame}); }
