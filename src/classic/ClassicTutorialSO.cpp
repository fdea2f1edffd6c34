#include "classic/ClassicTutorialSO.h"

#include "services/FirebaseCustomParam.h"

#include <initializer_list>

namespace {

using P = ClassicTutorialPositionType;

// Piece shapes of the content pack used by the steps.
constexpr int32_t LineFourAcross = 4;   // cells 0-3
constexpr int32_t LineFourUp = 8;       // cells 0, 5, 10, 15
constexpr int32_t SquareThree = 11;     // the 3 x 3 square

void Fill(ClassicTutorialSO& step, int fromRow, int toRow, int fromColumn, int toColumn) {
  for (int x = fromRow; x <= toRow; ++x) {
    for (int y = fromColumn; y <= toColumn; ++y) step.BlocksOnBoard[static_cast<size_t>(x * 10 + y)] = true;
  }
}
void Clear(ClassicTutorialSO& step, const std::vector<BlockIndex>& tiles) {
  for (const BlockIndex& tile : tiles) step.BlocksOnBoard[static_cast<size_t>(tile.x * 10 + tile.y)] = false;
}
std::vector<BlockIndex> Tiles(int fromRow, int toRow, int fromColumn, int toColumn) {
  std::vector<BlockIndex> tiles;
  for (int x = fromRow; x <= toRow; ++x) {
    for (int y = fromColumn; y <= toColumn; ++y) tiles.emplace_back(x, y);
  }
  return tiles;
}

}  // namespace

std::vector<ClassicTutorialSO> ClassicTutorialSO::DefaultTutorial() {
  std::vector<ClassicTutorialSO> steps;

  // 1. A row with a four-wide gap in the middle of the board; the four-long bar closes it.
  ClassicTutorialSO row;
  row.PieceIdList = {-1, LineFourAcross, -1};
  row.HintDisplayID = "Tutorial.HINT_HORIZONTAL";
  row.FeedbackDisplayID = "Tutorial.FEEDBACK_HORIZONTAL";
  Fill(row, 4, 4, 0, 9);
  row.AvailableTiles = Tiles(4, 4, 3, 6);
  Clear(row, row.AvailableTiles);
  row.ShowBlockMask = true;
  row.HandStartPosType = P::PiecePanel1;
  row.HandEndPosType = P::Board;
  row.HandEndPos = {4, 3};
  row.AnalyticsStepName = std::string(FirebaseCustomParam::TUTORIAL_STEP_HORIZONTAL);
  steps.push_back(row);

  // 2. A column open for four tiles; the upright bar closes it.
  ClassicTutorialSO column;
  column.PieceIdList = {-1, LineFourUp, -1};
  column.HintDisplayID = "Tutorial.HINT_VERTICAL";
  column.FeedbackDisplayID = "Tutorial.FEEDBACK_VERTICAL";
  Fill(column, 0, 9, 5, 5);
  column.AvailableTiles = Tiles(3, 6, 5, 5);
  Clear(column, column.AvailableTiles);
  column.ShowBlockMask = true;
  column.HandStartPosType = P::PiecePanel1;
  column.HandEndPosType = P::Board;
  column.HandEndPos = {3, 5};
  column.AnalyticsStepName = std::string(FirebaseCustomParam::TUTORIAL_STEP_VERTICAL);
  steps.push_back(column);

  // 3. Three rows, each missing the same three tiles; the square clears all three at once.
  ClassicTutorialSO combo;
  combo.PieceIdList = {-1, SquareThree, -1};
  combo.HintDisplayID = "Tutorial.HINT_COMBO";
  combo.FeedbackDisplayID = "Tutorial.FEEDBACK_COMBO";
  Fill(combo, 2, 4, 0, 9);
  combo.AvailableTiles = Tiles(2, 4, 4, 6);
  Clear(combo, combo.AvailableTiles);
  combo.IsComboEnabled = true;
  combo.ShowBlockMask = true;
  combo.HandStartPosType = P::PiecePanel1;
  combo.HandEndPosType = P::Board;
  combo.HandEndPos = {2, 4};
  combo.AnalyticsStepName = std::string(FirebaseCustomParam::TUTORIAL_STEP_COMBO);
  steps.push_back(combo);

  // 4. A crowded board where the square fits nowhere: it goes to the stack slot for later. No
  // row or column is full, and every 3 x 3 window holds a block.
  ClassicTutorialSO stack;
  stack.PieceIdList = {-1, SquareThree, -1};
  stack.HintDisplayID = "Tutorial.HINT_STACK";
  stack.FeedbackDisplayID = "Tutorial.FEEDBACK_STACK";
  for (int x = 0; x < 10; ++x) {
    for (int y = 0; y < 10; ++y) stack.BlocksOnBoard[static_cast<size_t>(x * 10 + y)] = (x + y) % 3 == 0;
  }
  stack.IsStackEnabled = true;
  stack.HandStartPosType = P::PiecePanel1;
  stack.HandEndPosType = P::Stack;
  stack.AnalyticsStepName = std::string(FirebaseCustomParam::TUTORIAL_STEP_STACK);
  steps.push_back(stack);

  return steps;
}
