/*
 * Turns each shortcut into one TweenManager create call and wraps the id it returns in a Tween.
 * Nothing is kept here: the setters at the end pass that id back to the manager, which holds the
 * tween's data. Targets of different shapes share the same few create calls, so single-axis moves
 * and turns travel as a full vector plus an axis mask, and graphic values and start values as the
 * four numbers of a Color.
 */
#include "runtime/Tween.h"

#include "runtime/Graphic.h"
#include "runtime/Node.h"

namespace {
// One bit per axis, 1 + 2 + 4 = 7. The lane step in TweenLane.cpp compares the mask with a literal
// 7 to skip reading the node's current value, so these numbers must stay in step with it.
constexpr uint8_t AllAxes = 7;
constexpr uint8_t AxisX = 1;
constexpr uint8_t AxisY = 2;
constexpr uint8_t AxisZ = 4;
}  // namespace

Tween Tween::Move(Node* node, Vector3 to, float duration) {
  return Tween(TweenManager::CreateNode(TweenKind::Move, node, to, duration, AllAxes));
}
// The zeros only fill the vector: with AxisX the step combines the new x with the position the
// node has at that moment, instead of moving y and z to 0.
Tween Tween::MoveX(Node* node, float to, float duration) {
  return Tween(TweenManager::CreateNode(TweenKind::Move, node, {to, 0, 0}, duration, AxisX));
}
Tween Tween::MoveY(Node* node, float to, float duration) {
  return Tween(TweenManager::CreateNode(TweenKind::Move, node, {0, to, 0}, duration, AxisY));
}
Tween Tween::LocalMove(Node* node, Vector3 to, float duration) {
  return Tween(TweenManager::CreateNode(TweenKind::LocalMove, node, to, duration, AllAxes));
}
Tween Tween::LocalMoveX(Node* node, float to, float duration) {
  return Tween(TweenManager::CreateNode(TweenKind::LocalMove, node, {to, 0, 0}, duration, AxisX));
}
Tween Tween::LocalMoveY(Node* node, float to, float duration) {
  return Tween(TweenManager::CreateNode(TweenKind::LocalMove, node, {0, to, 0}, duration, AxisY));
}
Tween Tween::Scale(Node* node, Vector3 to, float duration) {
  return Tween(TweenManager::CreateNode(TweenKind::Scale, node, to, duration, AllAxes));
}
Tween Tween::Scale(Node* node, float uniform, float duration) {
  return Scale(node, Vector3(uniform, uniform, uniform), duration);
}
Tween Tween::Rotate(Node* node, Vector3 eulerDegrees, float duration) {
  return Tween(TweenManager::CreateNode(TweenKind::Rotate, node, eulerDegrees, duration, AllAxes));
}
Tween Tween::RotateZ(Node* node, float degrees, float duration) {
  return Tween(TweenManager::CreateNode(TweenKind::Rotate, node, {0, 0, degrees}, duration, AxisZ));
}
Tween Tween::RotateY(Node* node, float degrees, float duration) {
  return Tween(TweenManager::CreateNode(TweenKind::Rotate, node, {0, degrees, 0}, duration, AxisY));
}

// Alpha rides in the fourth component, the one the step reads for a fade; the three zeros are not
// a colour to fade to.
Tween Tween::Fade(Graphic* graphic, float alpha, float duration) {
  return Tween(TweenManager::CreateGraphic(TweenKind::Fade, graphic, Color(0, 0, 0, alpha), duration));
}
Tween Tween::ColorTo(Graphic* graphic, Color to, float duration) {
  return Tween(TweenManager::CreateGraphic(TweenKind::Colour, graphic, to, duration));
}
// Unlike a fade, the amount goes in the first component, where the step looks for it.
Tween Tween::Fill(Graphic* graphic, float amount, float duration) {
  return Tween(TweenManager::CreateGraphic(TweenKind::Fill, graphic, Color(amount, 0, 0, 0), duration));
}

