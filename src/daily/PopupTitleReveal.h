// PopupTitleReveal: the result popups' title reveal — the title sits in a clip mask that widens
// by 30 units every 0.05 s until it is 600 wide (one second), so the title appears from its middle
// outwards. Wrap puts a popup frame's title under the mask (width 0, title hidden); Play runs the
// reveal on real time and answers its tween. Main thread.
#pragma once

#include "runtime/Tween.h"

class Node;
class Text;

class PopupTitleReveal {
 public:
  static constexpr float FullWidth = 600;
  static constexpr float Step = 30;
  static constexpr float StepSeconds = 0.05f;

  static Node* Wrap(Text* title);
  static void Reset(Node* mask);
  static Tween Play(Node* mask);
  // The mask's width `seconds` into the reveal.
  static float WidthAt(float seconds);
};
