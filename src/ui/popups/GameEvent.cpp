/*
 * Packs the request into a GameEvent and publishes it on EventBus.
 */
#include "ui/popups/GameEvent.h"

#include "runtime/EventBus.h"

void GameEvent::Trigger(GameEventType eventType, std::string currentScreen) {
  EventBus::Trigger(GameEvent{eventType, std::move(currentScreen)});
}
