#include "runtime/TweenManager.h"

#include "runtime/App.h"
#include "runtime/Graphic.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/Time.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

namespace {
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

Value FromVector(Vector3 v) { return {v.x, v.y, v.z, 0}; }
Value FromColor(Color c) { return {c.r, c.g, c.b, c.a}; }
Vector3 ToVector(const Value& v) { return {v.x, v.y, v.z}; }
Color ToColor(const Value& v) { return {v.x, v.y, v.z, v.w}; }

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

struct Pool {
  std::vector<std::unique_ptr<Block>> Blocks;
  std::vector<std::unique_ptr<ColdBlock>> ColdBlocks;
  std::vector<uint32_t> FreeSlots;
  std::vector<ActiveEntry> Active;  // top-level tweens in creation order
  std::vector<uint32_t> Pending;  // killed, released when nothing runs
  std::vector<SequenceRecord> Sequences;
  std::vector<uint32_t> FreeSequences;
  std::vector<PathRecord> Paths;
  std::vector<uint32_t> FreePaths;
  size_t AliveCount = 0;
  int Busy = 0;  // > 0 while a step or a callback runs: releases wait
  bool ActiveDirty = false;  // Active holds entries to drop
  uint32_t RandomState = 0x9E3779B9u;
  // The node table's release count at which every lane tween's node was last seen alive (and
  // checked again when one is admitted): while no node goes, the lane needs no node checks.
  uint64_t CheckedReleases = UINT64_MAX;
  uint64_t InstallGeneration = 0;
};

Pool pool;
inline Pool& P() { return pool; }

Slot& At(uint32_t index) { return P().Blocks[index / BlockSize]->Slots[index % BlockSize]; }
Callbacks& ColdAt(uint32_t index) { return P().ColdBlocks[index / BlockSize]->Cold[index % BlockSize]; }

void GrowSlots(size_t wanted) {
  Pool& pool = P();
  while (pool.Blocks.size() * BlockSize < wanted) {
    const uint32_t first = static_cast<uint32_t>(pool.Blocks.size() * BlockSize);
    pool.Blocks.push_back(std::make_unique<Block>());
    pool.ColdBlocks.push_back(std::make_unique<ColdBlock>());
    // Free slots are taken from the back: push high indices first so low ones go out first.
    for (uint32_t i = BlockSize; i-- > 0;) pool.FreeSlots.insert(pool.FreeSlots.begin(), first + i);
  }
  const size_t capacity = pool.Blocks.size() * BlockSize;
  pool.FreeSlots.reserve(capacity);
  pool.Active.reserve(capacity);
  pool.Pending.reserve(capacity);
}

void GrowSequences(size_t wanted) {
  Pool& pool = P();
  while (pool.Sequences.size() < wanted) {
    pool.Sequences.emplace_back();
    pool.Sequences.back().Entries.reserve(EntriesPerSequence);
    pool.Sequences.back().Callbacks.reserve(EntriesPerSequence);
    pool.FreeSequences.push_back(static_cast<uint32_t>(pool.Sequences.size() - 1));
  }
}

void GrowPaths(size_t wanted) {
  Pool& pool = P();
  while (pool.Paths.size() < wanted) {
    PathRecord& path = pool.Paths.emplace_back();
    path.Points.reserve(PathPointsReserved);
    path.Samples.reserve((PathPointsReserved + 1) * DefaultPathResolution + 1);
    path.Lengths.reserve((PathPointsReserved + 1) * DefaultPathResolution + 1);
    pool.FreePaths.push_back(static_cast<uint32_t>(pool.Paths.size() - 1));
  }
}

void EnsureInitialised() {
  Pool& pool = P();
  if (!pool.Blocks.empty()) return;
  GrowSlots(TweenManager::DefaultTweenCapacity + TweenManager::DefaultSequenceCapacity);
  GrowSequences(TweenManager::DefaultSequenceCapacity);
  GrowPaths(16);
}

// Scope of anything that may run callbacks: releases of killed slots wait until it ends.
struct BusyScope {
  BusyScope() { ++P().Busy; }
  ~BusyScope();
};

bool IsLive(uint32_t index, uint32_t generation) {
  const Slot& slot = At(index);
  return slot.Generation == generation && slot.State == SlotState::Alive;
}

Slot* Find(TweenId id) {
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

float TotalDuration(const Slot& slot) { return slot.Loops < 0 ? Infinity : slot.Duration * slot.Loops; }

// Endless tweens and sequences wrap their clock by whole loop pairs so it keeps its precision
// (after 64 pairs; the lane hands a tween back to its slot for this).
constexpr float WrapAfterLoopPairs = 64.0f;
void WrapEndlessClock(Slot& slot) {
  if (slot.Loops >= 0 || slot.Loop == LoopType::Incremental || slot.Duration <= 0) return;
  const float period = 2.0f * slot.Duration;
  if (slot.Position >= period * WrapAfterLoopPairs) slot.Position = std::fmod(slot.Position, period);
}

// The loop a sequence is in at `position` (never negative, so truncation is the floor, and cheaper
// than the call), at most `lastLoop`.
int SequenceLoopAt(float position, float duration, int lastLoop) {
  const float loops = position / duration;
  return loops < static_cast<float>(lastLoop) ? static_cast<int>(loops) : lastLoop;
}

uint32_t NextRandom() {
  uint32_t& x = P().RandomState;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return x;
}

// A repeatable value in 0..1 for (seed, i).
float Hash01(uint32_t seed, uint32_t i) {
  uint32_t h = seed ^ (i * 0x9E3779B1u);
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

// ---- Reading and writing targets ----

Value ReadTarget(const Slot& slot, const Callbacks& cold) {
  switch (slot.Kind) {
    case TweenKind::Move:
    case TweenKind::ShakePosition:
    case TweenKind::PunchPosition:
      return FromVector(static_cast<Node*>(slot.Target)->Position());
    case TweenKind::Path:
      return FromVector((slot.Flags & PathLocal) ? static_cast<Node*>(slot.Target)->LocalPosition()
                                                 : static_cast<Node*>(slot.Target)->Position());
    case TweenKind::LocalMove:
      return FromVector(static_cast<Node*>(slot.Target)->LocalPosition());
    case TweenKind::Scale:
    case TweenKind::PunchScale:
    case TweenKind::ShakeScale:
      return FromVector(static_cast<Node*>(slot.Target)->LocalScale());
    case TweenKind::Rotate:
    case TweenKind::PunchRotation:
    case TweenKind::ShakeRotation:
      return FromVector(static_cast<Node*>(slot.Target)->LocalEulerAngles());
    case TweenKind::Fade:
    case TweenKind::Colour:
      return FromColor(static_cast<Graphic*>(slot.Target)->GetColor());
    case TweenKind::Fill:
      return {static_cast<Graphic*>(slot.Target)->FillAmount(), 0, 0, 0};
    case TweenKind::FloatPointer:
      return {*static_cast<float*>(slot.Target), 0, 0, 0};
    case TweenKind::FloatAccessor:
      return {cold.Getter(), 0, 0, 0};
    case TweenKind::Empty:
    case TweenKind::Sequence:
    case TweenKind::NumberCallback:
      break;
  }
  return slot.From;
}

Vector3 Masked(Vector3 current, Vector3 wanted, uint8_t mask) {
  if (mask & 1) current.x = wanted.x;
  if (mask & 2) current.y = wanted.y;
  if (mask & 4) current.z = wanted.z;
  return current;
}

void WriteVector(Slot& slot, Vector3 v) {
  Node* node = static_cast<Node*>(slot.Target);
  switch (slot.Kind) {
    case TweenKind::Move:
    case TweenKind::PunchPosition:
    case TweenKind::ShakePosition:
      node->SetPosition(slot.AxisMask == 7 ? v : Masked(node->Position(), v, slot.AxisMask));
      break;
    case TweenKind::Path:
      if (slot.Flags & PathLocal) {
        node->SetLocalPosition(v);
      } else {
        node->SetPosition(v);
      }
      break;
    case TweenKind::LocalMove:
      node->SetLocalPosition(slot.AxisMask == 7 ? v : Masked(node->LocalPosition(), v, slot.AxisMask));
      break;
    case TweenKind::Scale:
    case TweenKind::PunchScale:
    case TweenKind::ShakeScale:
      node->SetLocalScale(slot.AxisMask == 7 ? v : Masked(node->LocalScale(), v, slot.AxisMask));
      break;
    case TweenKind::Rotate:
    case TweenKind::PunchRotation:
    case TweenKind::ShakeRotation:
      node->SetLocalEulerAngles(slot.AxisMask == 7 ? v : Masked(node->LocalEulerAngles(), v, slot.AxisMask));
      break;
    default:
      break;
  }
}

Vector3 PathPoint(const PathRecord& path, float e) {
  const auto& samples = path.Samples;
  const auto& lengths = path.Lengths;
  if (samples.empty()) return {};
  if (samples.size() == 1 || lengths.back() <= 0) return samples.back();
  const float wanted = std::clamp(e, 0.0f, 1.0f) * lengths.back();
  const auto upper = std::upper_bound(lengths.begin(), lengths.end(), wanted);
  if (upper == lengths.end()) return samples.back();
  const size_t i = static_cast<size_t>(upper - lengths.begin());  // >= 1 since lengths[0] == 0
  const float span = lengths[i] - lengths[i - 1];
  const float f = span > 0 ? (wanted - lengths[i - 1]) / span : 1.0f;
  return Lerp(samples[i - 1], samples[i], f);
}

Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
         0.5f;
}

void BuildPath(PathRecord& path, Vector3 start, int resolution) {
  path.Samples.clear();
  path.Lengths.clear();
  // start, then the waypoints; the ends repeat themselves as outer control points
  const size_t count = path.Points.size() + 1;
  auto point = [&](ptrdiff_t i) {
    i = std::clamp<ptrdiff_t>(i, 0, static_cast<ptrdiff_t>(count) - 1);
    return i == 0 ? start : path.Points[static_cast<size_t>(i) - 1];
  };
  path.Samples.push_back(start);
  path.Lengths.push_back(0);
  for (ptrdiff_t k = 0; k + 1 < static_cast<ptrdiff_t>(count); ++k) {
    for (int r = 1; r <= resolution; ++r) {
      const float t = static_cast<float>(r) / static_cast<float>(resolution);
      const Vector3 p = CatmullRom(point(k - 1), point(k), point(k + 1), point(k + 2), t);
      path.Lengths.push_back(path.Lengths.back() + (p - path.Samples.back()).Length());
      path.Samples.push_back(p);
    }
  }
}

// Offset of a punch at eased time e: swings that die out linearly, back at the start at e = 1.
Vector3 PunchOffset(const Slot& slot, const Callbacks& shape, float e) {
  const float swing = std::sin(Pi * static_cast<float>(std::max(shape.Vibrato, 1)) * e);
  const float side = swing < 0 ? swing * std::clamp(shape.Shape, 0.0f, 1.0f) : swing;
  return ToVector(slot.To) * (side * (1.0f - e));
}

// Offset of a shake at eased time e: a zig-zag through random points, zero at both ends.
Vector3 ShakeOffset(const Slot& slot, const Callbacks& shape, float e) {
  const int steps = std::max(2, static_cast<int>(std::ceil(static_cast<float>(shape.Vibrato) * slot.Duration)));
  const float f = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(steps);
  const int i = std::min(static_cast<int>(f), steps);
  const float frac = f - static_cast<float>(i);
  const Vector3 strength = ToVector(slot.To);
  auto point = [&](int k) -> Vector3 {
    if (k <= 0 || k >= steps) return {};
    const float base = Hash01(shape.Seed, 0) * 2.0f * Pi;
    const float jitter = (Hash01(shape.Seed, static_cast<uint32_t>(k)) * 2.0f - 1.0f) * shape.Shape * Pi / 180.0f;
    const float angle = base + static_cast<float>(k) * Pi + jitter;
    const float size = (slot.Flags & FadeOut) ? 1.0f - static_cast<float>(k) / static_cast<float>(steps) : 1.0f;
    return Vector3(std::cos(angle) * strength.x, std::sin(angle) * strength.y, std::cos(angle) * strength.z) * size;
  };
  return Lerp(point(i), point(i + 1), frac);
}

void WriteAt(Slot& slot, uint32_t index, int loop, float t);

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

// Puts the target where the tween is at `position` (time since its start, loops included).
void ApplyTween(Slot& slot, uint32_t index, float position) {
  int loop = 0;
  float t = 1.0f;
  LocateLoop(slot, position, loop, t);
  WriteAt(slot, index, loop, t);
}

// Writes the target at time t (0..1) of loop `loop`.
void WriteEased(Slot& slot, uint32_t index, int loop, float e);


// The curve table, read in place by the step: the rows of all curves follow each other, so a row
// is found from the first one without a load.
struct SampleRows {
  const float* Values = Easing::SampleRow(Ease::Linear).Values;
};
constexpr int RowLength = Easing::SampleCount + 1;

SampleRows Rows() {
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

// Writes the target for the eased value e of loop `loop`.
void WriteEased(Slot& slot, uint32_t index, int loop, float e) {
  const float step = slot.Loop == LoopType::Incremental ? static_cast<float>(loop) : 0.0f;

  switch (slot.Kind) {
    case TweenKind::Empty:
    case TweenKind::Sequence:
      return;
    case TweenKind::Move:
    case TweenKind::LocalMove:
    case TweenKind::Scale:
    case TweenKind::Rotate: {
      const Vector3 from = ToVector(slot.From);
      const Vector3 delta = ToVector(slot.To) - from;
      WriteVector(slot, from + delta * (e + step));
      return;
    }
    case TweenKind::Path: {
      const PathRecord& path = P().Paths[slot.Aux];
      Vector3 p = PathPoint(path, e);
      if (step != 0 && !path.Samples.empty()) p = p + (path.Samples.back() - path.Samples.front()) * step;
      WriteVector(slot, p);
      return;
    }
    case TweenKind::PunchPosition:
    case TweenKind::PunchScale:
    case TweenKind::PunchRotation:
      WriteVector(slot, ToVector(slot.From) + PunchOffset(slot, ColdAt(index), e));
      return;
    case TweenKind::ShakePosition:
    case TweenKind::ShakeScale:
    case TweenKind::ShakeRotation:
      WriteVector(slot, ToVector(slot.From) + ShakeOffset(slot, ColdAt(index), e));
      return;
    case TweenKind::Fade: {
      Graphic* graphic = static_cast<Graphic*>(slot.Target);
      const float delta = slot.To.w - slot.From.w;
      graphic->SetAlpha(slot.From.w + delta * (e + step));
      return;
    }
    case TweenKind::Colour: {
      static_cast<Graphic*>(slot.Target)->SetColor(Lerp(ToColor(slot.From), ToColor(slot.To), e + step));
      return;
    }
    case TweenKind::Fill:
    case TweenKind::FloatPointer:
    case TweenKind::FloatAccessor:
    case TweenKind::NumberCallback: {
      const float v = slot.From.x + (slot.To.x - slot.From.x) * (e + step);
      if (slot.Kind == TweenKind::Fill) {
        static_cast<Graphic*>(slot.Target)->SetFillAmount(v);
      } else if (slot.Kind == TweenKind::FloatPointer) {
        *static_cast<float*>(slot.Target) = v;
      } else {
        ColdAt(index).Setter(v);
      }
      return;
    }
  }
}

// Writes the target at time t (0..1) of loop `loop`.
void WriteAt(Slot& slot, uint32_t index, int loop, float t) { WriteFast(slot, index, loop, t, Rows()); }

// ---- The lane ----

bool IsLaneKind(TweenKind kind) {
  switch (kind) {
    case TweenKind::Move:
    case TweenKind::LocalMove:
    case TweenKind::Scale:
    case TweenKind::Rotate:
    case TweenKind::Fade:
    case TweenKind::Fill:
    case TweenKind::FloatPointer:
      return true;
    default:
      return false;
  }
}

// Whether a top-level tween can be stepped from its entry alone.
bool FitsLane(const Slot& slot) {
  constexpr uint16_t blocking = Started | Paused | Owned | HasUpdate | CustomOvershoot;
  return slot.State == SlotState::Alive && (slot.Flags & blocking) == Started && slot.DelayLeft <= 0 &&
         slot.Duration > 0 && static_cast<uint8_t>(slot.EaseType) < EaseCount && slot.Target != nullptr &&
         IsLaneKind(slot.Kind);
}

// Puts the tween at Active[at] in the lane when it fits.
void PutInLane(size_t at) {
  ActiveEntry& entry = P().Active[at];
  const Slot& slot = At(entry.Index);
  if ((entry.Bits & InLane) || !FitsLane(slot)) return;
  // Only with its node there: the lane skips node checks while no node goes (the slot's step ends
  // a tween whose node went).
  if ((slot.Flags & HasLink) && !slot.Link.IsAlive()) return;
  entry.Position = slot.Position;
  entry.LoopStart = slot.LoopStart;
  entry.Duration = slot.Duration;
  entry.InvDuration = slot.InvDuration;
  entry.TimeScale = slot.TimeScale;
  entry.LoopIndex = slot.LoopIndex;
  const Vector3 to = slot.Kind == TweenKind::Fade ? Vector3{slot.To.w, 0, 0} : ToVector(slot.To);
  entry.From = slot.Kind == TweenKind::Fade ? Vector3{slot.From.w, 0, 0} : ToVector(slot.From);
  entry.Delta = to - entry.From;
  entry.Total = TotalDuration(slot);
  entry.Raise = slot.Loop == LoopType::Incremental ? static_cast<float>(slot.LoopIndex) : 0.0f;
  entry.Target = slot.Target;
  entry.Link = slot.Link;
  entry.Kind = slot.Kind;
  entry.EaseType = slot.EaseType;
  entry.CurveRow = static_cast<uint16_t>(static_cast<uint8_t>(slot.EaseType) * RowLength);
  entry.AxisMask = slot.AxisMask;
  const bool backwards = slot.Loop == LoopType::Yoyo && (slot.LoopIndex & 1);
  entry.Bits = static_cast<uint8_t>(InLane | ((slot.Flags & Unscaled) ? LaneUnscaled : 0) |
                                    ((slot.Flags & HasLink) ? LaneHasLink : 0) | (backwards ? LaneBackwards : 0) |
                                    (slot.Loop == LoopType::Yoyo ? LaneYoyo : 0) |
                                    (slot.Loop == LoopType::Incremental ? LaneIncremental : 0));
}

// The lane entry of a tween in the lane, or null.
ActiveEntry* LaneEntryOf(uint32_t index) {
  const Slot& slot = At(index);
  if (slot.ActiveAt >= P().Active.size()) return nullptr;
  ActiveEntry& entry = P().Active[slot.ActiveAt];
  return entry.Index == index && (entry.Bits & InLane) ? &entry : nullptr;
}

// Copies a lane tween's clock to its slot, for reading; it stays in the lane.
void CopyClockFromLane(uint32_t index) {
  if (const ActiveEntry* entry = LaneEntryOf(index)) {
    Slot& slot = At(index);
    slot.Position = entry->Position;
    slot.LoopStart = entry->LoopStart;
    slot.LoopIndex = entry->LoopIndex;
  }
}

// Gives a tween in the lane its clock back; the slot is the one to read and change from then on.
void TakeOutOfLane(uint32_t index) {
  if (ActiveEntry* entry = LaneEntryOf(index)) {
    CopyClockFromLane(index);
    entry->Bits = 0;
  }
}

// Find for changing the tween: takes it out of the lane first.
Slot* FindOut(TweenId id) {
  Slot* slot = Find(id);
  if (slot != nullptr) TakeOutOfLane(id.Index);
  return slot;
}

// Find for reading the clock: the lane keeps the tween.
const Slot* FindWithClock(TweenId id) {
  const Slot* slot = Find(id);
  if (slot != nullptr) CopyClockFromLane(id.Index);
  return slot;
}

// Writes the target of a lane tween at time t (0..1) of loop `loop`: the same arithmetic as
// WriteFast and WriteEased, so a tween moves the same in and out of the lane.
[[gnu::always_inline]] inline void WriteLane(const ActiveEntry& entry, float t, SampleRows rows) {
  t = (entry.Bits & LaneBackwards) ? 1.0f - t : t;
  const float at = EaseSampled(entry.EaseType, t, rows.Values + entry.CurveRow) + entry.Raise;
  const uint8_t mask = entry.AxisMask;
  switch (entry.Kind) {
    case TweenKind::LocalMove: {
      Node* node = static_cast<Node*>(entry.Target);
      const Vector3 v = entry.From + entry.Delta * at;
      node->SetLocalPosition(mask == 7 ? v : Masked(node->LocalPosition(), v, mask));
      return;
    }
    case TweenKind::Scale: {
      Node* node = static_cast<Node*>(entry.Target);
      const Vector3 v = entry.From + entry.Delta * at;
      node->SetLocalScale(mask == 7 ? v : Masked(node->LocalScale(), v, mask));
      return;
    }
    case TweenKind::Rotate: {
      Node* node = static_cast<Node*>(entry.Target);
      const Vector3 v = entry.From + entry.Delta * at;
      node->SetLocalEulerAngles(mask == 7 ? v : Masked(node->LocalEulerAngles(), v, mask));
      return;
    }
    case TweenKind::Move: {
      Node* node = static_cast<Node*>(entry.Target);
      const Vector3 v = entry.From + entry.Delta * at;
      node->SetPosition(mask == 7 ? v : Masked(node->Position(), v, mask));
      return;
    }
    case TweenKind::FloatPointer:
      *static_cast<float*>(entry.Target) = entry.From.x + entry.Delta.x * at;
      return;
    case TweenKind::Fade:
      static_cast<Graphic*>(entry.Target)->SetAlpha(entry.From.x + entry.Delta.x * at);
      return;
    case TweenKind::Fill:
      static_cast<Graphic*>(entry.Target)->SetFillAmount(entry.From.x + entry.Delta.x * at);
      return;
    default:
      return;
  }
}

// The step into a further loop, in the lane: what StepSlot does there, without the slot. False,
// with nothing changed, when the slot must take the step: the tween finishes (OnComplete), its
// node was destroyed, or its endless clock is due to wrap.
[[gnu::noinline]] bool TurnLoopInLane(ActiveEntry& entry, float position, SampleRows rows) {
  if (!(position < entry.Total)) return false;
  if (entry.Bits & LaneHasLink) {
    const Node* node = entry.Link.Get();
    if (node == nullptr || node->IsDestroyed()) return false;
  }
  if (entry.Total == Infinity && (entry.Bits & LaneIncremental) == 0 && position >= 2.0f * entry.Duration * WrapAfterLoopPairs) {
    return false;
  }
  const float loops = std::floor(position * entry.InvDuration);
  const float loopStart = loops * entry.Duration;
  if (!(loopStart < entry.Total)) return false;  // rounding put it past the last loop
  const int32_t loop = static_cast<int32_t>(loops);
  const float local = std::max(position - loopStart, 0.0f);
  entry.Position = position;
  entry.LoopStart = loopStart;
  entry.LoopIndex = loop;
  entry.Raise = (entry.Bits & LaneIncremental) ? static_cast<float>(loop) : 0.0f;
  const bool backwards = (entry.Bits & LaneYoyo) && (loop & 1);
  entry.Bits = static_cast<uint8_t>(backwards ? (entry.Bits | LaneBackwards) : (entry.Bits & ~LaneBackwards));
  WriteLane(entry, std::min(local * entry.InvDuration, 1.0f), rows);
  return true;
}

// Steps a lane tween. False when the step needs the slot: a finish (OnComplete) and the rarer
// cases of TurnLoopInLane, or the target is gone (looked at only when some node went).
template <bool CheckNodes>
[[gnu::always_inline]] inline bool StepLane(ActiveEntry& entry, float deltaTime, float unscaledDeltaTime,
                                            SampleRows rows, const node_detail::NodeSlot* nodes) {
  if (CheckNodes && (entry.Bits & LaneHasLink) && !entry.Link.IsAliveIn(nodes)) return false;
  const float step = ((entry.Bits & LaneUnscaled) ? unscaledDeltaTime : deltaTime) * entry.TimeScale;
  const float position = entry.Position + step;
  const float local = position - entry.LoopStart;
  // 0 <= local < Duration in one test: the bits of floats from +0 up order like unsigned integers,
  // and a negative number or NaN (sign or exponent bits set) compares above any positive Duration.
  if (std::bit_cast<uint32_t>(local) >= std::bit_cast<uint32_t>(entry.Duration)) [[unlikely]] {
    return TurnLoopInLane(entry, position, rows);
  }
  entry.Position = position;
  // local < Duration keeps local * InvDuration at most 1 after rounding: no clamp needed.
  WriteLane(entry, local * entry.InvDuration, rows);
  return true;
}

// ---- Life cycle ----

void KillSlot(uint32_t index);

void ReleaseNow(uint32_t index) {
  Pool& pool = P();
  Slot& slot = At(index);
  ColdAt(index) = Callbacks();
  if (slot.Kind == TweenKind::Sequence && slot.Aux != NoIndex) {
    SequenceRecord& record = pool.Sequences[slot.Aux];
    record.Entries.clear();
    record.Callbacks.clear();
    record.LastInsertTime = 0;
    record.QuietValid = false;
    pool.FreeSequences.push_back(slot.Aux);
  } else if (slot.Kind == TweenKind::Path && slot.Aux != NoIndex) {
    PathRecord& path = pool.Paths[slot.Aux];
    path.Points.clear();
    path.Samples.clear();
    path.Lengths.clear();
    pool.FreePaths.push_back(slot.Aux);
  }
  const uint32_t generation = slot.Generation;
  slot = Slot();
  slot.Generation = generation;
  pool.FreeSlots.push_back(index);
}

void Compact() {
  Pool& pool = P();
  if (pool.Busy > 0) return;
  if (!pool.Pending.empty()) {
    for (uint32_t index : pool.Pending) ReleaseNow(index);
    pool.Pending.clear();
  }
  if (!pool.ActiveDirty) return;
  pool.ActiveDirty = false;
  auto& active = pool.Active;
  size_t kept = 0;
  for (size_t i = 0; i < active.size(); ++i) {
    Slot& slot = At(active[i].Index);
    if (slot.State != SlotState::Alive || (slot.Flags & Owned)) {
      if (slot.ActiveAt == i) slot.ActiveAt = NoIndex;  // a sequence's child now; a freed slot is reset
      continue;
    }
    if (kept != i) active[kept] = active[i];
    slot.ActiveAt = static_cast<uint32_t>(kept++);
  }
  active.resize(kept);
}

BusyScope::~BusyScope() {
  if (--P().Busy == 0) Compact();
}

// Ends a tween at once: the handle goes stale, OnKill runs, the children of a sequence die with it.
void KillSlot(uint32_t index) {
  Pool& pool = P();
  Slot& slot = At(index);
  if (slot.State != SlotState::Alive) return;
  BusyScope busy;
  TakeOutOfLane(index);
  slot.State = SlotState::Dead;
  ++slot.Generation;
  --pool.AliveCount;
  pool.Pending.push_back(index);
  pool.ActiveDirty = true;
  if (slot.Kind == TweenKind::Sequence && slot.Aux != NoIndex) {
    // Index loop: an OnKill below may not add entries (the sequence is dead), but be careful anyway.
    auto& entries = pool.Sequences[slot.Aux].Entries;
    for (size_t i = 0; i < entries.size(); ++i) {
      if (!entries[i].IsCallback && IsLive(entries[i].Index, entries[i].Generation)) KillSlot(entries[i].Index);
    }
  }
  Callbacks& cold = ColdAt(index);
  if (cold.OnKill) cold.OnKill();
}

// Takes the start values and runs OnStart. False when the tween died in its OnStart.
bool StartSlot(uint32_t index) {
  Slot& slot = At(index);
  const uint32_t generation = slot.Generation;
  slot.Flags |= Started;
  Callbacks& cold = ColdAt(index);
  switch (slot.Kind) {
    case TweenKind::Empty:
    case TweenKind::NumberCallback:
      break;
    case TweenKind::Sequence: {
      // Insertion sort: stable, in place (std::stable_sort would take a heap buffer) and quick
      // for the few, mostly ordered entries of a sequence.
      auto& entries = P().Sequences[slot.Aux].Entries;
      for (size_t i = 1; i < entries.size(); ++i) {
        for (size_t j = i; j > 0 && entries[j].Time < entries[j - 1].Time; --j) std::swap(entries[j], entries[j - 1]);
      }
      break;
    }
    case TweenKind::Path: {
      PathRecord& path = P().Paths[slot.Aux];
      BuildPath(path, ToVector(ReadTarget(slot, cold)), std::max(1, cold.Vibrato));
      break;
    }
    case TweenKind::PunchPosition:
    case TweenKind::PunchScale:
    case TweenKind::PunchRotation:
    case TweenKind::ShakePosition:
    case TweenKind::ShakeScale:
    case TweenKind::ShakeRotation:
      if ((slot.Flags & HasFrom) == 0) slot.From = ReadTarget(slot, cold);
      break;
    default: {
      const Value current = ReadTarget(slot, cold);
      if ((slot.Flags & HasFrom) == 0) slot.From = current;
      if (slot.Flags & Relative) {
        slot.To = {slot.From.x + slot.To.x, slot.From.y + slot.To.y, slot.From.z + slot.To.z,
                   slot.From.w + slot.To.w};
      }
      break;
    }
  }
  if (cold.OnStart) {
    BusyScope busy;
    cold.OnStart();
  }
  return IsLive(index, generation);
}

bool FireUpdate(uint32_t index) {
  if ((At(index).Flags & HasUpdate) == 0) return true;
  Callbacks& cold = ColdAt(index);
  if (!cold.OnUpdate) return true;
  const uint32_t generation = At(index).Generation;
  BusyScope busy;
  cold.OnUpdate();
  return IsLive(index, generation);
}

bool Render(uint32_t index, float position);

// Rewinds the children of a sequence for its next loop (latest first, so earlier values win).
void RewindSequence(SequenceRecord& record) {
  record.QuietValid = false;
  for (size_t i = record.Entries.size(); i-- > 0;) {
    SequenceEntry& entry = record.Entries[i];
    entry.Reached = false;
    if (entry.IsCallback || !IsLive(entry.Index, entry.Generation)) continue;
    Slot& child = At(entry.Index);
    child.Flags &= static_cast<uint16_t>(~Completed);
    if (child.Kind == TweenKind::Sequence) {
      // A nested sequence rewinds its own children, without replaying them.
      RewindSequence(P().Sequences[child.Aux]);
      child.Position = 0;
      entry.LastLocal = 0;
      continue;
    }
    if (entry.LastLocal > 0 && (child.Flags & Started) && !IsTargetGone(child)) {
      Render(entry.Index, 0);
      entry.LastLocal = 0;
    }
  }
}

// One pass over the children of a sequence at sequence time `time` within a loop.
bool PassSequence(uint32_t index, uint32_t generation, float time, bool backwards) {
  Pool& pool = P();
  const uint32_t record = At(index).Aux;
  for (size_t i = 0; i < pool.Sequences[record].Entries.size(); ++i) {
    SequenceEntry& entry = pool.Sequences[record].Entries[i];
    if (entry.IsCallback) {
      if (!backwards && !entry.Reached && time >= entry.Time) {
        entry.Reached = true;
        BusyScope busy;
        pool.Sequences[record].Callbacks[entry.Index]();
        if (!IsLive(index, generation)) return false;
      }
      continue;
    }
    if (!IsLive(entry.Index, entry.Generation)) continue;
    Slot& child = At(entry.Index);
    if (IsTargetGone(child)) {
      KillSlot(entry.Index);
      if (!IsLive(index, generation)) return false;
      continue;
    }
    const float total = TotalDuration(child);
    float local = time - entry.Time - child.Delay;
    if (backwards) {
      if ((child.Flags & Started) == 0) continue;
      local = std::clamp(local, 0.0f, total);
      if (local == entry.LastLocal) continue;
      entry.LastLocal = local;
      if (!Render(entry.Index, local) || !IsLive(index, generation)) continue;
      if (!FireUpdate(entry.Index) && !IsLive(index, generation)) return false;
      continue;
    }
    if (local < 0) continue;
    local = std::min(local, total);
    if (local == entry.LastLocal && (child.Flags & Completed)) continue;
    if ((child.Flags & Started) == 0) {
      const bool alive = StartSlot(entry.Index);
      if (!IsLive(index, generation)) return false;
      if (!alive) continue;
    }
    const uint32_t childGeneration = entry.Generation;
    if (local != entry.LastLocal) {
      entry.LastLocal = local;
      const bool rendered = Render(entry.Index, local);
      if (!IsLive(index, generation)) return false;
      if (!rendered || !FireUpdate(entry.Index)) {
        if (!IsLive(index, generation)) return false;
        continue;
      }
    }
    if (local >= total && IsLive(entry.Index, childGeneration) && (At(entry.Index).Flags & Completed) == 0) {
      At(entry.Index).Flags |= Completed;
      Callbacks& cold = ColdAt(entry.Index);
      if (cold.OnComplete) {
        BusyScope busy;
        cold.OnComplete();
        if (!IsLive(index, generation)) return false;
      }
    }
  }
  return true;
}

// The first moment after `from` and before `to` at which an entry of the sequence starts, ends or
// calls back; `to` when there is none.
float NextEventTime(const SequenceRecord& record, float from, float to) {
  float next = to;
  auto consider = [&](float t) {
    if (t > from && t < next) next = t;
  };
  for (const SequenceEntry& entry : record.Entries) {
    if (entry.IsCallback) {
      consider(entry.Time);
    } else if (IsLive(entry.Index, entry.Generation)) {
      const Slot& child = At(entry.Index);
      consider(entry.Time + child.Delay);
      consider(entry.Time + child.Delay + TotalDuration(child));
    }
  }
  return next;
}

// Plays a sequence forwards from `from` to `to` within one loop, stopping at every moment where
// something starts, ends or calls back, so that a long step keeps the order of time.
bool PassForward(uint32_t index, uint32_t generation, float from, float to) {
  for (;;) {
    const float next = NextEventTime(P().Sequences[At(index).Aux], from, to);
    if (!PassSequence(index, generation, next, false)) return false;
    if (next >= to) return true;
    from = next;
  }
}

// The step between events: moves only the children that have started and not ended, to sequence
// time `to`. False when the sequence died on the way (an OnUpdate or a nested sequence killed it).
// Sets `fallBack` when a child's target is gone, which needs the full pass (it kills the child).
bool PassQuiet(uint32_t index, uint32_t generation, float to, bool& fallBack) {
  // A started sequence's entries never change, and moving the record keeps their storage: the
  // pointer holds across callbacks.
  SequenceRecord& record = P().Sequences[At(index).Aux];
  SequenceEntry* entries = record.Entries.data();
  const size_t count = record.Entries.size();
  const SampleRows rows = Rows();
  for (size_t i = 0; i < count; ++i) {
    SequenceEntry& entry = entries[i];
    if (entry.IsCallback || !IsLive(entry.Index, entry.Generation)) continue;
    Slot& child = At(entry.Index);
    if ((child.Flags & (Started | Completed)) != Started) continue;
    if (IsTargetGone(child)) {
      fallBack = true;
      return true;
    }
    // A child rewound for this loop is still marked started; it is not running before its time.
    const float local = to - entry.Time - child.Delay;
    if (local < 0 || local == entry.LastLocal) continue;
    entry.LastLocal = local;
    if (child.Kind != TweenKind::Sequence && (child.Flags & HasUpdate) == 0) {
      child.Position = local;
      int loop = 0;
      float t = 1.0f;
      LocateLoop(child, local, loop, t);
      WriteFast(child, entry.Index, loop, t, rows);
      continue;
    }
    const bool rendered = Render(entry.Index, local);
    if (!IsLive(index, generation)) return false;
    if (rendered && !FireUpdate(entry.Index) && !IsLive(index, generation)) return false;
  }
  return true;
}

// Notes which children run through the quiet window that starts at sequence time `from`: those
// started, not ended and past their start. None can join or leave before the window's end (starts
// and ends are events), so the short step moves just these.
void NoteRunning(SequenceRecord& record, float from) {
  record.RunningValid = false;
  record.RunningCount = 0;
  for (size_t i = 0; i < record.Entries.size(); ++i) {
    const SequenceEntry& entry = record.Entries[i];
    if (entry.IsCallback || !IsLive(entry.Index, entry.Generation)) continue;
    const Slot& child = At(entry.Index);
    if ((child.Flags & (Started | Completed)) != Started || from - entry.Time - child.Delay < 0) continue;
    if (child.Kind == TweenKind::Sequence || (child.Flags & HasUpdate) ||
        record.RunningCount == SequenceRecord::MostRunning || i > UINT16_MAX) {
      return;
    }
    record.Running[record.RunningCount++] = static_cast<uint16_t>(i);
  }
  record.RunningValid = true;
}

// Moves a sequence from its current position to `position`, loop by loop.
bool RenderSequence(uint32_t index, float previous, float position) {
  Slot& slot = At(index);
  const uint32_t generation = slot.Generation;
  const float duration = slot.Duration;
  if (duration <= 0) return PassSequence(index, generation, 0, false);
  const int lastLoop = slot.Loops < 0 ? std::numeric_limits<int>::max() : slot.Loops - 1;
  auto loopOf = [&](float p) { return SequenceLoopAt(p, duration, lastLoop); };
  const int previousLoop = loopOf(previous);
  int fromLoop = previousLoop;
  const int toLoop = loopOf(position);
  // Loops skipped whole within one step are not played one by one.
  if (toLoop - fromLoop > 2) fromLoop = toLoop - 1;
  for (int loop = fromLoop; loop <= toLoop; ++loop) {
    Slot& current = At(index);
    if (loop != previousLoop) {
      if (current.Loop == LoopType::Yoyo) {
        for (SequenceEntry& entry : P().Sequences[current.Aux].Entries) entry.Reached = false;
        for (SequenceEntry& entry : P().Sequences[current.Aux].Entries) {
          if (!entry.IsCallback && IsLive(entry.Index, entry.Generation)) {
            At(entry.Index).Flags &= static_cast<uint16_t>(~Completed);
          }
        }
      } else {
        RewindSequence(P().Sequences[current.Aux]);
      }
      if (!IsLive(index, generation)) return false;
    }
    const float local = loop == toLoop ? position - static_cast<float>(loop) * duration : duration;
    const bool backwards = current.Loop == LoopType::Yoyo && (loop & 1);
    SequenceRecord& record = P().Sequences[current.Aux];
    if (backwards) {
      record.QuietValid = false;
      if (!PassSequence(index, generation, duration - std::min(local, duration), true)) return false;
    } else {
      const float start =
          loop == previousLoop ? std::max(previous - static_cast<float>(loop) * duration, 0.0f) : 0.0f;
      const float end = std::min(local, duration);
      if (record.QuietValid && loop == previousLoop && record.QuietLoop == loop && start == record.QuietFrom &&
          end >= start && end < record.QuietUntil) {
        bool fallBack = false;
        if (!PassQuiet(index, generation, end, fallBack)) return false;
        if (!fallBack) {
          // A callback may have sent the sequence elsewhere (Goto); then the quiet window is gone.
          SequenceRecord& after = P().Sequences[At(index).Aux];
          if (At(index).Position == position) {
            after.QuietFrom = end;
            after.QuietPosition = position;
          } else {
            after.QuietValid = false;
          }
          continue;
        }
      }
      record.QuietValid = false;
      if (!PassForward(index, generation, start, end)) return false;
      SequenceRecord& after = P().Sequences[At(index).Aux];
      // A callback that moved the sequence (Goto) leaves no quiet window behind.
      after.QuietValid = At(index).Position == position;
      after.QuietLoop = loop;
      after.QuietFrom = end;
      after.QuietPosition = position;
      after.QuietUntil = NextEventTime(after, end, duration);
      NoteRunning(after, end);
    }
  }
  return true;
}

// Puts a tween or sequence at `position`. False when it died on the way.
bool Render(uint32_t index, float position) {
  Slot& slot = At(index);
  const float previous = slot.Position;
  slot.Position = position;
  if (slot.Kind == TweenKind::Sequence) return RenderSequence(index, previous, position);
  ApplyTween(slot, index, position);
  return true;
}

// Runs OnComplete and kills (top-level tweens).
void FinishSlot(uint32_t index) {
  const uint32_t generation = At(index).Generation;
  Callbacks& cold = ColdAt(index);
  if (cold.OnComplete) {
    BusyScope busy;
    cold.OnComplete();
  }
  if (IsLive(index, generation)) KillSlot(index);
}

// Advances a top-level tween by `step` seconds of its own time; hands back what was left over
// after its end (0 while it goes on).
float Advance(uint32_t index, float step) {
  Slot& slot = At(index);
  const uint32_t generation = slot.Generation;
  if (slot.DelayLeft > 0) {
    if (step < slot.DelayLeft) {
      slot.DelayLeft -= step;
      return 0;
    }
    step -= slot.DelayLeft;
    slot.DelayLeft = 0;
  }
  if ((slot.Flags & Started) == 0 && !StartSlot(index)) return 0;
  Slot& live = At(index);
  const float total = TotalDuration(live);
  float position = live.Position + step;
  float leftover = 0;
  const bool finishing = position >= total;
  if (finishing) {
    leftover = position - total;
    position = total;
  }
  if (!Render(index, position) || !IsLive(index, generation)) return 0;
  if (!FireUpdate(index)) return 0;
  if (finishing) {
    FinishSlot(index);
  } else {
    WrapEndlessClock(live);
  }
  return leftover;
}

void CompleteSlot(uint32_t index) {
  TakeOutOfLane(index);
  Slot& slot = At(index);
  const uint32_t generation = slot.Generation;
  BusyScope busy;
  slot.DelayLeft = 0;
  if ((slot.Flags & Started) == 0 && !StartSlot(index)) return;
  Slot& live = At(index);
  if (live.Loops < 0) {
    // An endless tween completes at the end of the loop it is in.
    live.Loops = live.Duration > 0 ? static_cast<int32_t>(std::floor(live.Position / live.Duration)) + 1 : 1;
  }
  const float end = TotalDuration(live);
  if (!Render(index, end) || !IsLive(index, generation)) return;
  if (!FireUpdate(index)) return;
  FinishSlot(index);
}

uint32_t NewSlot(TweenKind kind, float duration) {
  EnsureInitialised();
  Pool& pool = P();
  if (pool.FreeSlots.empty() && pool.Busy == 0) Compact();
  if (pool.FreeSlots.empty()) {
    GrowSlots(pool.Blocks.size() * BlockSize + BlockSize);
    Log::Info("TweenManager: grew to {} tweens", pool.Blocks.size() * BlockSize);
  }
  const uint32_t index = pool.FreeSlots.back();
  pool.FreeSlots.pop_back();
  Slot& slot = At(index);
  slot.State = SlotState::Alive;
  slot.Kind = kind;
  slot.Duration = std::isfinite(duration) && duration > 0 ? duration : 0;
  slot.InvDuration = slot.Duration > 0 ? 1.0f / slot.Duration : 0.0f;
  if (kind >= TweenKind::PunchPosition || kind == TweenKind::Sequence || kind == TweenKind::Empty) {
    slot.EaseType = Ease::Linear;
  }
  ++pool.AliveCount;
  slot.ActiveAt = static_cast<uint32_t>(pool.Active.size());
  pool.Active.push_back({});
  pool.Active.back().Index = index;
  return index;
}

TweenId IdOf(uint32_t index) { return {index, At(index).Generation}; }

void LinkTo(Slot& slot, Node* node) {
  slot.Link = NodeRef(node);
  slot.Flags |= HasLink;
}

// A null or destroyed target makes a tween that is already dead: a stale handle, harmless to use.
TweenId DeadTween(const char* what) {
  Log::Warning("Tween: {} has no live target; nothing to animate", what);
  return {};
}

bool IsTargetUsable(const Node* node) { return node != nullptr && !node->IsDestroyed(); }

// The step of a sequence inside its quiet window: what Advance and RenderSequence do there, but
// over the running children alone. False when the step must go the full way (then nothing that
// the full way reads was changed: a child moved here is simply not moved again).
bool StepQuietSequence(uint32_t index, float step, SampleRows rows) {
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

// Steps a top-level tween out of the lane by the frame's time.
void StepSlot(uint32_t index, float deltaTime, float unscaledDeltaTime, SampleRows rows) {
  Slot& slot = At(index);
  if (slot.State != SlotState::Alive || (slot.Flags & (Owned | Paused))) return;
  const float step = ((slot.Flags & Unscaled) ? unscaledDeltaTime : deltaTime) * slot.TimeScale;
  if (slot.Kind == TweenKind::Sequence && StepQuietSequence(index, step, rows)) return;
  // Most steps stay inside the current loop of a started tween, or pass into a further loop
  // without finishing: no callback runs for those, so they are played straight here. A node
  // switched off by Destroy is still in memory until the end of the frame, so writing it is
  // harmless; only the weak check (freed or not) is needed while no callback runs.
  if ((slot.Flags & (Started | HasUpdate)) == Started && slot.DelayLeft <= 0 && slot.Kind != TweenKind::Sequence &&
      ((slot.Flags & HasLink) == 0 || slot.Link.IsAlive())) {
    const float position = slot.Position + step;
    const float local = position - slot.LoopStart;
    if (local >= 0 && local < slot.Duration) {
      slot.Position = position;
      WriteFast(slot, index, slot.LoopIndex, std::min(local * slot.InvDuration, 1.0f), rows);
      return;
    }
    if (slot.Duration > 0 && position < TotalDuration(slot) && !IsTargetGone(slot)) {
      // Into a further loop: what Advance would do, minus the callbacks that cannot run here.
      slot.Position = position;
      int loop = 0;
      float t = 1.0f;
      LocateLoop(slot, position, loop, t);
      WriteFast(slot, index, loop, t, rows);
      WrapEndlessClock(slot);
      return;
    }
  }
  if (IsTargetGone(slot)) {
    KillSlot(index);
    return;
  }
  Advance(index, step);
}
}  // namespace

// ---- Public ----

void TweenManager::Install(App& app) {
  Reset();
  Pool& pool = P();
  const uint64_t generation = ++pool.InstallGeneration;
  app.AddHook(FrameStage::Tweens, [generation] {
    if (P().InstallGeneration != generation) return;
    Step(Time::DeltaTime(), Time::UnscaledDeltaTime());
  });
}

void TweenManager::Step(float deltaTime, float unscaledDeltaTime) {
  Pool& pool = P();
  if (pool.Busy > 0) {
    Log::Error("TweenManager: Step called from inside a tween callback; ignored");
    return;
  }
  if (!std::isfinite(deltaTime) || deltaTime < 0) deltaTime = 0;
  if (!std::isfinite(unscaledDeltaTime) || unscaledDeltaTime < 0) unscaledDeltaTime = 0;
  {
    BusyScope busy;
    const SampleRows rows = Rows();
    const size_t count = pool.Active.size();  // tweens made during the step start next step
    // Lane steps run no callback, so no node comes or goes during them: the node table is read
    // again only after a step out of the lane. Nodes are looked at only when one went since they
    // were last seen, or goes during this step.
    const node_detail::NodeSlotTable& table = node_detail::SlotTable();
    const uint64_t releases = table.Releases;
    bool checkNodes = releases != pool.CheckedReleases;
    const node_detail::NodeSlot* nodes = table.Slots.data();
    size_t i = 0;
    while (i < count) {
      // A run of lane steps, with the array at hand: nothing in them can add tweens or nodes.
      ActiveEntry* entry = pool.Active.data() + i;
      const ActiveEntry* end = pool.Active.data() + count;
      if (checkNodes) {
        while (entry != end && (entry->Bits & InLane) &&
               StepLane<true>(*entry, deltaTime, unscaledDeltaTime, rows, nodes)) {
          ++entry;
        }
      } else {
        while (entry != end && (entry->Bits & InLane) &&
               StepLane<false>(*entry, deltaTime, unscaledDeltaTime, rows, nodes)) {
          ++entry;
        }
      }
      i = static_cast<size_t>(entry - pool.Active.data());
      if (i == count) break;
      // A step out of the lane; callbacks on the way may add tweens (and grow the array) or nodes.
      if (entry->Bits & InLane) TakeOutOfLane(entry->Index);
      StepSlot(pool.Active[i].Index, deltaTime, unscaledDeltaTime, rows);
      PutInLane(i);
      nodes = table.Slots.data();
      checkNodes = checkNodes || table.Releases != releases;
      ++i;
    }
    // Every lane node was seen alive at this count, unless one went on the way.
    if (table.Releases == releases) pool.CheckedReleases = releases;
  }
}

void TweenManager::Reserve(size_t tweens, size_t sequences) {
  EnsureInitialised();
  GrowSlots(tweens);
  GrowSequences(sequences);
}

size_t TweenManager::TweenCapacity() {
  EnsureInitialised();
  return P().Blocks.size() * BlockSize;
}

size_t TweenManager::SequenceCapacity() {
  EnsureInitialised();
  return P().Sequences.size();
}

size_t TweenManager::ActiveCount() { return P().AliveCount; }

int TweenManager::Kill(const Node* node, bool complete) {
  Pool& pool = P();
  if (node == nullptr) return 0;
  int killed = 0;
  BusyScope busy;
  const size_t capacity = pool.Blocks.size() * BlockSize;
  for (uint32_t index = 0; index < capacity; ++index) {
    Slot& slot = At(index);
    if (slot.State != SlotState::Alive || (slot.Flags & HasLink) == 0 || slot.Link.Get() != node) continue;
    ++killed;
    if (complete && (slot.Flags & Owned) == 0) {
      const uint32_t generation = slot.Generation;
      CompleteSlot(index);
      if (IsLive(index, generation)) KillSlot(index);
    } else {
      KillSlot(index);
    }
  }
  return killed;
}

int TweenManager::KillAll(bool complete) {
  Pool& pool = P();
  int killed = 0;
  BusyScope busy;
  // Index loop over a snapshot length: callbacks may start new tweens, which survive.
  const size_t count = pool.Active.size();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t index = pool.Active[i].Index;
    Slot& slot = At(index);
    if (slot.State != SlotState::Alive || (slot.Flags & Owned)) continue;
    ++killed;
    const uint32_t generation = slot.Generation;
    if (complete) CompleteSlot(index);
    if (IsLive(index, generation)) KillSlot(index);
  }
  return killed;
}

void TweenManager::Reset() {
  Pool& pool = P();
  if (pool.Busy > 0) {
    Log::Error("TweenManager: Reset called from inside a tween callback; ignored");
    return;
  }
  if (pool.Blocks.empty()) return;
  const size_t capacity = pool.Blocks.size() * BlockSize;
  for (uint32_t index = 0; index < capacity; ++index) {
    Slot& slot = At(index);
    if (slot.State == SlotState::Free) continue;
    if (slot.State == SlotState::Alive) ++slot.Generation;
    slot.State = SlotState::Dead;
  }
  pool.FreeSlots.clear();
  pool.Pending.clear();
  pool.Active.clear();
  pool.FreeSequences.clear();
  pool.FreePaths.clear();
  for (uint32_t i = 0; i < pool.Sequences.size(); ++i) {
    pool.Sequences[i].Entries.clear();
    pool.Sequences[i].Callbacks.clear();
    pool.Sequences[i].QuietValid = false;
    pool.FreeSequences.push_back(i);
  }
  for (uint32_t i = 0; i < pool.Paths.size(); ++i) pool.FreePaths.push_back(i);
  for (uint32_t index = static_cast<uint32_t>(capacity); index-- > 0;) {
    Slot& slot = At(index);
    const uint32_t generation = slot.Generation;
    Callbacks& cold = ColdAt(index);
    cold = Callbacks();
    slot = Slot();
    slot.Generation = generation;
    pool.FreeSlots.push_back(index);
  }
  pool.AliveCount = 0;
}

void TweenManager::SetRandomSeed(uint32_t seed) { P().RandomState = seed == 0 ? 0x9E3779B9u : seed; }

// ---- Creation ----

TweenId TweenManager::CreateEmpty(float duration) { return IdOf(NewSlot(TweenKind::Empty, duration)); }

TweenId TweenManager::CreateNode(TweenKind kind, Node* node, Vector3 to, float duration, uint8_t axisMask) {
  if (!IsTargetUsable(node)) return DeadTween("a node tween");
  const uint32_t index = NewSlot(kind, duration);
  Slot& slot = At(index);
  slot.Target = node;
  slot.To = FromVector(to);
  slot.AxisMask = axisMask == 0 ? 7 : axisMask;
  LinkTo(slot, node);
  return IdOf(index);
}

TweenId TweenManager::CreateGraphic(TweenKind kind, Graphic* graphic, Color to, float duration) {
  if (graphic == nullptr || !IsTargetUsable(&graphic->GetNode())) return DeadTween("a graphic tween");
  const uint32_t index = NewSlot(kind, duration);
  Slot& slot = At(index);
  slot.Target = graphic;
  slot.To = FromColor(to);
  LinkTo(slot, &graphic->GetNode());
  return IdOf(index);
}

TweenId TweenManager::CreateFloatPointer(float* value, float to, float duration) {
  if (value == nullptr) return DeadTween("a number tween");
  const uint32_t index = NewSlot(TweenKind::FloatPointer, duration);
  At(index).Target = value;
  At(index).To = {to, 0, 0, 0};
  return IdOf(index);
}

TweenId TweenManager::CreateFloatAccessor(TweenFunction<float()> getter, TweenFunction<void(float)> setter, float to,
                                          float duration) {
  if (!getter || !setter) return DeadTween("a number tween");
  const uint32_t index = NewSlot(TweenKind::FloatAccessor, duration);
  At(index).To = {to, 0, 0, 0};
  ColdAt(index).Getter = std::move(getter);
  ColdAt(index).Setter = std::move(setter);
  return IdOf(index);
}

TweenId TweenManager::CreateNumber(float from, float to, float duration, TweenFunction<void(float)> onValue) {
  if (!onValue) return DeadTween("a number tween");
  const uint32_t index = NewSlot(TweenKind::NumberCallback, duration);
  At(index).From = {from, 0, 0, 0};
  At(index).To = {to, 0, 0, 0};
  At(index).Flags |= HasFrom;
  ColdAt(index).Setter = std::move(onValue);
  return IdOf(index);
}

TweenId TweenManager::CreatePath(Node* node, std::span<const Vector3> points, float duration, int resolution,
                                 PathSpace space) {
  if (!IsTargetUsable(node)) return DeadTween("a path tween");
  if (points.empty()) {
    Log::Warning("Tween: a path needs at least one point");
    return {};
  }
  Pool& pool = P();
  EnsureInitialised();
  if (pool.FreePaths.empty()) GrowPaths(pool.Paths.size() + 8);
  const uint32_t index = NewSlot(TweenKind::Path, duration);
  Slot& slot = At(index);
  slot.Target = node;
  slot.Aux = pool.FreePaths.back();
  pool.FreePaths.pop_back();
  ColdAt(index).Vibrato = std::clamp(resolution, 1, 100);
  if (space == PathSpace::Local) slot.Flags |= PathLocal;
  pool.Paths[slot.Aux].Points.assign(points.begin(), points.end());
  LinkTo(slot, node);
  return IdOf(index);
}

TweenId TweenManager::CreatePunch(TweenKind kind, Node* node, Vector3 strength, float duration, int vibrato,
                                  float elasticity) {
  if (!IsTargetUsable(node)) return DeadTween("a punch tween");
  const uint32_t index = NewSlot(kind, duration);
  Slot& slot = At(index);
  slot.Target = node;
  slot.To = FromVector(strength);
  ColdAt(index).Vibrato = std::max(vibrato, 1);
  ColdAt(index).Shape = std::clamp(elasticity, 0.0f, 1.0f);
  LinkTo(slot, node);
  return IdOf(index);
}

TweenId TweenManager::CreateShake(TweenKind kind, Node* node, Vector3 strength, float duration, int vibrato,
                                  float randomness, bool fadeOut) {
  if (!IsTargetUsable(node)) return DeadTween("a shake tween");
  const uint32_t index = NewSlot(kind, duration);
  Slot& slot = At(index);
  slot.Target = node;
  slot.To = FromVector(strength);
  ColdAt(index).Vibrato = std::max(vibrato, 1);
  ColdAt(index).Shape = std::clamp(randomness, 0.0f, 180.0f);
  ColdAt(index).Seed = NextRandom();
  if (fadeOut) slot.Flags |= FadeOut;
  LinkTo(slot, node);
  return IdOf(index);
}

TweenId TweenManager::CreateSequence() {
  EnsureInitialised();
  Pool& pool = P();
  if (pool.FreeSequences.empty()) {
    GrowSequences(pool.Sequences.size() + 16);
    Log::Info("TweenManager: grew to {} sequences", pool.Sequences.size());
  }
  const uint32_t index = NewSlot(TweenKind::Sequence, 0);
  At(index).Aux = pool.FreeSequences.back();
  pool.FreeSequences.pop_back();
  return IdOf(index);
}

// ---- Settings ----

void TweenManager::SetEase(TweenId id, Ease ease, float overshoot) {
  if (Slot* slot = FindOut(id)) {
    slot->EaseType = ease;
    slot->Overshoot = std::isfinite(overshoot) ? overshoot : Easing::DefaultOvershoot;
    slot->Flags = slot->Overshoot != Easing::DefaultOvershoot ? (slot->Flags | CustomOvershoot)
                                                              : (slot->Flags & static_cast<uint16_t>(~CustomOvershoot));
  }
}

void TweenManager::SetDelay(TweenId id, float seconds) {
  Slot* slot = Find(id);
  if (slot == nullptr) return;
  if (slot->Flags & (Started | Owned)) {
    Log::Warning("Tween: SetDelay on a started tween or one inside a sequence is ignored");
    return;
  }
  slot->Delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
  slot->DelayLeft = slot->Delay;
}

void TweenManager::SetLoops(TweenId id, int loops, LoopType type) {
  Slot* slot = FindOut(id);
  if (slot == nullptr) return;
  if (slot->Flags & Owned) {
    Log::Warning("Tween: SetLoops on a tween inside a sequence is ignored; set it before adding");
    return;
  }
  slot->Loops = loops < 0 ? InfiniteLoops : std::max(loops, 1);
  slot->Loop = type;
}

void TweenManager::SetTimeScale(TweenId id, float scale) {
  if (Slot* slot = FindOut(id)) slot->TimeScale = std::isfinite(scale) && scale > 0 ? scale : 0;
}

void TweenManager::SetUnscaledTime(TweenId id, bool unscaled) {
  if (Slot* slot = FindOut(id)) {
    slot->Flags = unscaled ? (slot->Flags | Unscaled) : (slot->Flags & static_cast<uint16_t>(~Unscaled));
  }
}

void TweenManager::SetRelative(TweenId id, bool relative) {
  Slot* slot = Find(id);
  if (slot == nullptr || (slot->Flags & Started)) return;
  slot->Flags = relative ? (slot->Flags | Relative) : (slot->Flags & static_cast<uint16_t>(~Relative));
}

void TweenManager::SetFrom(TweenId id, Color from) {
  Slot* slot = Find(id);
  if (slot == nullptr || (slot->Flags & Started)) return;
  if (slot->Kind == TweenKind::Sequence || slot->Kind == TweenKind::Empty || slot->Kind == TweenKind::Path ||
      slot->Kind >= TweenKind::PunchPosition) {
    Log::Warning("Tween: SetFrom does not apply to this kind of tween");
    return;
  }
  slot->From = slot->Kind == TweenKind::Fade ? Value{0, 0, 0, from.r} : FromColor(from);
  slot->Flags |= HasFrom;
  // Put the target at the start value now, so a delayed tween does not show its end first.
  if (!IsTargetGone(*slot)) ApplyTween(*slot, id.Index, 0);
}

void TweenManager::SetLink(TweenId id, Node* node) {
  Slot* slot = FindOut(id);
  if (slot == nullptr) return;
  if (node == nullptr) {
    Log::Warning("Tween: SetLink with no node is ignored");
    return;
  }
  if (slot->Target != nullptr && slot->Kind != TweenKind::FloatPointer) {
    // Its own target must stay the one whose life is watched.
    Log::Warning("Tween: SetLink on a tween with a node or graphic target is ignored; it dies with its target");
    return;
  }
  LinkTo(*slot, node);
}

void TweenManager::SetOnStart(TweenId id, TweenFunction<void()> callback) {
  if (Find(id)) ColdAt(id.Index).OnStart = std::move(callback);
}
void TweenManager::SetOnUpdate(TweenId id, TweenFunction<void()> callback) {
  Slot* slot = FindOut(id);
  if (slot == nullptr) return;
  slot->Flags = callback ? (slot->Flags | HasUpdate) : (slot->Flags & static_cast<uint16_t>(~HasUpdate));
  ColdAt(id.Index).OnUpdate = std::move(callback);
}
void TweenManager::SetOnComplete(TweenId id, TweenFunction<void()> callback) {
  if (Find(id)) ColdAt(id.Index).OnComplete = std::move(callback);
}
void TweenManager::SetOnKill(TweenId id, TweenFunction<void()> callback) {
  if (Find(id)) ColdAt(id.Index).OnKill = std::move(callback);
}

// ---- Control ----

void TweenManager::Kill(TweenId id, bool complete) {
  Slot* slot = Find(id);
  if (slot == nullptr) return;
  BusyScope busy;
  if (complete && (slot->Flags & Owned) == 0) CompleteSlot(id.Index);
  if (IsLive(id.Index, id.Generation)) KillSlot(id.Index);
}

void TweenManager::Complete(TweenId id) {
  Slot* slot = Find(id);
  if (slot == nullptr) return;
  if (slot->Flags & Owned) {
    Log::Warning("Tween: Complete on a tween inside a sequence is ignored; complete the sequence");
    return;
  }
  CompleteSlot(id.Index);
}

void TweenManager::SetPaused(TweenId id, bool paused) {
  if (Slot* slot = FindOut(id)) {
    slot->Flags = paused ? (slot->Flags | Paused) : (slot->Flags & static_cast<uint16_t>(~Paused));
  }
}

void TweenManager::Goto(TweenId id, float time, bool andPlay) {
  Slot* slot = FindOut(id);
  if (slot == nullptr) return;
  if (slot->Flags & Owned) {
    Log::Warning("Tween: Goto on a tween inside a sequence is ignored");
    return;
  }
  BusyScope busy;
  const float total = TotalDuration(*slot);
  time = std::isfinite(time) ? std::clamp(time, 0.0f, total) : 0.0f;
  slot->DelayLeft = 0;
  slot->Flags = andPlay ? (slot->Flags & static_cast<uint16_t>(~Paused)) : (slot->Flags | Paused);
  if ((slot->Flags & Started) == 0 && !StartSlot(id.Index)) return;
  Slot& live = At(id.Index);
  if (live.Kind == TweenKind::Sequence && time < live.Position) {
    // Back in a sequence: rewind it and play forwards to the time again.
    RewindSequence(P().Sequences[live.Aux]);
    for (SequenceEntry& entry : P().Sequences[live.Aux].Entries) entry.LastLocal = entry.IsCallback ? -1 : 0;
    live.Position = 0;
    if (!IsLive(id.Index, id.Generation)) return;
  }
  if (!Render(id.Index, time) || !IsLive(id.Index, id.Generation)) return;
  if (!FireUpdate(id.Index)) return;
  if (time >= total) FinishSlot(id.Index);
}

bool TweenManager::IsActive(TweenId id) { return Find(id) != nullptr; }

bool TweenManager::IsPlaying(TweenId id) {
  const Slot* slot = Find(id);
  return slot != nullptr && (slot->Flags & Paused) == 0;
}

bool TweenManager::IsPaused(TweenId id) {
  const Slot* slot = Find(id);
  return slot != nullptr && (slot->Flags & Paused) != 0;
}

float TweenManager::Duration(TweenId id, bool includeLoops) {
  const Slot* slot = Find(id);
  if (slot == nullptr) return 0;
  return includeLoops ? TotalDuration(*slot) : slot->Duration;
}

float TweenManager::Elapsed(TweenId id) {
  const Slot* slot = FindWithClock(id);
  return slot == nullptr ? 0 : slot->Position;
}

int TweenManager::CompletedLoops(TweenId id) {
  const Slot* slot = FindWithClock(id);
  if (slot == nullptr || slot->Duration <= 0) return 0;
  const int loops = static_cast<int>(std::floor(slot->Position / slot->Duration));
  return slot->Loops < 0 ? loops : std::min(loops, slot->Loops);
}

// ---- Sequence building ----

namespace {
SequenceRecord* OpenSequence(TweenId id) {
  Slot* slot = Find(id);
  if (slot == nullptr || slot->Kind != TweenKind::Sequence) return nullptr;
  if (slot->Flags & Started) {
    Log::Warning("Sequence: cannot change a sequence that has started");
    return nullptr;
  }
  return &P().Sequences[slot->Aux];
}

void GrowDuration(TweenId id, float end) {
  Slot& slot = At(id.Index);
  slot.Duration = std::max(slot.Duration, end);
}
}  // namespace

void TweenManager::SequenceInsert(TweenId sequence, float time, TweenId tween) {
  SequenceRecord* record = OpenSequence(sequence);
  if (record == nullptr) return;
  Slot* child = Find(tween);
  if (child == nullptr) {
    Log::Warning("Sequence: the tween to add is not active");
    return;
  }
  if (tween == sequence || (child->Flags & (Owned | Started))) {
    Log::Warning("Sequence: a tween that started or sits in a sequence cannot be added");
    return;
  }
  if (child->Loops < 0) {
    Log::Warning("Sequence: endless loops inside a sequence are played once");
    child->Loops = 1;
  }
  time = std::isfinite(time) && time > 0 ? time : 0;
  child->Flags |= Owned;
  P().ActiveDirty = true;
  child->DelayLeft = 0;
  SequenceEntry& entry = record->Entries.emplace_back();
  entry.Time = time;
  entry.Index = tween.Index;
  entry.Generation = tween.Generation;
  record->LastInsertTime = time;
  GrowDuration(sequence, time + child->Delay + TotalDuration(*child));
}

void TweenManager::SequenceAppend(TweenId sequence, TweenId tween) {
  if (Slot* slot = Find(sequence)) SequenceInsert(sequence, slot->Duration, tween);
}

void TweenManager::SequenceJoin(TweenId sequence, TweenId tween) {
  if (SequenceRecord* record = OpenSequence(sequence)) SequenceInsert(sequence, record->LastInsertTime, tween);
}

void TweenManager::SequenceAppendInterval(TweenId sequence, float seconds) {
  if (OpenSequence(sequence) == nullptr) return;
  if (std::isfinite(seconds) && seconds > 0) At(sequence.Index).Duration += seconds;
}

void TweenManager::SequenceInsertCallback(TweenId sequence, float time, TweenFunction<void()> callback,
                                          bool prepend) {
  SequenceRecord* record = OpenSequence(sequence);
  if (record == nullptr || !callback) return;
  time = std::isfinite(time) && time > 0 ? time : 0;
  SequenceEntry entry;
  entry.Time = time;
  entry.IsCallback = true;
  entry.Index = static_cast<uint32_t>(record->Callbacks.size());
  record->Callbacks.push_back(std::move(callback));
  if (prepend) {
    record->Entries.insert(record->Entries.begin(), std::move(entry));
  } else {
    record->Entries.push_back(std::move(entry));
  }
  GrowDuration(sequence, time);
}

void TweenManager::SequenceAppendCallback(TweenId sequence, TweenFunction<void()> callback) {
  if (Slot* slot = Find(sequence)) SequenceInsertCallback(sequence, slot->Duration, std::move(callback), false);
}
