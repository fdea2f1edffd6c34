// GameUtils: the scoring helpers both modes use when a piece is placed — points for the placed
// blocks, points and line count of the cleared list, the combo test and the streak bonus. Static
// and pure; a missing cleared list counts as no lines. (Placement analysis lives in
// PlacementAnalysis.)
#pragma once

#include "engine/BlockAnimation.h"

#include <vector>

class PieceInstance;
class PlayEnginePiece;

class GameUtils {
 public:
  // BlockCount x BlockPlacementScore; 0 for no piece.
  static int GetPiecePlacementScore(const PieceInstance* piece);
  static int GetPiecePlacementScore(const PlayEnginePiece* piece);
  // Records / 10 rounded to the nearest integer, halves to even; 0 for a missing or empty list.
  static int GetBlockDestroyLines(const std::vector<BlockAnimation>* blockDestroyList);
  static int GetBlockDestroyLines(const std::vector<BlockAnimation>& blockDestroyList) {
    return GetBlockDestroyLines(&blockDestroyList);
  }
  static bool IsComboDestroy(const std::vector<BlockAnimation>& blockDestroyList);
  // Records x BlockDestroyScore, tripled for a combo.
  static int GetBlockDestroyScore(const std::vector<BlockAnimation>& blockDestroyList);
  // (streakCount + 1) x StreakMultiplier.
  static int GetStreakScore(int streakCount);
  // Lines for a number of cleared records (the rule above, on a count).
  static int LinesForRecordCount(size_t recordCount);
};
