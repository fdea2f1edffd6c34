// LevelBlockDeriveInfo: a derived block of a level's special block (id and chance). Carried and
// copied with levels and game records; no game logic reads it. Read and written as a JsonRecord.
#pragma once

#include "runtime/JsonRecord.h"

#include <string>

struct LevelBlockDeriveInfo {
  std::string BlockId;
  float Probability = 0;

  bool operator==(const LevelBlockDeriveInfo&) const = default;
};
JSON_RECORD(LevelBlockDeriveInfo, BlockId, Probability)
