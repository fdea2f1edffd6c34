// HindsightBoardView: the small board the game-over popup shows for "Show me": the board as it
// stood before the move that could have gone better, the tiles the player's piece took there
// outlined in red, and a green ghost of the better first move; for "no different move would have
// helped", the final board alone. Below it a line says which it is, with a legend of the two
// marks. A UI widget of 100 cell images built once (Create) and repainted by Show. Main thread.
#pragma once

#include "classic/ClassicHindsight.h"

#include <array>

class Image;
class Node;
class Text;

class HindsightBoardView {
 public:
  static constexpr float CellSize = 30;
  static constexpr float CellGap = 3;

  // Builds the view on `parent` (anchored at its top centre, `top` units down); starts hidden.
  static HindsightBoardView Create(Node* parent, float top);

  void Show(const ClassicHindsight::Hint& hint);
  void Hide();
  bool IsShown() const;
  Node* Root() const { return _root; }
  // What each cell shows now (for tests): 0 free, 1 filled, 2 the player's move, 3 the ghost.
  int CellState(int x, int y) const { return _states[static_cast<size_t>(10 * x + y)]; }

 private:
  Node* _root = nullptr;
  Text* _caption = nullptr;
  Node* _legend = nullptr;
  std::array<Image*, 100> _cells{};
  std::array<int, 100> _states{};
};
