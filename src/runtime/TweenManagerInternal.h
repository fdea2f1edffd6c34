// The tween library's private part, shared by the TweenManager files and by nothing else: the
// slot layout, the pool, the lane entries, sequence and path records, and the small helpers the
// step inlines. TweenManager.h lists which file holds what.
#pragma once

#include "runtime/Ease.h"
#include "runtime/Math.h"
#include "runtime/Node.h"
#include "runtime/TweenFunction.h"
#include "runtime/TweenManager.h"
#include "runtime/TweenTypes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

namespace tween_detail {
constexpr uint32_t NoIndex = TweenId::NoIndex;
constexpr uint32_t BlockSize = 256;
constexpr size_t EntriesPerSequence = 16;
constexpr size_t PathPointsReserved = 8;
constexpr int DefaultPathResolution = 10;
constexpr float Infinity = std::numeric_limits<float>::infinity();
constexpr float Pi = std::numbers::pi_v<float>;

enum class SlotState : uint8_t { Free, Alive, Dead };

enum SlotFlag : uint16_t {
  Started = 1 << 0,    // start values taken and OnStart run
  Paused = 1 << 1,
  Unscaled = 1 << 2,
  Relative = 1 << 3,
  HasFrom = 1 << 4,
  Owned = 1 << 5,      // a child of a sequence, stepped by it
  Completed = 1 << 6,  // a child that reached its end in this loop of its sequence
  HasLink = 1 << 7,    // dies with Link's node
  PathLocal = 1 << 8,
  FadeOut = 1 << 9,
  HasUpdate = 1 << 10,  // an OnUpdate is set (saves reading the cold part every step)
  CustomOvershoot = 1 << 11,  // a back curve with its own overshoot: the formula, not the table
};

struct Value {
  float x = 0, y = 0, z = 0, w = 0;
};

inline Value FromVector(Vector3 v) { return {v.x, v.y, v.z, 0}; }
inline Value FromColor(Color c) { return {c.r, c.g, c.b, c.a}; }
inline Vector3 ToVector(const Value& v) { return {v.x, v.y, v.z}; }
inline Color ToColor(const Value& v) { return {v.x, v.y, v.z, v.w}; }

// Hot part of a tween: what the step reads every frame.
struct alignas(64) Slot {
  uint32_t Generation = 1;
  SlotState State = SlotState::Free;
  TweenKind Kind = TweenKind::Empty;
  Ease EaseType = Ease::OutQuad;
  LoopType Loop = LoopType::Restart;
  uint16_t Flags = 0;
  uint8_t AxisMask = 7;
  int32_t Loops = 1;
  float Duration = 0;
  float InvDuration = 0;  // 1 / Duration (0 for zero-length tweens)
  float LoopStart = 0;    // where the loop LoopIndex begins, cached so a step needs no division
  int32_t LoopIndex = 0;
  float Delay = 0;
  float DelayLeft = 0;
  float Position = 0;
  float TimeScale = 1;
  float Overshoot = Easing::DefaultOvershoot;
  uint32_t Aux = NoIndex;     // sequence or path record
  Value From;
  Value To;
  void* Target = nullptr;
  NodeRef Link;
  uint32_t ActiveAt = NoIndex;  // its entry in Pool::Active (top-level tweens)
  // Its place among the live tweens linked to one node (Pool::NodeBuckets), while linked: the node
  // as it was linked (only compared, never followed), and the next and previous of that node.
  const Node* LinkKey = nullptr;
  uint32_t NodeNext = NoIndex;
  uint32_t NodePrev = NoIndex;
};
static_assert(sizeof(Slot) <= 128, "the hot part of a tween should stay within two cache lines");

// Cold part: callbacks, touched only when set.
struct Callbacks {
  TweenFunction<void()> OnStart;
  TweenFunction<void()> OnUpdate;
  TweenFunction<void()> OnComplete;
  TweenFunction<void()> OnKill;
  TweenFunction<float()> Getter;
  TweenFunction<void(float)> Setter;
  // Shape of paths, punches and shakes.
  int32_t Vibrato = 10;  // path resolution, punch swings, shakes per second
  float Shape = 1;       // punch elasticity or shake randomness (degrees)
  uint32_t Seed = 0;
};

struct Block {
  Slot Slots[BlockSize];
};

struct ColdBlock {
  Callbacks Cold[BlockSize];
};

// A child tween or a callback of a sequence. Small, so a step over a sequence reads few lines.
struct SequenceEntry {
  float Time = 0;
  bool IsCallback = false;
  bool Reached = false;  // callback run in this loop
  uint32_t Index = NoIndex;  // the child's slot, or the callback's place in Callbacks
  uint32_t Generation = 0;
  float LastLocal = -1;  // the child's last rendered time (-1: never)
};

struct SequenceRecord {
  std::vector<SequenceEntry> Entries;
  std::vector<TweenFunction<void()>> Callbacks;
  float LastInsertTime = 0;
  // After a full forward pass to QuietFrom in loop QuietLoop, nothing starts, ends or calls back
  // before QuietUntil: until then a step only moves the children that are running.
  bool QuietValid = false;
  int QuietLoop = 0;
  float QuietFrom = 0;
  float QuietUntil = 0;
  // For the short step through the window: the sequence's position when it reached QuietFrom, and
  // the entries of the children running in the window, when every one of them can be moved
  // directly (no nested sequence, no OnUpdate, not too many).
  static constexpr int MostRunning = 8;
  float QuietPosition = -1;
  bool RunningValid = false;
  uint8_t RunningCount = 0;
  uint16_t Running[MostRunning] = {};
};

struct PathRecord {
  std::vector<Vector3> Points;   // waypoints as given
  std::vector<Vector3> Samples;  // the curve, start included, taken when the tween starts
  std::vector<float> Lengths;    // distance along the curve at each sample
};

enum LaneBit : uint8_t {
  InLane = 1 << 0,
  LaneUnscaled = 1 << 1,
  LaneHasLink = 1 << 2,
  LaneBackwards = 1 << 3,  // the current loop runs the curve backwards
  LaneYoyo = 1 << 4,
  LaneIncremental = 1 << 5,
};

// A top-level tween in step order. While a started tween needs nothing but its clock and a direct
// write to its target (no callback on the way, no delay, no pause), its entry carries a copy of
// what the step reads and the entry's clock is the live one ("in the lane"): the step then runs
// down this dense array without touching the slot. Anything that reads or changes the tween
// takes it out of the lane first (TakeOutOfLane writes the clock back), and the step puts it back.
struct ActiveEntry {
  float Position = 0;
  float LoopStart = 0;
  float Duration = 0;
  float InvDuration = 0;
  float TimeScale = 1;
  int32_t LoopIndex = 0;
  float Total = 0;  // all loops (infinite for endless tweens)
  // The current loop's raise by whole loops (incremental loops); LaneBackwards tells its direction.
  float Raise = 0;
  Vector3 From;  // the used components (x alone for numbers, alpha and fill)
  Vector3 Delta;  // To - From
  void* Target = nullptr;
  NodeRef Link;
  uint32_t Index = NoIndex;  // the slot
  TweenKind Kind = TweenKind::Empty;
  Ease EaseType = Ease::Linear;
  uint8_t AxisMask = 7;
  uint8_t Bits = 0;
  uint16_t CurveRow = 0;  // where the curve's row starts in the table
};

// One node's live linked tweens: the first of the list threaded through Slot::NodeNext.
struct NodeBucket {
  const Node* Key = nullptr;  // null: empty
  uint32_t Head = NoIndex;
};

struct Pool {
  std::vector<std::unique_ptr<Block>> Blocks;
  std::vector<std::unique_ptr<ColdBlock>> ColdBlocks;
  std::vector<uint32_t> FreeSlots;
  // Top-level tweens in creation order. It may also hold entries of killed tweens and of children
  // added to sequences (ActiveDirty), even of released slots that were reused (an entry counts only
  // where its slot's ActiveAt points back at it) until the next compaction.
  std::vector<ActiveEntry> Active;
  std::vector<uint32_t> Pending;  // killed, released when nothing runs
  std::vector<SequenceRecord> Sequences;
  std::vector<uint32_t> FreeSequences;
  std::vector<PathRecord> Paths;
  std::vector<uint32_t> FreePaths;
  size_t AliveCount = 0;
  int Busy = 0;  // > 0 while a step or a callback runs: releases wait
  bool ActiveDirty = false;  // Active holds entries to drop
  uint32_t RandomState = 0x9E3779B9u;
  // Open addressing by node, a power of two at least twice the slots, so Kill(node) finds a node's
  // tweens without looking at the others. KillSnapshot holds what a Kill(node) is working through
  // (a stack: a Kill from a callback adds its own above and takes it away again).
  std::vector<NodeBucket> NodeBuckets;
  std::vector<TweenId> KillSnapshot;
  // The node table's release count at which every lane tween's node was last seen alive (and
  // checked again when one is admitted): while no node goes, the lane needs no node checks.
  uint64_t CheckedReleases = UINT64_MAX;
  uint64_t InstallGeneration = 0;
};

extern Pool pool;
inline Pool& P() { return pool; }

inline Slot& At(uint32_t index) { return P().Blocks[index / BlockSize]->Slots[index % BlockSize]; }
inline Callbacks& ColdAt(uint32_t index) { return P().ColdBlocks[index / BlockSize]->Cold[index % BlockSize]; }

// Releases killed slots for reuse, unless something runs.
void ReleasePending();
// Drops the entries that no longer count from the step order, unless something runs. A walk over
// every entry, so it waits for the step (or a full array) rather than following every kill.
void CompactActive();

// Scope of anything that may run callbacks: releases of killed slots wait until it ends.
struct BusyScope {
  BusyScope() { ++P().Busy; }
  ~BusyScope() {
    if (--P().Busy == 0 && !P().Pending.empty()) ReleasePending();
  }
};

inline bool IsLive(uint32_t index, uint32_t generation) {
  const Slot& slot = At(index);
  return slot.Generation == generation && slot.State == SlotState::Alive;
}

inline Slot* Find(TweenId id) {
  Pool& pool = P();
  if (id.Index == NoIndex || id.Index >= pool.Blocks.size() * BlockSize) return nullptr;
  Slot& slot = At(id.Index);
  return slot.Generation == id.Generation && slot.State == SlotState::Alive ? &slot : nullptr;
}

inline bool IsTargetGone(const Slot& slot) {
  if ((slot.Flags & HasLink) == 0) return false;
  Node* node = slot.Link.Get();
  return node == nullptr || node->IsDestroyed();
}

inline float TotalDuration(const Slot& slot) { return slot.Loops < 0 ? Infinity : slot.Duration * slot.Loops; }

// Endless tweens and sequences wrap their clock by whole loop pairs so it keeps its precision
// (after 64 pairs; the lane hands a tween back to its slot for this).
constexpr float WrapAfterLoopPairs = 64.0f;
inline void WrapEndlessClock(Slot& slot) {
  if (slot.Loops >= 0 || slot.Loop == LoopType::Incremental || slot.Duration <= 0) return;
  const float period = 2.0f * slot.Duration;
  if (slot.Position >= period * WrapAfterLoopPairs) slot.Position = std::fmod(slot.Position, period);
}

// The loop a sequence is in at `position` (never negative, so truncation is the floor, and cheaper
// than the call), at most `lastLoop`.
inline int SequenceLoopAt(float position, float duration, int lastLoop) {
  const float loops = position / duration;
  return loops < static_cast<float>(lastLoop) ? static_cast<int>(loops) : lastLoop;
}

// Target writes with a mask of axes.
inline Vector3 Masked(Vector3 current, Vector3 wanted, uint8_t mask) {
  if (mask & 1) current.x = wanted.x;
  if (mask & 2) current.y = wanted.y;
  if (mask & 4) current.z = wanted.z;
  return current;
}

// Finds where `position` (time since the start, loops included) falls: the loop and the time t
// (0..1) within it. Caches the start of that loop, so steps inside it need no division.
[[gnu::always_inline]] inline void LocateLoop(Slot& slot, float position, int& loop, float& t) {
  loop = 0;
  t = 1.0f;
  if (slot.Duration > 0) {
    float local = position - slot.LoopStart;
    if (!(local >= 0 && local < slot.Duration)) {
      const float loops = std::floor(position * slot.InvDuration);
      slot.LoopIndex = static_cast<int32_t>(loops);
      slot.LoopStart = loops * slot.Duration;
      local = std::max(position - slot.LoopStart, 0.0f);
    }
    loop = slot.LoopIndex;
    if (slot.Loops >= 0 && loop >= slot.Loops) {
      loop = std::max(slot.Loops - 1, 0);
      local = slot.Duration;
    }
    t = std::min(local * slot.InvDuration, 1.0f);
  } else if (slot.Loops > 0) {
    loop = slot.Loops - 1;
  }
}

// The curve table, read in place by the step: the rows of all curves follow each other, so a row
// is found from the first one without a load.
struct SampleRows {
  const float* Values = Easing::SampleRow(Ease::Linear).Values;
};
constexpr int RowLength = Easing::SampleCount + 1;

inline SampleRows Rows() {
  static const SampleRows rows;  // after the table of Ease.cpp, whatever the order of start-up
  return rows;
}

// A curve of the enumeration at t (0..1) with the usual overshoot, `values` being its row: from
// the table where straight lines follow the formula, which is nearly everywhere for every curve;
// the formula elsewhere.
[[gnu::always_inline]] inline float EaseSampled(Ease ease, float t, const float* values) {
  const float f = t * Easing::SampleCount;
  const int i = static_cast<int>(f);
  // Unsigned, so a t below 0 (or NaN) falls to the formula, which clamps. The value's lowest bit
  // tells whether a straight line may be drawn from it.
  if (static_cast<unsigned>(i) < static_cast<unsigned>(Easing::SampleCount)) [[likely]] {
    const float start = values[i];
    if (std::bit_cast<uint32_t>(start) & 1u) [[likely]] {
      return start + (values[i + 1] - start) * (f - static_cast<float>(i));
    }
  }
  return Easing::Evaluate(ease, t);
}

// The tween's curve at t (0..1); a custom overshoot always takes the formula.
[[gnu::always_inline]] inline float EaseFast(const Slot& slot, float t, SampleRows rows) {
  if (static_cast<uint8_t>(slot.EaseType) < EaseCount && (slot.Flags & CustomOvershoot) == 0) {
    return EaseSampled(slot.EaseType, t, rows.Values + static_cast<uint8_t>(slot.EaseType) * RowLength);
  }
  return Easing::Evaluate(slot.EaseType, t, slot.Overshoot);
}

// Writes the target for the eased value e of loop `loop` (TweenPlayback.cpp).
void WriteEased(Slot& slot, uint32_t index, int loop, float e);

// Writes the target at time t (0..1) of loop `loop`, with the common targets set directly; the
// rest goes through WriteEased with the same value.
[[gnu::always_inline]] inline void WriteFast(Slot& slot, uint32_t index, int loop, float t, SampleRows rows) {
  // A yoyo loop runs backwards on odd loops.
  const bool turn = slot.Loop == LoopType::Yoyo && (loop & 1);
  t = turn ? 1.0f - t : t;
  const float e = EaseFast(slot, t, rows);
  const float at = e + (slot.Loop == LoopType::Incremental ? static_cast<float>(loop) : 0.0f);
  switch (slot.Kind) {
    case TweenKind::LocalMove:
    case TweenKind::Scale:
    case TweenKind::Rotate: {
      const Vector3 from = ToVector(slot.From);
      Vector3 v = from + (ToVector(slot.To) - from) * at;
      Node* node = static_cast<Node*>(slot.Target);
      if (slot.Kind == TweenKind::LocalMove) {
        node->SetLocalPosition(slot.AxisMask == 7 ? v : Masked(node->LocalPosition(), v, slot.AxisMask));
      } else if (slot.Kind == TweenKind::Scale) {
        node->SetLocalScale(slot.AxisMask == 7 ? v : Masked(node->LocalScale(), v, slot.AxisMask));
      } else {
        node->SetLocalEulerAngles(slot.AxisMask == 7 ? v : Masked(node->LocalEulerAngles(), v, slot.AxisMask));
      }
      return;
    }
    case TweenKind::FloatPointer:
      *static_cast<float*>(slot.Target) = slot.From.x + (slot.To.x - slot.From.x) * at;
      return;
    default:
      WriteEased(slot, index, loop, e);
      return;
  }
}

// ---- Shared between the files (TweenManager.h says which holds what) ----

// The pool (TweenPool.cpp).
void GrowSlots(size_t wanted);
void GrowSequences(size_t wanted);
void GrowPaths(size_t wanted);
void EnsureInitialised();
uint32_t NewSlot(TweenKind kind, float duration);
void KillSlot(uint32_t index);
// Ties the tween's life to `node` and files it under that node.
void LinkTo(uint32_t index, Node* node);
TweenId DeadTween(const char* what);
inline TweenId IdOf(uint32_t index) { return {index, At(index).Generation}; }
inline bool IsTargetUsable(const Node* node) { return node != nullptr && !node->IsDestroyed(); }

// Playing one tween (TweenPlayback.cpp).
Value ReadTarget(const Slot& slot, const Callbacks& cold);
void ApplyTween(Slot& slot, uint32_t index, float position);
bool StartSlot(uint32_t index);
bool FireUpdate(uint32_t index);
void FinishSlot(uint32_t index);
float Advance(uint32_t index, float step);
void CompleteSlot(uint32_t index);

// The per-node index (TweenNodeIndex.cpp).
void GrowNodeIndex(size_t slots);
void IndexUnderNode(uint32_t index, const Node* node);
void RemoveFromNodeIndex(uint32_t index);
void ClearNodeIndex();

// Sequences (TweenSequenceStep.cpp).
void RewindSequence(SequenceRecord& record);
bool RenderSequence(uint32_t index, float previous, float position);

// Shapes (TweenShapes.cpp).
uint32_t NextRandom();
void BuildPath(PathRecord& path, Vector3 start, int resolution);
Vector3 PathPoint(const PathRecord& path, float e);
Vector3 PunchOffset(const Slot& slot, const Callbacks& shape, float e);
Vector3 ShakeOffset(const Slot& slot, const Callbacks& shape, float e);

// Puts a tween or sequence at `position`. False when it died on the way.
inline bool Render(uint32_t index, float position) {
  Slot& slot = At(index);
  const float previous = slot.Position;
  slot.Position = position;
  if (slot.Kind == TweenKind::Sequence) return RenderSequence(index, previous, position);
  ApplyTween(slot, index, position);
  return true;
}

// The step of a sequence inside its quiet window: what Advance and RenderSequence do there, but
// over the running children alone. False when the step must go the full way (then nothing that
// the full way reads was changed: a child moved here is simply not moved again). In this header
// because the frame's step runs it for every sequence, and a call there costs.
[[gnu::always_inline]] inline bool StepQuietSequence(uint32_t index, float step, SampleRows rows) {
  Slot& slot = At(index);
  if ((slot.Flags & (Started | HasUpdate)) != Started || slot.DelayLeft > 0 || slot.Duration <= 0 ||
      IsTargetGone(slot)) {
    return false;
  }
  SequenceRecord& record = P().Sequences[slot.Aux];
  if (!record.QuietValid || !record.RunningValid || slot.Position != record.QuietPosition) return false;
  const float position = slot.Position + step;
  if (!(position < TotalDuration(slot))) return false;
  const float duration = slot.Duration;
  const int lastLoop = slot.Loops < 0 ? std::numeric_limits<int>::max() : slot.Loops - 1;
  const int loop = SequenceLoopAt(position, duration, lastLoop);
  if (loop != record.QuietLoop) return false;
  const float end = std::min(position - static_cast<float>(loop) * duration, duration);
  if (!(end >= record.QuietFrom && end < record.QuietUntil)) return false;
  for (int r = 0; r < record.RunningCount; ++r) {
    SequenceEntry& entry = record.Entries[record.Running[r]];
    if (!IsLive(entry.Index, entry.Generation)) continue;
    Slot& child = At(entry.Index);
    if ((child.Flags & (Started | Completed)) != Started) continue;
    if (IsTargetGone(child)) return false;  // the full way kills it
    const float local = end - entry.Time - child.Delay;
    if (local < 0 || local == entry.LastLocal) continue;
    entry.LastLocal = local;
    child.Position = local;
    int childLoop = 0;
    float t = 1.0f;
    LocateLoop(child, local, childLoop, t);
    WriteFast(child, entry.Index, childLoop, t, rows);
  }
  slot.Position = position;
  record.QuietFrom = end;
  record.QuietPosition = position;
  WrapEndlessClock(slot);
  return true;
}

// ---- The lane's edge (the lane itself is in TweenLane.cpp) ----

// The lane entry of a tween in the lane, or null.
inline ActiveEntry* LaneEntryOf(uint32_t index) {
  const Slot& slot = At(index);
  if (slot.ActiveAt >= P().Active.size()) return nullptr;
  ActiveEntry& entry = P().Active[slot.ActiveAt];
  return entry.Index == index && (entry.Bits & InLane) ? &entry : nullptr;
}

// Copies a lane tween's clock to its slot, for reading; it stays in the lane.
inline void CopyClockFromLane(uint32_t index) {
  if (const ActiveEntry* entry = LaneEntryOf(index)) {
    Slot& slot = At(index);
    slot.Position = entry->Position;
    slot.LoopStart = entry->LoopStart;
    slot.LoopIndex = entry->LoopIndex;
  }
}

// Gives a tween in the lane its clock back; the slot is the one to read and change from then on.
inline void TakeOutOfLane(uint32_t index) {
  if (ActiveEntry* entry = LaneEntryOf(index)) {
    CopyClockFromLane(index);
    entry->Bits = 0;
  }
}

// Find for changing the tween: takes it out of the lane first.
inline Slot* FindOut(TweenId id) {
  Slot* slot = Find(id);
  if (slot != nullptr) TakeOutOfLane(id.Index);
  return slot;
}

// Find for reading the clock: the lane keeps the tween.
inline const Slot* FindWithClock(TweenId id) {
  const Slot* slot = Find(id);
  if (slot != nullptr) CopyClockFromLane(id.Index);
  return slot;
}

}  // namespace tween_detail
