// Playing one tween: reading its target's start value, writing the target for a time, starting,
// advancing, finishing and completing it. The sequence step and the frame's step call these for
// anything the short ways do not cover.
#include "runtime/Graphic.h"
#include "runtime/TweenManagerInternal.h"

namespace tween_detail {
// Turns a position in time into a value on the target and runs the tween's callbacks around it.
// StartSlot settles the start values before the first write; after that a position becomes a loop
// and an eased value, which WriteEased blends and WriteVector hands to the node. Advance and
// CompleteSlot share one order: start, Render, FireUpdate, FinishSlot. Since a callback may kill
// the tween, its generation is noted beforehand and checked again through IsLive.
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

namespace {
// Mask 7 has all three axis bits set and takes v whole. With another mask the node's value is read
// afresh at this write and goes into Masked beside v.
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
}  // namespace

// Writes the target for the eased value e of loop `loop`.
void WriteEased(Slot& slot, uint32_t index, int loop, float e) {
  // Incremental loops shift the result by one whole From-to-To distance per finished loop. With
  // From 2, To 5, loop 2 and e 0.5 the value is 2 + 3 * 2.5 = 9.5; other loop types add 0.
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
      // Each loop shifts by the way from the first sample to the last, so a path that ends where
      // it began stays in place. An empty vector has no front or back to read.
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

namespace {
// Writes the target at time t (0..1) of loop `loop`.
void WriteAt(Slot& slot, uint32_t index, int loop, float t) { WriteFast(slot, index, loop, t, Rows()); }
}  // namespace

// Puts the target where the tween is at `position` (time since its start, loops included).
void ApplyTween(Slot& slot, uint32_t index, float position) {
  int loop = 0;
  float t = 1.0f;
  LocateLoop(slot, position, loop, t);
  WriteAt(slot, index, loop, t);
}


// Takes the start values and runs OnStart. False when the tween died in its OnStart.
bool StartSlot(uint32_t index) {
  Slot& slot = At(index);
  const uint32_t generation = slot.Generation;
  // Set before any callback runs: an OnStart that completes its own tween comes back through
  // CompleteSlot, finds the flag and does not start it a second time.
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
      // PassSequence goes through entries by index. The strict comparison leaves equal times in
      // list order, so a callback inserted with prepend stays ahead of entries added before it for
      // the same time.
      for (size_t i = 1; i < entries.size(); ++i) {
        for (size_t j = i; j > 0 && entries[j].Time < entries[j - 1].Time; --j) std::swap(entries[j], entries[j - 1]);
      }
      break;
    }
    case TweenKind::Path: {
      PathRecord& path = P().Paths[slot.Aux];
      // The path leaves from where the target stands at the start, not at creation, and HasFrom
      // plays no part. A Vibrato below 1 is passed as 1.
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
      // Turns To from an offset into an end value: From.x 3 and To.x 2 give 5. A second run would
      // add the offset again; Started prevents that, and RewindSequence leaves the flag set.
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

// Answers whether the tween is still alive, not whether a callback ran. Testing HasUpdate first
// spares tweens without an OnUpdate the fetch of their cold data.
bool FireUpdate(uint32_t index) {
  if ((At(index).Flags & HasUpdate) == 0) return true;
  Callbacks& cold = ColdAt(index);
  if (!cold.OnUpdate) return true;
  const uint32_t generation = At(index).Generation;
  BusyScope busy;
  cold.OnUpdate();
  return IsLive(index, generation);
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
    // A step that outlasts the delay plays its rest at once: 0.5 against 0.3 left goes on with
    // 0.2. A step equal to the delay starts the tween in this call.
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
  // With total 2, position 1.9 and step 0.3 the sum is 2.2: the tween is drawn at 2 and about 0.2
  // is handed back.
  if (finishing) {
    leftover = position - total;
    position = total;
  }
  // Render comes before OnUpdate and OnComplete, so both find the target already written. A tween
  // that dies in Render or OnUpdate hands back 0, even if time was left over.
  if (!Render(index, position) || !IsLive(index, generation)) return 0;
  if (!FireUpdate(index)) return 0;
  if (finishing) {
    FinishSlot(index);
  } else {
    WrapEndlessClock(live);
  }
  return leftover;
}

// Jumps to the end and drops the rest of the delay, yet still runs OnStart if due, OnUpdate and
// OnComplete. The early returns do not kill by themselves, so Kill and KillAll test IsLive
// afterwards and call KillSlot.
void CompleteSlot(uint32_t index) {
  TakeOutOfLane(index);
  Slot& slot = At(index);
  const uint32_t generation = slot.Generation;
  BusyScope busy;
  slot.DelayLeft = 0;
  if ((slot.Flags & Started) == 0 && !StartSlot(index)) return;
  Slot& live = At(index);
  // The loop count is made finite before TotalDuration is asked for the end. Position 2.5 with
  // Duration 1 gives floor(2.5) + 1 = 3 loops; a position of exactly 2 also gives 3.
  if (live.Loops < 0) {
    // An endless tween completes at the end of the loop it is in.
    live.Loops = live.Duration > 0 ? static_cast<int32_t>(std::floor(live.Position / live.Duration)) + 1 : 1;
  }
  const float end = TotalDuration(live);
  if (!Render(index, end) || !IsLive(index, generation)) return;
  if (!FireUpdate(index)) return;
  FinishSlot(index);
}
}  // namespace tween_detail
