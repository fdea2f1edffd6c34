// SingleBlockDestroy: the effect of one destroyed block in the board's destroy sweep — a glow that
// turns, shrinks and fades, and three stars that scatter to random offsets while fading and
// shrinking. The effect object is a world node (children "Glow", "Star1", "Star2", "Star3" with
// sprites); CreateEffect builds the game's look, and a copy of any node tree with those parts works
// the same. Duration and star range are template values. Missing parts are skipped. Main thread.
#pragma once

#include "runtime/Component.h"
#include "runtime/Sequence.h"

class Node;
class Sprite;

class SingleBlockDestroy : public Component {
 public:
  static constexpr float QuietGlowAlpha = 0.5f;
  // Template values: seconds of the effect, and world units the stars may travel on each axis.
  float Duration() const { return _duration; }
  void SetDuration(float seconds) { _duration = seconds > 0 ? seconds : _duration; }
  float StarRandomMoveRange() const { return _starRandomMoveRange; }
  void SetStarRandomMoveRange(float range) { _starRandomMoveRange = range >= 0 ? range : _starRandomMoveRange; }

  // The game's destroy effect under `parent`, hidden.
  static SingleBlockDestroy* CreateEffect(Node* parent);

  // Glow and stars to full opacity at once, then the glow turns to -90 degrees, fades (in-circ) and
  // halves (linear) while each star moves to a random offset, fades and shrinks to 0 (in-circ), all
  // over _duration; at its end the effect resets itself. The sequence is not started yet. With
  // reduced motion the glow only rises to QuietGlowAlpha (a third of the time) and fades, in place.
  Sequence GetSingleBlockDestroySubSequence();
  // Hides the object; glow and stars back to opacity 0, scale 1, local position 0, rotation 0.
  void ResetAnimation();

 private:
  void Bind();
  float _duration = 0.42f;
  float _starRandomMoveRange = 0.7f;
  Sprite* _blockGlow = nullptr;
  Sprite* _star1 = nullptr;
  Sprite* _star2 = nullptr;
  Sprite* _star3 = nullptr;
};
