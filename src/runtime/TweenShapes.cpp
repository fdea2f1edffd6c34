// The shaped tweens: paths (a Catmull-Rom curve walked at even speed), punches and shakes, with
// the randomness shakes draw from.
#include "runtime/Log.h"
#include "runtime/TweenManagerInternal.h"

namespace tween_detail {
// One step of a xorshift generator over the pool's shared state, so each draw changes what later
// callers get. The state must not be zero: every shift and xor of zero gives zero again, and the
// sequence would stay stuck there.
uint32_t NextRandom() {
  uint32_t& x = P().RandomState;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return x;
}

namespace {
// A repeatable value in 0..1 for (seed, i).
float Hash01(uint32_t seed, uint32_t i) {
  uint32_t h = seed ^ (i * 0x9E3779B1u);
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  // Keeps the top 24 bits, which a float holds exactly, so the largest result is 16777215/16777216
  // and 1 is never reached.
  return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

// The curve between p1 and p2: t = 0 gives exactly p1 and t = 1 gives p2, while p0 and p3 only
// bend it. Neighbouring spans therefore meet at their shared waypoint.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
         0.5f;
}
}  // namespace

// Treats e as a share of the path's length, not of its samples, which is what keeps the speed
// even. With Lengths 0, 2, 6 and e = 0.5, wanted is 3, the entry above it is 6, and f = (3 - 2) /
// 4 = 0.25 between the last two samples.
Vector3 PathPoint(const PathRecord& path, float e) {
  const auto& samples = path.Samples;
  const auto& lengths = path.Lengths;
  if (samples.empty()) return {};
  // A total length of zero means all samples coincide, so any of them will do.
  if (samples.size() == 1 || lengths.back() <= 0) return samples.back();
  const float wanted = std::clamp(e, 0.0f, 1.0f) * lengths.back();
  // The first length strictly greater than wanted, which steps over repeated points of zero
  // length. At e = 1 there is none, and the last sample is returned.
  const auto upper = std::upper_bound(lengths.begin(), lengths.end(), wanted);
  if (upper == lengths.end()) return samples.back();
  const size_t i = static_cast<size_t>(upper - lengths.begin());  // >= 1 since lengths[0] == 0
  const float span = lengths[i] - lengths[i - 1];
  const float f = span > 0 ? (wanted - lengths[i - 1]) / span : 1.0f;
  return Lerp(samples[i - 1], samples[i], f);
}

// Fills Samples and Lengths in step, Lengths[i] being the distance walked from the start to
// Samples[i]. Each waypoint adds `resolution` samples, so 3 waypoints at 10 give 31 with the
// start. The resolution must be at least 1; CreatePath clamps it to 1..100.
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
    // Starts at 1 because t = 0 is the end of the span before, which is already stored.
    for (int r = 1; r <= resolution; ++r) {
      const float t = static_cast<float>(r) / static_cast<float>(resolution);
      const Vector3 p = CatmullRom(point(k - 1), point(k), point(k + 1), point(k + 2), t);
      // Must run before p is pushed, while Samples.back() is still the previous sample.
      path.Lengths.push_back(path.Lengths.back() + (p - path.Samples.back()).Length());
      path.Samples.push_back(p);
    }
  }
}

// Offset of a punch at eased time e: swings that die out linearly, back at the start at e = 1.
Vector3 PunchOffset(const Slot& slot, const Callbacks& shape, float e) {
  // Vibrato counts half swings over the whole tween. With 4, e = 0.125 is the first peak at 0.875
  // of the strength, and e = 0.375 is the first peak the other way, at 0.625 times Shape.
  const float swing = std::sin(Pi * static_cast<float>(std::max(shape.Vibrato, 1)) * e);
  // Shape scales only the backward swings: 0 never passes behind the start, 1 swings equally far
  // both ways.
  const float side = swing < 0 ? swing * std::clamp(shape.Shape, 0.0f, 1.0f) : swing;
  return ToVector(slot.To) * (side * (1.0f - e));
}

