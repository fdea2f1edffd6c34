// TreasureEvent: what the treasure box tells the game — a treasure was drawn (TreasureValue), its
// opening began (TreasureUiStart) or ended (TreasureUiEnd). The classic flow adds a score treasure
// when its opening ends; the box pays gold itself. Also the treasure's kinds and looks.
#pragma once

#include <cstdint>

enum class TreasureType : int32_t { ClassicModeScore = 0, GoldCoin = 1 };
enum class TreasureRareLevel : int32_t { Normal = 0, Rare = 1, SuperRare = 2, SuperiorSuperRare = 3, UltraRare = 4 };
enum class TreasureEventType : int32_t { TreasureValue = 0, TreasureUiStart = 1, TreasureUiEnd = 2 };

struct TreasureEvent {
  TreasureEventType EventType = TreasureEventType::TreasureValue;
  TreasureType Type = TreasureType::ClassicModeScore;
  int32_t TreasureValue = 0;
  static void Trigger(TreasureEventType eventType, TreasureType treasureType, int32_t treasureValue);
};
