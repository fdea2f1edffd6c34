// LevelBlockDeriveInfo: a derived block of a level's special block (id and chance). Carried and
// copied with levels and game records; no game logic reads it.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

struct LevelBlockDeriveInfo {
  std::string BlockId;
  float Probability = 0;

  bool operator==(const LevelBlockDeriveInfo&) const = default;
  nlohmann::json ToJson() const;
  // "" on success, else what is wrong.
  static std::string FromJson(const nlohmann::json& json, LevelBlockDeriveInfo& out);
};
