// LightSweep: a beam of light that crosses its object once — it fades in over 0.1 s and moves
// horizontally to endPositionX (local) over duration, then destroys its node. The beam is the
// node's own Image or its child "Beam". The score-records display plays it. With reduced motion
// Play only removes the node. Main thread.
#pragma once

#include "runtime/Component.h"

class LightSweep : public Component {
 public:
  float endPositionX = 260;
  float duration = 0.6f;

  // A beam node under `parent` starting at local x `startX`.
  static LightSweep* Create(Node* parent, float startX, float endX, float height = 140);
  void Play();
};