// Offset of a shake at eased time e: a zig-zag through random points, zero at both ends.
Vector3 ShakeOffset(const Slot& slot, const Callbacks& shape, float e) {
  // Vibrato is a rate per second here: 10 over 0.25 s gives 2.5, rounded up to 3 steps. Fewer than
  // 2 would leave no point between the two zero ends, and so no movement.
  const int steps = std::max(2, static_cast<int>(std::ceil(static_cast<float>(shape.Vibrato) * slot.Duration)));
  const float f = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(steps);
  const int i = std::min(static_cast<int>(f), steps);
  const float frac = f - static_cast<float>(i);
  const Vector3 strength = ToVector(slot.To);
  // Depends only on the seed, the slot and k, so the same e gives the same offset however often or
  // in whatever order it is asked.
  auto point = [&](int k) -> Vector3 {
    if (k <= 0 || k >= steps) return {};
    const float base = Hash01(shape.Seed, 0) * 2.0f * Pi;
    // Maps the hash to -1..1 and then to at most Shape degrees either way: a hash of 0.75 with
    // Shape 90 turns the point by 45 degrees. Index 0 is taken by the base angle; k starts at 1
    // here.
    const float jitter = (Hash01(shape.Seed, static_cast<uint32_t>(k)) * 2.0f - 1.0f) * shape.Shape * Pi / 180.0f;
    // The added half turn per step throws each point to the opposite side of the last, which makes
    // the zig-zag.
    const float angle = base + static_cast<float>(k) * Pi + jitter;
    // With 4 steps the three inner points shrink to 0.75, 0.5 and 0.25.
    const float size = (slot.Flags & FadeOut) ? 1.0f - static_cast<float>(k) / static_cast<float>(steps) : 1.0f;
    return Vector3(std::cos(angle) * strength.x, std::sin(angle) * strength.y, std::cos(angle) * strength.z) * size;
  };
  return Lerp(point(i), point(i + 1), frac);
}
}  // namespace tween_detail

using namespace tween_detail;

// Zero is swapped for a fixed value because NextRandom could never leave it.
void TweenManager::SetRandomSeed(uint32_t seed) { P().RandomState = seed == 0 ? 0x9E3779B9u : seed; }

// Both refusals come before a slot or path record is taken, so a failed call leaves nothing to
// give back. Only the waypoints are stored here; BuildPath needs a start position as well.
TweenId TweenManager::CreatePath(Node* node, std::span<const Vector3> points, float duration, int resolution,
                                 PathSpace space) {
  if (!IsTargetUsable(node)) return DeadTween("a path tween");
  if (points.empty()) {
    Log::Warning("Tween: a path needs at least one point");
    return {};
  }
  Pool& pool = P();
  EnsureInitialised();
  // The free list has to hold a record before back() is read below.
  if (pool.FreePaths.empty()) GrowPaths(pool.Paths.size() + 8);
  const uint32_t index = NewSlot(TweenKind::Path, duration);
  Slot& slot = At(index);
  slot.Target = node;
  slot.Aux = pool.FreePaths.back();
  pool.FreePaths.pop_back();
  // For a path tween this field carries the samples per span.
  ColdAt(index).Vibrato = std::clamp(resolution, 1, 100);
  if (space == PathSpace::Local) slot.Flags |= PathLocal;
  pool.Paths[slot.Aux].Points.assign(points.begin(), points.end());
  LinkTo(index, node);
  return IdOf(index);
}

// To holds the strength of the swing rather than an end value; PunchOffset scales it and returns
// to zero.
TweenId TweenManager::CreatePunch(TweenKind kind, Node* node, Vector3 strength, float duration, int vibrato,
                                  float elasticity) {
  if (!IsTargetUsable(node)) return DeadTween("a punch tween");
  const uint32_t index = NewSlot(kind, duration);
  Slot& slot = At(index);
  slot.Target = node;
  slot.To = FromVector(strength);
  ColdAt(index).Vibrato = std::max(vibrato, 1);
  ColdAt(index).Shape = std::clamp(elasticity, 0.0f, 1.0f);
  LinkTo(index, node);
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
  // Drawn once per shake, so the same seed and the same order of creation repeat the same shakes.
  ColdAt(index).Seed = NextRandom();
  if (fadeOut) slot.Flags |= FadeOut;
  LinkTo(index, node);
  return IdOf(index);
}
