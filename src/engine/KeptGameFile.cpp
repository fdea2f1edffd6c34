/*
 * Checks the sizes of a kept game's board and move log, in that order, and stops at the first
 * breach; what the strings hold is not examined.
 */
#include "engine/KeptGameFile.h"

#include "engine/GameInstanceData.h"

bool KeptGameFile::CheckBoardAndLog(JsonReadContext& context, const std::vector<std::string>& blocksOnBoard,
                                    const std::vector<std::string>& moveLog) {
  if (blocksOnBoard.size() != 100) {
    return context.FailAt("BlocksOnBoard", "expected 100 tiles, found " + std::to_string(blocksOnBoard.size()));
  }
  if (moveLog.size() > GameInstanceData::MaxMoveLogEntries) {
    return context.FailAt("MoveLog", "holds " + std::to_string(moveLog.size()) + " entries, at most " +
                                         std::to_string(GameInstanceData::MaxMoveLogEntries) + " are kept");
  }
  for (const std::string& entry : moveLog) {
    // size() counts bytes, so text outside ASCII reaches the limit with fewer characters.
    if (entry.size() > GameInstanceData::MaxMoveLogEntryBytes) return context.FailAt("MoveLog", "holds an entry longer than 64 bytes");
  }
  return true;
}
