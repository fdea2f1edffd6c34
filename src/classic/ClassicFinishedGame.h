// ClassicFinishedGame: what is kept of a finished classic game so it can be watched or replayed
// again: its code, its move log, the result (score, lines, placements) and the final board in
// board-string form. The last Capacity of them are stored in the classic save file
// (ClassicDataManager::GetFinishedGames); `tessera --replay FILE` reads one of them as JSON.
// Read strictly through the JSON record mechanism; OnJsonRead bounds every list.
#pragma once

#include "runtime/JsonRecord.h"

#include <string>
#include <vector>

class GameInstanceData;

class ClassicFinishedGame {
 public:
  static constexpr size_t Capacity = 20;

  std::string GameCode;
  std::string EndTime;
  std::vector<std::string> MoveLog;
  int Score = 0;
  int Lines = 0;
  int Placements = 0;
  bool FairDeals = false;
  std::vector<std::string> BlocksOnBoard = std::vector<std::string>(100);

  // The finished game as kept; an absent log is kept as an empty one (not replayable).
  static ClassicFinishedGame From(const GameInstanceData& game, std::string endTime);

  bool operator==(const ClassicFinishedGame&) const = default;
  bool OnJsonRead(JsonReadContext& context) const;
};
JSON_RECORD(ClassicFinishedGame, BlocksOnBoard, EndTime, FairDeals, GameCode, Lines, MoveLog, Placements, Score)
