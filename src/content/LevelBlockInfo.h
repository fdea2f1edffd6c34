// LevelBlockInfo: a special block of a level — its id, the chance that a generated piece carries
// one block of this kind, and its derive list (carried, unused). Copies are deep, so a game record
// can zero a chance without touching its level. Read and written as a JsonRecord.
#pragma once

#include "content/LevelBlockDeriveInfo.h"
#include "runtime/JsonRecord.h"

#include <string>
#include <vector>

struct LevelBlockInfo {
  std::string BlockId;
  float ProbabilityInPiece = 0;
  std::vector<LevelBlockDeriveInfo> DeriveList;

  bool operator==(const LevelBlockInfo&) const = default;
};
// Name order, as a JSON tree writes them.
JSON_RECORD(LevelBlockInfo, BlockId, DeriveList, ProbabilityInPiece)
