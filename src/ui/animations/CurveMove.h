// CurveMove: moves its node along a quadratic Bezier curve to a target. Asked to move, it takes
// its node's current world position as p0 and places the node at the given start point; p2 is the
// target's position and p1 = (target x + a random value from 1 to 3, p0 y * 1.2, 0). Progress
// grows by frame time * speed each update; at 1 the node snaps to p2 and the finish callback runs
// once. A target that goes away mid-flight ends the move where it is, without the callback.
#pragma once

#include "runtime/Component.h"
#include "runtime/Math.h"
#include "runtime/Node.h"

#include <functional>

class CurveMove : public Component {
 public:
  float speed = 1;

  void Move(Vector3 startPoint, Node* target, std::function<void()> onFinish = nullptr);
  bool IsMoving() const { return _moving; }
  float Progress() const { return _progress; }
  Vector3 ControlPoint() const { return _p1; }

  void Update() override;

 private:
  NodeRef _target;
  Vector3 _p0, _p1, _p2;
  float _progress = 0;
  bool _moving = false;
  std::function<void()> _onFinish;
};
