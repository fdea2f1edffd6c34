// LevelTarget: one target of a daily level (collect a block kind, reach a score, or an event
// count), with the enumerations stored as integers in level files. Plain value; FromJson refuses
// malformed input with a message naming the field.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

enum class LevelTargetType : int { Block = 0, Score = 1, Event = 2 };
enum class LevelEventType : int { Combo = 0, LineDestroy = 1, PiecePlace = 2 };

struct LevelTarget {
  LevelTargetType Type = LevelTargetType::Block;
  std::string CollectBlockId;
  LevelEventType CollectEventType = LevelEventType::Combo;
  int AmountRequire = 0;

  bool operator==(const LevelTarget&) const = default;
  nlohmann::json ToJson() const;
  // "" on success, else what is wrong (unknown enumeration values are refused).
  static std::string FromJson(const nlohmann::json& json, LevelTarget& out);
};
