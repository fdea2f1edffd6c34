// LevelTargetInfo: a daily target with its progress — the four fields of the level's target
// followed by AmountCompleted. Stored inside game records. Plain value; FromJson refuses malformed
// input with a message naming the field.
#pragma once

#include "content/LevelTarget.h"

#include <nlohmann/json.hpp>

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
  nlohmann::json ToJson() const;
  static std::string FromJson(const nlohmann::json& json, LevelTargetInfo& out);
};
