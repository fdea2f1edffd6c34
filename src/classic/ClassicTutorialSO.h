// ClassicTutorialSO: one scripted step of the classic tutorial — its board, its three panel
// pieces, the tiles that accept the move, the hand's path, the hint and feedback text keys, and
// whether the stack and the combo celebration are on. DefaultTutorial() is the game's authored
// tutorial: a row, a column, a combo and the stack, in that order. Plain data.
#pragma once

#include "classic/ClassicTutorialPositionType.h"
#include "content/BlockIndex.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ClassicTutorialSO {
  // Piece-shape ids of the three panel slots; a negative id leaves the slot empty.
  std::vector<int32_t> PieceIdList;
  std::string HintDisplayID;
  std::string FeedbackDisplayID;
  // Tiles that show the hint mark and accept the piece.
  std::vector<BlockIndex> AvailableTiles;
  bool IsStackEnabled = false;
  bool IsBoardEnabled = true;  // carried with the step; nothing reads it
  bool IsComboEnabled = false;
  bool ShowBlockMask = false;
  ClassicTutorialPositionType HandStartPosType = ClassicTutorialPositionType::PiecePanel1;
  BlockIndex HandStartPos;
  ClassicTutorialPositionType HandEndPosType = ClassicTutorialPositionType::Board;
  BlockIndex HandEndPos;
  // The step's board in board index order; true is a default block.
  std::array<bool, 100> BlocksOnBoard{};
  // The step's name in the analytics' tutorial-completion event ("" sends none).
  std::string AnalyticsStepName;

  static std::vector<ClassicTutorialSO> DefaultTutorial();
};
