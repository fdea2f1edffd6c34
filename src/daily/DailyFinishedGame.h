// DailyFinishedGame: what is kept of a finished daily game (won or failed) so it can be replayed:
// its day (the level's id), the result, the move log (which lays the level's starting board and
// names every special block), the score, lines, placements, targets with their progress and the
// final board in board-string form, and the two block rules a replay needs from the content it
// was played with: the plain block's id and the kinds a cleared line leaves in place. The last
// Capacity of them are stored in "Daily/FinishedGames" (DailyDataManager::GetFinishedGames);
// `tessera --replay FILE` reads one of them as JSON and tells it from a classic one by its Mode.
// Read strictly through the JSON record mechanism; OnJsonRead bounds every list and text.
#pragma once

#include "engine/LevelTargetInfo.h"
#include "runtime/JsonRecord.h"

#include <string>
#include <string_view>
#include <vector>

class GameInstanceData;

class DailyFinishedGame {
 public:
  static constexpr size_t Capacity = 20;
  // The Mode of every daily record; classic records have no such field.
  static constexpr std::string_view DailyMode = "Daily";
  static constexpr size_t MaxTargets = 16;
  static constexpr size_t MaxFixedBlockIds = 64;

  std::string Mode = std::string(DailyMode);
  std::string Day;
  bool Won = false;
  std::string EndTime;
  std::vector<std::string> MoveLog;
  int Score = 0;
  int Lines = 0;
  int Placements = 0;
  std::vector<LevelTargetInfo> Targets;
  std::vector<std::string> BlocksOnBoard = std::vector<std::string>(100);
  std::string PlainBlockId;
  std::vector<std::string> FixedBlockIds;

  // The finished game as kept; an absent log is kept as an empty one (not replayable).
  static DailyFinishedGame From(const GameInstanceData& game, std::string day, bool won, std::string endTime,
                                std::string plainBlockId, std::vector<std::string> fixedBlockIds);

  // The same for a game that ends now, with the block rules of the loaded definitions.
  static DailyFinishedGame Ended(const GameInstanceData& game, std::string day, bool won);

  bool operator==(const DailyFinishedGame&) const = default;
  bool OnJsonRead(JsonReadContext& context) const;
};
JSON_RECORD(DailyFinishedGame, BlocksOnBoard, Day, EndTime, FixedBlockIds, Lines, Mode, MoveLog, Placements, PlainBlockId,
            Score, Targets, Won)
