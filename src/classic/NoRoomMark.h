// NoRoomMark: the mark a panel piece gets when the game finds no room for any offered piece: a
// red disc with a white cross at the piece's upper right, over its greyed blocks, so the player
// sees at a glance that each piece was tried and none has a place. Shown by the no-space flow on
// every panel container that holds a piece, and taken away when play goes on (a revive) or a new
// game starts. The mark is a child node "NoRoomMark" of the container, made once and reused.
// World space, under the panel containers' hundredth-unit scale. Main thread.
#pragma once

#include <vector>

class Node;

class NoRoomMark {
 public:
  static constexpr const char* NodeName = "NoRoomMark";

  // Marks the containers of the given pieces' nodes (nullptr entries are skipped).
  static void ShowOn(const std::vector<Node*>& pieceNodes);
  static void HideOn(const std::vector<Node*>& containers);
  // Whether the container shows its mark.
  static bool IsShown(const Node* container);
};