Tween Tween::To(float* value, float to, float duration) {
  return Tween(TweenManager::CreateFloatPointer(value, to, duration));
}
// TweenFunction can't be copied, so both callables have to be moved on.
Tween Tween::To(TweenFunction<float()> getter, TweenFunction<void(float)> setter, float to, float duration) {
  return Tween(TweenManager::CreateFloatAccessor(std::move(getter), std::move(setter), to, duration));
}
Tween Tween::Number(float from, float to, float duration, TweenFunction<void(float)> onValue) {
  return Tween(TweenManager::CreateNumber(from, to, duration, std::move(onValue)));
}
// The wait is the duration of an empty tween, not a delay, and the callback is its OnComplete. So
// Kill(true) or Complete() runs the callback early, and a time scale of 2 turns 4 seconds into 2.
Tween Tween::DelayedCall(float seconds, TweenFunction<void()> callback) {
  Tween tween(TweenManager::CreateEmpty(seconds));
  tween.OnComplete(std::move(callback));
  return tween;
}

Tween Tween::Path(Node* node, std::span<const Vector3> points, float duration, int resolution, PathSpace space) {
  return Tween(TweenManager::CreatePath(node, points, duration, resolution, space));
}
// The span borrows the list's array, which may be gone once the caller's statement ends, so the
// points must be read during this call.
Tween Tween::Path(Node* node, std::initializer_list<Vector3> points, float duration, int resolution,
                  PathSpace space) {
  return Path(node, std::span<const Vector3>(points.begin(), points.size()), duration, resolution, space);
}

Tween Tween::PunchPosition(Node* node, Vector3 strength, float duration, int vibrato, float elasticity) {
  return Tween(TweenManager::CreatePunch(TweenKind::PunchPosition, node, strength, duration, vibrato, elasticity));
}
Tween Tween::PunchScale(Node* node, Vector3 strength, float duration, int vibrato, float elasticity) {
  return Tween(TweenManager::CreatePunch(TweenKind::PunchScale, node, strength, duration, vibrato, elasticity));
}
Tween Tween::PunchRotation(Node* node, Vector3 strength, float duration, int vibrato, float elasticity) {
  return Tween(TweenManager::CreatePunch(TweenKind::PunchRotation, node, strength, duration, vibrato, elasticity));
}
// Duration comes before strength here, the reverse of the punches and of CreateShake.
Tween Tween::ShakePosition(Node* node, float duration, Vector3 strength, int vibrato, float randomness,
                           bool fadeOut) {
  return Tween(TweenManager::CreateShake(TweenKind::ShakePosition, node, strength, duration, vibrato, randomness,
                                         fadeOut));
}
Tween Tween::ShakeScale(Node* node, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
  return Tween(
      TweenManager::CreateShake(TweenKind::ShakeScale, node, strength, duration, vibrato, randomness, fadeOut));
}
Tween Tween::ShakeRotation(Node* node, float duration, Vector3 strength, int vibrato, float randomness,
                           bool fadeOut) {
  return Tween(TweenManager::CreateShake(TweenKind::ShakeRotation, node, strength, duration, vibrato, randomness,
                                         fadeOut));
}

// The handle doesn't know its tween's kind, so the number fills all four components: 0.5 gives a
// fade its alpha from the fourth and a scale 0.5 on x, y and z.
Tween& Tween::SetFrom(float from) {
  TweenManager::SetFrom(_id, Color(from, from, from, from));
  return *this;
}
// A fade takes its start from the fourth component, 0 here, so give a start alpha through the
// float or Color overload.
Tween& Tween::SetFrom(Vector3 from) {
  TweenManager::SetFrom(_id, Color(from.x, from.y, from.z, 0));
  return *this;
}
Tween& Tween::SetFrom(Color from) {
  TweenManager::SetFrom(_id, from);
  return *this;
}
// Like the other setters, returns this very handle; chained on a shortcut's temporary, the result
// must be copied, as a reference kept past the statement would dangle.
Tween& Tween::SetRelative(bool relative) {
  TweenManager::SetRelative(_id, relative);
  return *this;
}
