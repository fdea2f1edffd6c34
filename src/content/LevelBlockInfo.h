// LevelBlockInfo: a special block of a level — its id, the chance that a generated piece carries
// one block of this kind, and its derive list (carried, unused). Copies are deep, so a game record
// can zero a chance without touching its level.
#pragma once

#include "content/LevelBlockDeriveInfo.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

struct LevelBlockInfo {
  std::string BlockId;
  float ProbabilityInPiece = 0;
  std::vector<LevelBlockDeriveInfo> DeriveList;

  bool operator==(const LevelBlockInfo&) const = default;
  nlohmann::json ToJson() const;
  // "" on success, else what is wrong (e.g. "DeriveList[0].Probability: expected a number").
  static std::string FromJson(const nlohmann::json& json, LevelBlockInfo& out);
};
