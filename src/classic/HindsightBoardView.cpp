/*
 * Builds a hidden grid of tile images once and afterwards changes only colours, stored flags and
 * visibility. Create keeps pointers to the nodes in arrays indexed 10 * row + column, the same
 * numbering as the hint's bit masks, so Show can walk masks, tiles, ghosts and states with one
 * index. Hide switches off the root alone, so the last painted states can still be read.
 */
#include "classic/HindsightBoardView.h"

#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "ui/theme/UITheme.h"

namespace {
constexpr float Step = HindsightBoardView::CellSize + HindsightBoardView::CellGap;
// A tile and its gap take 34 + 3 = 37, so ten take 370; the extra gap closes the far edge and
// makes 373.
constexpr float BoardSide = 10 * Step + HindsightBoardView::CellGap;
constexpr Color FreeColor = UITheme::CardInset;
constexpr Color FilledColor = UITheme::Header;
constexpr Color PlayedColor = UITheme::Danger;
constexpr Color GhostColor = UITheme::Primary;

// One legend entry (its swatch drawn as the board draws the mark) on its own node.
Node* Swatch(Node* legend, const std::string& name, Color color, bool ghost, const std::string& key, float x) {
  Node* entry = UITheme::UiNode(legend, name, {0.5f, 0.5f}, {240, 40}, {x, 0});
  Node* swatch = UITheme::UiNode(entry, "Swatch", {0, 0.5f}, {28, 28}, {14, 0});
  UITheme::Panel(swatch, ghost ? FreeColor : color, 0.35f)->SetRaycastTarget(false);
  if (ghost) {
    Node* inner = UITheme::UiNode(swatch, "Ghost", {0.5f, 0.5f}, {18, 18});
    UITheme::Panel(inner, color, 0.3f)->SetRaycastTarget(false);
  }
  UITheme::Label(entry, "Label", UITheme::Localized(key), {0, 0.5f}, {200, 36}, {140, 0}, UITheme::CaptionSize,
                 UITheme::InkSoft, TextAlign::MiddleLeft);
  return entry;
}
}  // namespace

HindsightBoardView HindsightBoardView::Create(Node* parent, float top) {
  HindsightBoardView view;
  // The view is 373 + 150 = 523 high. Measured down from its top edge, the caption fills 0 to 76,
  // the board 84 to 457 and the legend 467 to 507. Half the height is subtracted because nodes are
  // placed by their centres.
  view._root = UITheme::UiNode(parent, "Hindsight", {0.5f, 1}, {BoardSide, BoardSide + 150},
                               {0, top - (BoardSide + 150) / 2});
  view._caption = UITheme::Label(view._root, "Caption", "", {0.5f, 1}, {520, 76}, {0, -38}, UITheme::BodySize,
                                 UITheme::Ink, TextAlign::MiddleCenter, true);
  Node* board = UITheme::UiNode(view._root, "Board", {0.5f, 1}, {BoardSide, BoardSide}, {0, -84 - BoardSide / 2});
  UITheme::Panel(board, UITheme::Secondary.WithAlpha(0.35f), 0.5f)->SetRaycastTarget(false);
  // x is the row and y the column, so y sets the horizontal position. Centres run from 3 + 17 -
  // 186.5 = -166.5 to 166.5, even about the board's middle.
  for (int x = 0; x < 10; ++x) {
    for (int y = 0; y < 10; ++y) {
      // Row 0 is the bottom row, as on the real board.
      const Vector2 at{CellGap + Step * static_cast<float>(y) + CellSize / 2 - BoardSide / 2,
                       CellGap + Step * static_cast<float>(x) + CellSize / 2 - BoardSide / 2};
      Node* cell = UITheme::UiNode(board, "Cell" + std::to_string(10 * x + y), {0.5f, 0.5f}, {CellSize, CellSize}, at);
      Image* image = UITheme::Panel(cell, FreeColor, 0.3f);
      image->SetRaycastTarget(false);
      view._cells[static_cast<size_t>(10 * x + y)] = image;
      Node* ghost = UITheme::UiNode(cell, "Ghost", {0.5f, 0.5f}, {CellSize * 0.6f, CellSize * 0.6f});
      UITheme::Panel(ghost, GhostColor, 0.3f)->SetRaycastTarget(false);
      ghost->SetActive(false);
      view._ghosts[static_cast<size_t>(10 * x + y)] = ghost;
    }
  }
  view._legend = UITheme::UiNode(view._root, "Legend", {0.5f, 1}, {BoardSide, 40}, {0, -84 - BoardSide - 30});
  view._playedLegend = Swatch(view._legend, "Played", PlayedColor, false, "GameOver.HINT_YOUR_MOVE", -125);
  Swatch(view._legend, "Better", GhostColor, true, "GameOver.HINT_BETTER_MOVE", 125);
  view._root->SetActive(false);
  return view;
}

void HindsightBoardView::Show(const ClassicHindsight::Hint& hint) {
  if (_root == nullptr) return;
  for (int k = 0; k < 100; ++k) {
    // k reaches 99, so the shift must start from a BoardBits value; a plain int is too narrow.
    const BoardBits bit = board_bits::One << k;
    int state = (hint.Board & bit) != 0 ? Filled : 0;
    // When no better move was found, the two move masks are ignored and only Filled can be set.
    if (hint.Found && (hint.Played & bit) != 0) state |= Played;
    if (hint.Found && (hint.Ghost & bit) != 0) state |= Ghost;
    _states[static_cast<size_t>(k)] = state;
    Color color = FreeColor;
    if ((state & Filled) != 0) color = FilledColor;
    // Tested after Filled so that red wins: a tile with both flags has state 3 and is painted as
    // played.
    if ((state & Played) != 0) color = PlayedColor;
    if (_cells[static_cast<size_t>(k)] != nullptr) _cells[static_cast<size_t>(k)]->SetColor(color);
    if (_ghosts[static_cast<size_t>(k)] != nullptr) _ghosts[static_cast<size_t>(k)]->SetActive((state & Ghost) != 0);
  }
  if (_caption != nullptr) {
    const char* key = !hint.Found ? "GameOver.HINT_NONE" : hint.ParksPiece ? "GameOver.HINT_FOUND_PARK" : "GameOver.HINT_FOUND";
    _caption->SetText(UITheme::Localized(key));
  }
  if (_legend != nullptr) _legend->SetActive(hint.Found);
  _root->SetActive(true);
}

void HindsightBoardView::Hide() {
  if (_root != nullptr) _root->SetActive(false);
}

bool HindsightBoardView::IsShown() const { return _root != nullptr && _root->IsActiveSelf(); }
