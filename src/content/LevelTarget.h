// LevelTarget: one target of a daily level (collect a block kind, reach a score, or an event
// count), with the enumerations stored as integers in level files. Plain value read and written as
// a JsonRecord; enumeration values the game does not know are refused by name.
#pragma once

#include "runtime/JsonRecord.h"

#include <string>

enum class LevelTargetType : int { Block = 0, Score = 1, Event = 2 };
enum class LevelEventType : int { Combo = 0, LineDestroy = 1, PiecePlace = 2 };

// False (the fault put in `context`) when a target's Type or CollectEventType is not one the game
// knows. Shared by the records that carry a target.
bool CheckLevelTargetKinds(LevelTargetType type, LevelEventType eventType, JsonReadContext& context);

struct LevelTarget {
  LevelTargetType Type = LevelTargetType::Block;
  std::string CollectBlockId;
  LevelEventType CollectEventType = LevelEventType::Combo;
  int AmountRequire = 0;

  bool operator==(const LevelTarget&) const = default;
  bool OnJsonRead(JsonReadContext& context) const { return CheckLevelTargetKinds(Type, CollectEventType, context); }
};
// Name order, as a JSON tree writes them.
JSON_RECORD(LevelTarget, AmountRequire, CollectBlockId, CollectEventType, Type)
