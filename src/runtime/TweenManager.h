// TweenManager: the pool and the stepping of every tween and sequence. Slots live in fixed blocks
// (sized at start for 1500 tweens and 50 sequences, grown by whole blocks when needed, never moved),
// so starting and finishing tweens allocates nothing once warm. Once per frame, in the Tweens stage
// of the frame loop, Step() advances every playing tween by the frame's game time (unscaled tweens by
// real time), in the order they were made; running tweens that need only their clock and a direct
// write are stepped from a dense array without touching their slots (docs/tweens.md tells how).
// Game code uses Tween and Sequence; the calls in the private part serve those handles.
// Main thread only. Misuse (a stale handle, settings on a started sequence) is ignored and, where it
// hints at a bug, logged as a warning; nothing throws.
//
// Where the library lives (all in src/runtime/, sharing TweenManagerInternal.h, the private part:
// slot layout, pool, lane entries, records and the helpers the step inlines):
//   TweenManager.cpp       this public face: creating the plain kinds, settings, control, questions
//   TweenPool.cpp          slot blocks and growth, new slot, kill and release, KillAll, Reset
//   TweenNodeIndex.cpp     each node's list of linked tweens, and Kill(node), which reads it
//   TweenLane.cpp          Install and Step: the dense lane and the step of a tween on its slot
//   TweenPlayback.cpp      one tween: start values, writing targets, advancing, finishing, completing
//   TweenSequenceStep.cpp  sequences: passes in time order, the quiet window, loops, building
//   TweenShapes.cpp        paths, punches and shakes, and the randomness of shakes
#pragma once

#include "runtime/Ease.h"
#include "runtime/Math.h"
#include "runtime/TweenFunction.h"
#include "runtime/TweenTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>

class App;
class Graphic;
class Node;

// What a tween drives; fixed when it is created.
enum class TweenKind : uint8_t {
  Empty,  // no target: delayed calls and intervals
  Sequence,
  Move,
  LocalMove,
  Scale,
  Rotate,
  Fade,
  Colour,
  Fill,
  FloatPointer,
  FloatAccessor,
  NumberCallback,
  Path,
  PunchPosition,
  PunchScale,
  PunchRotation,
  ShakePosition,
  ShakeScale,
  ShakeRotation,
};

class TweenManager {
 public:
  static constexpr size_t DefaultTweenCapacity = 1500;
  static constexpr size_t DefaultSequenceCapacity = 50;

  // Steps the tweens in the Tweens stage of `app`'s frame loop from now on. Drops tweens left over
  // from an earlier App (their nodes are gone). Installing again replaces the earlier hook.
  static void Install(App& app);
  // Advances every playing tween: game-time tweens by `deltaTime`, unscaled ones by `unscaledDeltaTime`.
  static void Step(float deltaTime, float unscaledDeltaTime);
  static void Step(float deltaTime) { Step(deltaTime, deltaTime); }

  // Makes room for at least this many tweens (sequences included) and sequences.
  static void Reserve(size_t tweens, size_t sequences);
  static size_t TweenCapacity();
  static size_t SequenceCapacity();
  // Live tweens and sequences, children of sequences included.
  static size_t ActiveCount();

  // Kills every tween and sequence linked to `node` (its own tweens and those with SetLink(node)).
  // complete = true jumps them to their end first (OnComplete runs). Returns how many were killed.
  static int Kill(const Node* node, bool complete = false);
  static int KillAll(bool complete = false);
  // Forgets every tween at once without any callback (between tests, at shutdown).
  static void Reset();
  // Seeds the randomness of shakes, for reproducible runs.
  static void SetRandomSeed(uint32_t seed);

 private:
  friend class Tween;
  friend class Sequence;
  template <typename Self> friend class TweenHandle;

  // Creation (a new tween plays from the next step).
  static TweenId CreateEmpty(float duration);
  static TweenId CreateNode(TweenKind kind, Node* node, Vector3 to, float duration, uint8_t axisMask);
  static TweenId CreateGraphic(TweenKind kind, Graphic* graphic, Color to, float duration);
  static TweenId CreateFloatPointer(float* value, float to, float duration);
  static TweenId CreateFloatAccessor(TweenFunction<float()> getter, TweenFunction<void(float)> setter, float to,
                                     float duration);
  static TweenId CreateNumber(float from, float to, float duration, TweenFunction<void(float)> onValue);
  static TweenId CreatePath(Node* node, std::span<const Vector3> points, float duration, int resolution,
                            PathSpace space);
  static TweenId CreatePunch(TweenKind kind, Node* node, Vector3 strength, float duration, int vibrato,
                             float elasticity);
  static TweenId CreateShake(TweenKind kind, Node* node, Vector3 strength, float duration, int vibrato,
                             float randomness, bool fadeOut);
  static TweenId CreateSequence();

  // Settings.
  static void SetEase(TweenId id, Ease ease, float overshoot);
  static void SetDelay(TweenId id, float seconds);
  static void SetLoops(TweenId id, int loops, LoopType type);
  static void SetTimeScale(TweenId id, float scale);
  static void SetUnscaledTime(TweenId id, bool unscaled);
  static void SetRelative(TweenId id, bool relative);
  static void SetFrom(TweenId id, Color from);  // x, y, z, w in r, g, b, a
  static void SetLink(TweenId id, Node* node);
  static void SetOnStart(TweenId id, TweenFunction<void()> callback);
  static void SetOnUpdate(TweenId id, TweenFunction<void()> callback);
  static void SetOnComplete(TweenId id, TweenFunction<void()> callback);
  static void SetOnKill(TweenId id, TweenFunction<void()> callback);

  // Control.
  static void Kill(TweenId id, bool complete);
  static void Complete(TweenId id);
  static void SetPaused(TweenId id, bool paused);
  static void Goto(TweenId id, float time, bool andPlay);
  static bool IsActive(TweenId id);
  static bool IsPlaying(TweenId id);
  static bool IsPaused(TweenId id);
  static float Duration(TweenId id, bool includeLoops);
  static float Elapsed(TweenId id);
  static int CompletedLoops(TweenId id);

  // Sequence building.
  static void SequenceInsert(TweenId sequence, float time, TweenId tween);
  static void SequenceAppend(TweenId sequence, TweenId tween);
  static void SequenceJoin(TweenId sequence, TweenId tween);
  static void SequenceAppendInterval(TweenId sequence, float seconds);
  static void SequenceInsertCallback(TweenId sequence, float time, TweenFunction<void()> callback, bool prepend);
  static void SequenceAppendCallback(TweenId sequence, TweenFunction<void()> callback);
};
