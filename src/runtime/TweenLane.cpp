// The frame's step: the dense lane of top-level tweens that need only their clock and a direct
// write, the step of a tween out of the lane on its slot, and Install and Step, which run them.
#include "runtime/App.h"
#include "runtime/Graphic.h"
#include "runtime/Log.h"
#include "runtime/Time.h"
#include "runtime/TweenManagerInternal.h"

namespace tween_detail {
namespace {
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
}  // namespace tween_detail

using namespace tween_detail;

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
  // Kills since the last step left entries behind; the step is the one walk over all of them.
  CompactActive();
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
  CompactActive();
}
