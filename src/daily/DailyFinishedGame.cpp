/*
 * Builds the replay record of a finished daily game and checks such a record when it is read back.
 * Ended collects what the game record lacks, the current time and the block rules of the loaded
 * definitions, and passes it to From, which copies the fields. OnJsonRead holds a stored record to
 * the same limits and stops at the first field that breaks one.
 */
#include "daily/DailyFinishedGame.h"

#include "common/DateUtil.h"
#include "engine/BlockInstanceManager.h"
#include "engine/GameInstanceData.h"
#include "engine/GameMoveLog.h"
#include "engine/KeptGameFile.h"

DailyFinishedGame DailyFinishedGame::From(const GameInstanceData& game, std::string day, bool won, std::string endTime,
                                          std::string plainBlockId, std::vector<std::string> fixedBlockIds) {
  // Mode is not set here: its default is the value OnJsonRead insists on.
  DailyFinishedGame finished;
  finished.Day = std::move(day);
  finished.Won = won;
  finished.EndTime = std::move(endTime);
  if (game.MoveLog) finished.MoveLog = *game.MoveLog;
  finished.Score = game.Score;
  finished.Lines = game.LineClearCount;
  finished.Placements = game.PiecePlaceCount;
  finished.Targets = game.TargetInfo;
  finished.BlocksOnBoard = game.BlocksOnBoard;
  finished.PlainBlockId = std::move(plainBlockId);
  finished.FixedBlockIds = std::move(fixedBlockIds);
  return finished;
}

DailyFinishedGame DailyFinishedGame::Ended(const GameInstanceData& game, std::string day, bool won) {
  std::vector<std::string> fixed;
  // Without a block manager the list stays empty, while the plain block id is still asked for
  // below.
  if (const BlockInstanceManager* blocks = BlockInstanceManager::Instance()) {
    for (const std::shared_ptr<BlockSO>& block : blocks->BlockSOList()) {
      // Stopping at the cap keeps the record readable, since OnJsonRead refuses the whole record
      // over a 65th id.
      if (block && !block->Removable && fixed.size() < MaxFixedBlockIds) fixed.push_back(block->Id);
    }
  }
  return From(game, std::move(day), won, DateUtil::NowString(), BlockInstanceManager::DefaultBlockId(), std::move(fixed));
}

bool DailyFinishedGame::OnJsonRead(JsonReadContext& context) const {
  // Mode comes from the file and may be of any length, so at most 16 characters of it are quoted.
  if (Mode != DailyMode) return context.FailAt("Mode", "is \"" + Mode.substr(0, 16) + "\", not \"Daily\"");
  if (!DateUtil::IsDayPattern(Day)) return context.FailAt("Day", "is not a day (yyyy-MM-dd)");
  if (!KeptGameFile::CheckBoardAndLog(context, BlocksOnBoard, MoveLog)) return false;
  // 1 and 16 targets pass, 0 and 17 fail.
  if (Targets.empty() || Targets.size() > MaxTargets) {
    return context.FailAt("Targets", "holds " + std::to_string(Targets.size()) + " targets, 1 to 16 are kept");
  }
  if (!GameMoveLog::IsLoggableBlockId(PlainBlockId)) return context.FailAt("PlainBlockId", "is not a block id");
  if (FixedBlockIds.size() > MaxFixedBlockIds) return context.FailAt("FixedBlockIds", "holds more than 64 ids");
  for (const std::string& id : FixedBlockIds) {
    if (!GameMoveLog::IsLoggableBlockId(id)) return context.FailAt("FixedBlockIds", "holds something that is not a block id");
  }
  if (Score < 0) return context.FailAt("Score", "is negative");
  if (Lines < 0) return context.FailAt("Lines", "is negative");
  if (Placements < 0) return context.FailAt("Placements", "is negative");
  return true;
}
