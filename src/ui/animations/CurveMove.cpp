/*
 * Move() fixes the start and the control point, and Update() steps along the curve, rereading the
 * target's position each frame so that the end follows a moving target.
 */
#include "ui/animations/CurveMove.h"

#include "runtime/Time.h"
#include "ui/animations/AnimationArt.h"

void CurveMove::Move(Vector3 startPoint, Node* target, std::function<void()> onFinish) {
  if (target == nullptr) return;
  _target = NodeRef(target);
  // Read before the node is placed at startPoint, which would otherwise overwrite it.
  _p0 = GetNode().Position();
  GetNode().SetPosition(startPoint);
  _p2 = target->Position();
  _p1 = {_p2.x + AnimationArt::RandomRange(1, 3), _p0.y * 1.2f, 0};
  _progress = 0;
  _moving = true;
  _onFinish = std::move(onFinish);
}

void CurveMove::Update() {
  if (!_moving) return;
  Node* target = _target.Get();
  if (target == nullptr) {
    _moving = false;
    return;
  }
  _p2 = target->Position();
  _progress += static_cast<float>(Time::DeltaTime()) * speed;
  if (_progress >= 1) {
    _progress = 1;
    _moving = false;
    GetNode().SetPosition(_p2);
    // The callback is taken out of the member before it runs, so it may call Move() again without
    // its new callback being cleared.
    if (auto finish = std::move(_onFinish)) {
      _onFinish = nullptr;
      finish();
    }
    return;
  }
  const float t = _progress;
  const float u = 1 - t;
  GetNode().SetPosition(_p0 * (u * u) + _p1 * (2 * u * t) + _p2 * (t * t));
}
