/*
 * Copies the code, log, result and final board out of a game's record into one that stands alone,
 * and rejects a bad one when it is read back.
 */
#include "classic/ClassicFinishedGame.h"

#include "engine/GameInstanceData.h"
#include "engine/KeptGameFile.h"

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
  if (!KeptGameFile::CheckBoardAndLog(context, BlocksOnBoard, MoveLog)) return false;
  // Zero passes, since a game can end without a cleared line; the first negative number stops the
  // read under its own field name.
  if (Score < 0) return context.FailAt("Score", "is negative");
  if (Lines < 0) return context.FailAt("Lines", "is negative");
  if (Placements < 0) return context.FailAt("Placements", "is negative");
  return true;
}
