// StarsSurroundTargetBoard: the stars around the records board. When played, each star (every
// child of the "Stars" node, or of this node) flies outwards along its offset from the centre
// multiplied by 5 and scales to 0 on the configured ease over the fly-away duration, then the
// component destroys its node. With reduced motion Play only removes the node. Main thread.
#pragma once

#include "runtime/Component.h"
#include "runtime/Ease.h"

class StarsSurroundTargetBoard : public Component {
 public:
  Ease curve = Ease::InQuad;

  // `count` stars in a ring of `radius` under `parent`.
  static StarsSurroundTargetBoard* Create(Node* parent, int count = 8, float radius = 170);
  void Play(float flyAwayDuration);
};
