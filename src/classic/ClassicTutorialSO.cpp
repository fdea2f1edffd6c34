#include "classic/ClassicTutorialSO.h"

#include "services/FirebaseCustomParam.h"

#include <string_view>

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

// A step that fills a block of rows and columns, leaves the move's tiles free and points the
// hand from the middle panel slot to the first of them.
ClassicTutorialSO LineStep(int32_t piece, const char* hint, const char* feedback, std::string_view analyticsName,
                           BlockIndex filledFrom, BlockIndex filledTo, BlockIndex moveFrom, BlockIndex moveTo) {
  ClassicTutorialSO step;
  step.PieceIdList = {-1, piece, -1};
  step.HintDisplayID = hint;
  step.FeedbackDisplayID = feedback;
  Fill(step, filledFrom.x, filledTo.x, filledFrom.y, filledTo.y);
  step.AvailableTiles = Tiles(moveFrom.x, moveTo.x, moveFrom.y, moveTo.y);
  Clear(step, step.AvailableTiles);
  step.ShowBlockMask = true;
  step.HandStartPosType = P::PiecePanel1;
  step.HandEndPosType = P::Board;
  step.HandEndPos = moveFrom;
  step.AnalyticsStepName = std::string(analyticsName);
  return step;
}

}  // namespace

std::vector<ClassicTutorialSO> ClassicTutorialSO::DefaultTutorial() {
  std::vector<ClassicTutorialSO> steps;
  // 1. A row with a four-wide gap in the middle of the board; the four-long bar closes it.
  steps.push_back(LineStep(LineFourAcross, "Tutorial.HINT_HORIZONTAL", "Tutorial.FEEDBACK_HORIZONTAL",
                           FirebaseCustomParam::TUTORIAL_STEP_HORIZONTAL, {4, 0}, {4, 9}, {4, 3}, {4, 6}));
  // 2. A column open for four tiles; the upright bar closes it.
  steps.push_back(LineStep(LineFourUp, "Tutorial.HINT_VERTICAL", "Tutorial.FEEDBACK_VERTICAL",
                           FirebaseCustomParam::TUTORIAL_STEP_VERTICAL, {0, 5}, {9, 5}, {3, 5}, {6, 5}));
  // 3. Three rows, each missing the same three tiles; the square clears all three at once.
  ClassicTutorialSO combo = LineStep(SquareThree, "Tutorial.HINT_COMBO", "Tutorial.FEEDBACK_COMBO",
                                     FirebaseCustomParam::TUTORIAL_STEP_COMBO, {2, 0}, {4, 9}, {2, 4}, {4, 6});
  combo.IsComboEnabled = true;
  steps.push_back(combo);

  // 4. A board where the square fits nowhere: it goes to the stack slot for later. A block on
  // every third row and column keeps every 3 x 3 window taken, yet leaves whole rows and columns
  // open, because the first real game goes on from this board.
  ClassicTutorialSO stack;
  stack.PieceIdList = {-1, SquareThree, -1};
  stack.HintDisplayID = "Tutorial.HINT_STACK";
  stack.FeedbackDisplayID = "Tutorial.FEEDBACK_STACK";
  for (int x = 0; x < 10; ++x) {
    for (int y = 0; y < 10; ++y) stack.BlocksOnBoard[static_cast<size_t>(x * 10 + y)] = x % 3 == 2 && y % 3 == 2;
  }
  stack.IsStackEnabled = true;
  stack.HandStartPosType = P::PiecePanel1;
  stack.HandEndPosType = P::Stack;
  stack.AnalyticsStepName = std::string(FirebaseCustomParam::TUTORIAL_STEP_STACK);
  steps.push_back(stack);

  return steps;
}
