/*
 * Turns block counts into points: a placed piece scores by its blocks, a cleared list by its
 * records, and the combo test and the clear score share one rounded line count.
 */
#include "engine/GameUtils.h"

#include "engine/GameConstants.h"
#include "engine/PieceInstance.h"
#include "engine/PlayEnginePiece.h"

#include <cmath>

int GameUtils::GetPiecePlacementScore(const PieceInstance* piece) {
  return piece ? piece->BlockCount() * GameConstants::BlockPlacementScore : 0;
}

int GameUtils::GetPiecePlacementScore(const PlayEnginePiece* piece) {
  return piece ? GetPiecePlacementScore(piece->PieceInstance) : 0;
}

int GameUtils::LinesForRecordCount(size_t recordCount) {
  // nearbyint under the default rounding mode rounds halves to the even neighbour.
  return static_cast<int>(std::nearbyint(static_cast<double>(recordCount) / GameConstants::BlockCountPerLine));
}

int GameUtils::GetBlockDestroyLines(const std::vector<BlockAnimation>* blockDestroyList) {
  if (!blockDestroyList || blockDestroyList->empty()) return 0;
  return LinesForRecordCount(blockDestroyList->size());
}

bool GameUtils::IsComboDestroy(const std::vector<BlockAnimation>& blockDestroyList) {
  return GetBlockDestroyLines(&blockDestroyList) >= GameConstants::ComboDestroyMinLines;
}

int GameUtils::GetBlockDestroyScore(const std::vector<BlockAnimation>& blockDestroyList) {
  int score = static_cast<int>(blockDestroyList.size()) * GameConstants::BlockDestroyScore;
  return IsComboDestroy(blockDestroyList) ? score * GameConstants::ComboMultiplier : score;
}

// A streak count of 0 still earns one StreakMultiplier.
int GameUtils::GetStreakScore(int streakCount) { return (streakCount + 1) * GameConstants::StreakMultiplier; }
