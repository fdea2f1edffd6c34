#include "classic/ClassicFinishedGame.h"

#include "engine/GameInstanceData.h"

ClassicFinishedGame ClassicFinishedGame::From(const GameInstanceData& game, std::string endTime) {
  ClassicFinishedGame finished;
  finished.GameCode = game.GameCode.value_or("");
  finished.EndTime = std::move(endTime);
  if (game.MoveLog) finished.MoveLog = *game.MoveLog;
  finished.Score = game.Score;
  finished.Lines = game.LineClearCount;
  finished.Placements = game.PiecePlaceCount;
  finished.FairDeals = game.FairDeals;
  finished.BlocksOnBoard = game.BlocksOnBoard;
  return finished;
}

bool ClassicFinishedGame::OnJsonRead(JsonReadContext& context) const {
  if (BlocksOnBoard.size() != 100) {
    return context.FailAt("BlocksOnBoard", "expected 100 tiles, found " + std::to_string(BlocksOnBoard.size()));
  }
  if (MoveLog.size() > GameInstanceData::MaxMoveLogEntries) {
    return context.FailAt("MoveLog", "holds " + std::to_string(MoveLog.size()) + " entries, at most " +
                                         std::to_string(GameInstanceData::MaxMoveLogEntries) + " are kept");
  }
  for (const std::string& entry : MoveLog) {
    if (entry.size() > GameInstanceData::MaxMoveLogEntryBytes) return context.FailAt("MoveLog", "holds an entry longer than 64 bytes");
  }
  if (Score < 0) return context.FailAt("Score", "is negative");
  if (Lines < 0) return context.FailAt("Lines", "is negative");
  if (Placements < 0) return context.FailAt("Placements", "is negative");
  return true;
}
