// GameEvent: a request to the running mode, raised by the settings popup (SettingPopup) when the player asks to
// replay; CurrentScreen is the id of the screen shown at that moment. Delivered through EventBus.
#pragma once

#include <string>

enum class GameEventType : int { RequestGameRestart = 0 };

struct GameEvent {
  GameEventType EventType = GameEventType::RequestGameRestart;
  std::string CurrentScreen;

  static void Trigger(GameEventType eventType, std::string currentScreen);
};
