// Tween: the handle of one animation and the shortcuts that start them, e.g.
//   Tween::LocalMove(node, to, 0.3f).SetEase(Ease::OutBack).SetDelay(0.1f).OnComplete(fn);
// A tween plays from the next step of the TweenManager (TweenManager::Install puts that in the
// frame loop). To-tweens take their start value from the target when they start (after the
// delay), unless SetFrom gives one. Node and Graphic targets are held weakly: a tween whose node
// is destroyed dies quietly at its next step (only OnKill runs). A null or destroyed target gives
// a stale handle and a warning. Rotations are local Euler angles in degrees; moves are world
// positions, local moves local ones. Default ease OutQuad (punch, shake, delayed calls: Linear).
#pragma once

#include "runtime/Math.h"
#include "runtime/TweenHandle.h"

#include <initializer_list>
#include <span>

class Graphic;
class Node;

class Tween : public TweenHandle<Tween> {
 public:
  Tween() = default;  // stale
  explicit Tween(TweenId id) : TweenHandle(id) {}

  // Moves and turns of a node.
  static Tween Move(Node* node, Vector3 to, float duration);
  static Tween MoveX(Node* node, float to, float duration);
  static Tween MoveY(Node* node, float to, float duration);
  static Tween LocalMove(Node* node, Vector3 to, float duration);
  static Tween LocalMoveX(Node* node, float to, float duration);
  static Tween LocalMoveY(Node* node, float to, float duration);
  static Tween Scale(Node* node, Vector3 to, float duration);
  static Tween Scale(Node* node, float uniform, float duration);
  static Tween Rotate(Node* node, Vector3 eulerDegrees, float duration);
  // About the screen axis (z) and the vertical axis (y), degrees.
  static Tween RotateZ(Node* node, float degrees, float duration);
  static Tween RotateY(Node* node, float degrees, float duration);

  // Looks of a graphic.
  static Tween Fade(Graphic* graphic, float alpha, float duration);
  static Tween ColorTo(Graphic* graphic, Color to, float duration);
  static Tween Fill(Graphic* graphic, float amount, float duration);

  // Numbers. The pointer form writes *value every step; it must outlive the tween (SetLink helps).
  static Tween To(float* value, float to, float duration);
  static Tween To(TweenFunction<float()> getter, TweenFunction<void(float)> setter, float to, float duration);
  static Tween Number(float from, float to, float duration, TweenFunction<void(float)> onValue);
  // Calls `callback` after `seconds` (a tween with no target; Kill cancels it).
  static Tween DelayedCall(float seconds, TweenFunction<void()> callback);

  // A Catmull-Rom curve from the node's position through `points`, at even speed; `resolution`
  // is the number of straight pieces per stretch between two points.
  static Tween Path(Node* node, std::span<const Vector3> points, float duration, int resolution = 10,
                    PathSpace space = PathSpace::World);
  static Tween Path(Node* node, std::initializer_list<Vector3> points, float duration, int resolution = 10,
                    PathSpace space = PathSpace::World);

  // Punch: swings about the start value towards `strength` and back, dying out; `vibrato` swings,
  // `elasticity` 0..1 how far it swings past the start on the way back.
  static Tween PunchPosition(Node* node, Vector3 strength, float duration, int vibrato = 10, float elasticity = 1);
  static Tween PunchScale(Node* node, Vector3 strength, float duration, int vibrato = 10, float elasticity = 1);
  static Tween PunchRotation(Node* node, Vector3 strength, float duration, int vibrato = 10, float elasticity = 1);
  // Shake: jumps between random points within `strength`; `vibrato` shakes per second,
  // `randomness` 0..180 degrees of spread, `fadeOut` shrinks it to nothing at the end.
  static Tween ShakePosition(Node* node, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                             bool fadeOut = true);
  static Tween ShakeScale(Node* node, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                          bool fadeOut = true);
  static Tween ShakeRotation(Node* node, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                             bool fadeOut = true);

  // Kills every tween of a node (see TweenManager::Kill); returns how many.
  static int Kill(const Node* node, bool complete = false) { return TweenManager::Kill(node, complete); }
  static int KillAll(bool complete = false) { return TweenManager::KillAll(complete); }
  using TweenHandle::Kill;

  // Start value instead of the target's value at the start; the target is put there at once.
  // For a fade, the alpha; a single number fills every axis of a vector tween.
  Tween& SetFrom(float from);
  Tween& SetFrom(Vector3 from);
  Tween& SetFrom(Color from);
  // The end value is an offset from the start value.
  Tween& SetRelative(bool relative = true);
};
