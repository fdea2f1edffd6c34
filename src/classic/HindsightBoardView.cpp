#include "classic/HindsightBoardView.h"

#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "ui/theme/UITheme.h"

namespace {
constexpr float Step = HindsightBoardView::CellSize + HindsightBoardView::CellGap;
constexpr float BoardSide = 10 * Step + HindsightBoardView::CellGap;
constexpr Color FreeColor = UITheme::CardInset;
constexpr Color FilledColor = UITheme::Header;
constexpr Color PlayedColor = UITheme::Danger;
constexpr Color GhostColor = UITheme::Primary;

void Swatch(Node* legend, const std::string& name, Color color, const std::string& key, float x) {
  Node* swatch = UITheme::UiNode(legend, name + "Swatch", {0.5f, 0.5f}, {26, 26}, {x, 0});
  UITheme::Panel(swatch, color, 0.35f)->SetRaycastTarget(false);
  UITheme::Label(legend, name + "Label", UITheme::Localized(key), {0.5f, 0.5f}, {190, 36}, {x + 114, 0},
                 UITheme::CaptionSize, UITheme::InkSoft, TextAlign::MiddleLeft);
}
}  // namespace

HindsightBoardView HindsightBoardView::Create(Node* parent, float top) {
  HindsightBoardView view;
  view._root = UITheme::UiNode(parent, "Hindsight", {0.5f, 1}, {BoardSide, BoardSide + 150},
                               {0, top - (BoardSide + 150) / 2});
  view._caption = UITheme::Label(view._root, "Caption", "", {0.5f, 1}, {520, 76}, {0, -38}, UITheme::BodySize,
                                 UITheme::Ink, TextAlign::MiddleCenter, true);
  Node* board = UITheme::UiNode(view._root, "Board", {0.5f, 1}, {BoardSide, BoardSide}, {0, -84 - BoardSide / 2});
  UITheme::Panel(board, UITheme::Secondary.WithAlpha(0.35f), 0.5f)->SetRaycastTarget(false);
  for (int x = 0; x < 10; ++x) {
    for (int y = 0; y < 10; ++y) {
      // Row 0 is the bottom row, as on the real board.
      const Vector2 at{CellGap + Step * static_cast<float>(y) + CellSize / 2 - BoardSide / 2,
                       CellGap + Step * static_cast<float>(x) + CellSize / 2 - BoardSide / 2};
      Node* cell = UITheme::UiNode(board, "Cell" + std::to_string(10 * x + y), {0.5f, 0.5f}, {CellSize, CellSize}, at);
      Image* image = UITheme::Panel(cell, FreeColor, 0.3f);
      image->SetRaycastTarget(false);
      view._cells[static_cast<size_t>(10 * x + y)] = image;
    }
  }
  view._legend = UITheme::UiNode(view._root, "Legend", {0.5f, 1}, {BoardSide, 40}, {0, -84 - BoardSide - 30});
  Swatch(view._legend, "Played", PlayedColor, "GameOver.HINT_YOUR_MOVE", -150);
  Swatch(view._legend, "Ghost", GhostColor, "GameOver.HINT_BETTER_MOVE", 30);
  view._root->SetActive(false);
  return view;
}

void HindsightBoardView::Show(const ClassicHindsight::Hint& hint) {
  if (_root == nullptr) return;
  for (int k = 0; k < 100; ++k) {
    const BoardBits bit = board_bits::One << k;
    int state = (hint.Board & bit) != 0 ? 1 : 0;
    if (hint.Found && (hint.Played & bit) != 0) state = 2;
    // Where both moves take a tile the ghost shows: it is the move to learn.
    if (hint.Found && (hint.Ghost & bit) != 0) state = 3;
    _states[static_cast<size_t>(k)] = state;
    Color color = FreeColor;
    if (state == 1) color = FilledColor;
    if (state == 2) color = PlayedColor.WithAlpha(0.55f);
    if (state == 3) color = GhostColor.WithAlpha(0.8f);
    if (_cells[static_cast<size_t>(k)] != nullptr) _cells[static_cast<size_t>(k)]->SetColor(color);
  }
  if (_caption != nullptr) {
    _caption->SetText(UITheme::Localized(hint.Found ? "GameOver.HINT_FOUND" : "GameOver.HINT_NONE"));
  }
  if (_legend != nullptr) _legend->SetActive(hint.Found);
  _root->SetActive(true);
}

void HindsightBoardView::Hide() {
  if (_root != nullptr) _root->SetActive(false);
}

bool HindsightBoardView::IsShown() const { return _root != nullptr && _root->IsActiveSelf(); }
