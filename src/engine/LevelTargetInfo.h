// LevelTargetInfo: a daily target with its progress — the four fields of the level's target
// followed by AmountCompleted. Stored inside game records. Plain value read and written as a
// JsonRecord; enumeration values the game does not know are refused by name.
#pragma once

#include "content/LevelTarget.h"

#include "runtime/JsonRecord.h"

#include <string>

struct LevelTargetInfo {
  LevelTargetType Type = LevelTargetType::Block;
  std::string CollectBlockId;
  LevelEventType CollectEventType = LevelEventType::Combo;
  int AmountRequire = 0;
  int AmountCompleted = 0;

  LevelTargetInfo() = default;
  // The level's target with no progress yet.
  explicit LevelTargetInfo(const LevelTarget& levelTarget)
      : Type(levelTarget.Type),
        CollectBlockId(levelTarget.CollectBlockId),
        CollectEventType(levelTarget.CollectEventType),
        AmountRequire(levelTarget.AmountRequire) {}

  bool TargetCompleted() const { return AmountCompleted >= AmountRequire; }

  bool operator==(const LevelTargetInfo&) const = default;
  bool OnJsonRead(JsonReadContext& context) const { return CheckLevelTargetKinds(Type, CollectEventType, context); }
};
// Name order, as a JSON tree writes them.
JSON_RECORD(LevelTargetInfo, AmountCompleted, AmountRequire, CollectBlockId, CollectEventType, Type)
