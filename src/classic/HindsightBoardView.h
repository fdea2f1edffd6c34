// HindsightBoardView: the small board the game-over popup shows for "Show me": the board as it
// stood before the move that could have gone better, the tiles the player's piece took there in
// red, and the better first move as a green ghost (a smaller square inside each of its tiles, so
// it shows over the red where the two moves share tiles); for "no different move would have
// helped", the final board alone. Above it a line says which it is; below it a legend names the
// marks. A UI widget of 100 cells built once (Create) and repainted by Show. Main thread.
#pragma once

#include "classic/ClassicHindsight.h"

#include <array>

class Image;
class Node;
class Text;

class HindsightBoardView {
 public:
  static constexpr float CellSize = 34;
  static constexpr float CellGap = 3;

  // Builds the view on `parent` (anchored at its top centre, `top` units down); starts hidden.
  static HindsightBoardView Create(Node* parent, float top);

  void Show(const ClassicHindsight::Hint& hint);
  void Hide();
  bool IsShown() const;
  Node* Root() const { return _root; }
  // What a cell shows now (for tests), as flags.
  static constexpr int Filled = 1;
  static constexpr int Played = 2;
  static constexpr int Ghost = 4;
  int CellState(int x, int y) const { return _states[static_cast<size_t>(10 * x + y)]; }

 private:
  Node* _root = nullptr;
  Text* _caption = nullptr;
  Node* _legend = nullptr;
  Node* _playedLegend = nullptr;
  std::array<Image*, 100> _cells{};
  std::array<Node*, 100> _ghosts{};
  std::array<int, 100> _states{};
};
