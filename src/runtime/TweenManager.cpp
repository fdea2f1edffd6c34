// The public face of the tween library: creating the plain kinds of tween, their settings,
// control and questions. The rest lives in the files TweenManager.h lists.
#include "runtime/TweenManager.h"

#include "runtime/Graphic.h"
#include "runtime/Log.h"
#include "runtime/TweenManagerInternal.h"

using namespace tween_detail;

// ---- Creation ----

TweenId TweenManager::CreateEmpty(float duration) { return IdOf(NewSlot(TweenKind::Empty, duration)); }

// The Slot reference stays good after the pool grows, because slots sit in fixed blocks that never
// move.
TweenId TweenManager::CreateNode(TweenKind kind, Node* node, Vector3 to, float duration, uint8_t axisMask) {
  if (!IsTargetUsable(node)) return DeadTween("a node tween");
  const uint32_t index = NewSlot(kind, duration);
  Slot& slot = At(index);
  slot.Target = node;
  slot.To = FromVector(to);
  // Bits 1, 2 and 4 stand for x, y and z, so a mask of 0 becomes 7, all axes; a mask of 5 would
  // write x and z and keep the node's own y.
  slot.AxisMask = axisMask == 0 ? 7 : axisMask;
  LinkTo(index, node);
  return IdOf(index);
}

TweenId TweenManager::CreateGraphic(TweenKind kind, Graphic* graphic, Color to, float duration) {
  if (graphic == nullptr || !IsTargetUsable(&graphic->GetNode())) return DeadTween("a graphic tween");
  const uint32_t index = NewSlot(kind, duration);
  Slot& slot = At(index);
  slot.Target = graphic;
  slot.To = FromColor(to);
  // Target holds the graphic itself, so its node is what gets linked: IsTargetGone looks only at
  // the link, never at Target.
  LinkTo(index, &graphic->GetNode());
  return IdOf(index);
}

TweenId TweenManager::CreateFloatPointer(float* value, float to, float duration) {
  if (value == nullptr) return DeadTween("a number tween");
  const uint32_t index = NewSlot(TweenKind::FloatPointer, duration);
  // A bare address has no life to watch. The float must outlive the tween, unless SetLink ties the
  // tween to a node that goes first.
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
  // There is no target to read a start value from, so the given one is marked as already set.
  At(index).Flags |= HasFrom;
  ColdAt(index).Setter = std::move(onValue);
  return IdOf(index);
}

// ---- Settings ----

void TweenManager::SetEase(TweenId id, Ease ease, float overshoot) {
  // FindOut, not Find: a tween in the lane is stepped from a copy of its curve, so a change to the
  // slot alone would go unseen.
  if (Slot* slot = FindOut(id)) {
    slot->EaseType = ease;
    slot->Overshoot = std::isfinite(overshoot) ? overshoot : Easing::DefaultOvershoot;
    // The flag is set only for an overshoot that differs from the default, because EaseFast leaves
    // the sampled table for the slower formula whenever it sees it.
    slot->Flags = slot->Overshoot != Easing::DefaultOvershoot ? (slot->Flags | CustomOvershoot)
                                                              : (slot->Flags & static_cast<uint16_t>(~CustomOvershoot));
  }
}

void TweenManager::SetDelay(TweenId id, float seconds) {
  Slot* slot = Find(id);
  if (slot == nullptr) return;
  // Plain Find is enough above: only started tweens enter the lane, and those are turned away here
  // before anything is written.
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
  // Any negative count means endless, and 0 is raised to 1 so that TotalDuration never multiplies
  // by zero loops.
  slot->Loops = loops < 0 ? InfiniteLoops : std::max(loops, 1);
  slot->Loop = type;
}

void TweenManager::SetTimeScale(TweenId id, float scale) {
  // Negative and non-finite scales become 0, so time never runs backwards. Paused is left alone,
  // so IsPlaying still says true at scale 0.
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
  // The last test leans on the order of TweenKind: everything from PunchPosition on is a punch or
  // a shake. A new kind added after them is refused here too.
  if (slot->Kind == TweenKind::Sequence || slot->Kind == TweenKind::Empty || slot->Kind == TweenKind::Path ||
      slot->Kind >= TweenKind::PunchPosition) {
    Log::Warning("Tween: SetFrom does not apply to this kind of tween");
    return;
  }
  // Alpha lives in w, but a fade's single number arrives in r: a start of 0.25 becomes {0, 0, 0,
  // 0.25}.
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
  // A float pointer passes although it has a Target, since that address belongs to no node. Tweens
  // without a Target pass as well.
  if (slot->Target != nullptr && slot->Kind != TweenKind::FloatPointer) {
    // Its own target must stay the one whose life is watched.
    Log::Warning("Tween: SetLink on a tween with a node or graphic target is ignored; it dies with its target");
    return;
  }
  LinkTo(id.Index, node);
}

void TweenManager::SetOnStart(TweenId id, TweenFunction<void()> callback) {
  if (Find(id)) ColdAt(id.Index).OnStart = std::move(callback);
}
void TweenManager::SetOnUpdate(TweenId id, TweenFunction<void()> callback) {
  Slot* slot = FindOut(id);
  if (slot == nullptr) return;
  // The flag must be worked out before the move below, which may leave the callback empty. An
  // empty callback clears it, and the tween may then use the lane again.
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
  // Holds back the release of killed slots, so this index cannot be reused while completing runs
  // callbacks.
  BusyScope busy;
  // Completing may itself end the tween, hence the second look by generation before killing. A
  // sequence's child is killed without being completed.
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

// Jumps to a time counted over all loops, skipping any delay left. With a duration of 2 and 3
// loops, a time of 9 is clamped to 6 and finishes the tween.
void TweenManager::Goto(TweenId id, float time, bool andPlay) {
  Slot* slot = FindOut(id);
  if (slot == nullptr) return;
  if (slot->Flags & Owned) {
    Log::Warning("Tween: Goto on a tween inside a sequence is ignored");
    return;
  }
  BusyScope busy;
  const float total = TotalDuration(*slot);
  // An endless tween has an infinite total, so any finite time from 0 up is kept and the finish at
  // the end is never reached.
  time = std::isfinite(time) ? std::clamp(time, 0.0f, total) : 0.0f;
  slot->DelayLeft = 0;
  slot->Flags = andPlay ? (slot->Flags & static_cast<uint16_t>(~Paused)) : (slot->Flags | Paused);
  // Start values must be taken before anything can be rendered from them.
  if ((slot->Flags & Started) == 0 && !StartSlot(id.Index)) return;
  Slot& live = At(id.Index);
  // A plain tween's value follows from its position alone, but a sequence also remembers what it
  // has passed. Going from 5 back to 2 therefore rewinds, sets Position to 0 and lets Render play
  // from 0 to 2.
  if (live.Kind == TweenKind::Sequence && time < live.Position) {
    // Back in a sequence: rewind it and play forwards to the time again.
    RewindSequence(P().Sequences[live.Aux]);
    for (SequenceEntry& entry : P().Sequences[live.Aux].Entries) entry.LastLocal = entry.IsCallback ? -1 : 0;
    live.Position = 0;
    if (!IsLive(id.Index, id.Generation)) return;
  }
  // Render reports a death only for sequences, so IsLive also catches a plain tween killed from
  // its own setter.
  if (!Render(id.Index, time) || !IsLive(id.Index, id.Generation)) return;
  if (!FireUpdate(id.Index)) return;
  if (time >= total) FinishSlot(id.Index);
}

bool TweenManager::IsActive(TweenId id) { return Find(id) != nullptr; }

bool TweenManager::IsPlaying(TweenId id) {
  const Slot* slot = Find(id);
  // A dead tween is neither playing nor paused; one still waiting out its delay counts as playing.
  return slot != nullptr && (slot->Flags & Paused) == 0;
}

bool TweenManager::IsPaused(TweenId id) {
  const Slot* slot = Find(id);
  return slot != nullptr && (slot->Flags & Paused) != 0;
}

float TweenManager::Duration(TweenId id, bool includeLoops) {
  const Slot* slot = Find(id);
  if (slot == nullptr) return 0;
  // The delay is not included, and endless tweens give infinity.
  return includeLoops ? TotalDuration(*slot) : slot->Duration;
}

float TweenManager::Elapsed(TweenId id) {
  // The lane holds the live clock, so it is copied to the slot first; the tween stays in the lane.
  // Endless restart and yoyo clocks wrap after 64 loop pairs: with a duration of 1, a position of
  // 129 becomes 1.
  const Slot* slot = FindWithClock(id);
  return slot == nullptr ? 0 : slot->Position;
}

int TweenManager::CompletedLoops(TweenId id) {
  const Slot* slot = FindWithClock(id);
  if (slot == nullptr || slot->Duration <= 0) return 0;
  const int loops = static_cast<int>(std::floor(slot->Position / slot->Duration));
  // A position of 5 with a duration of 2 gives 2 loops. The cap keeps a position past the end from
  // counting extra ones, while an endless count drops back when the clock wraps.
  return slot->Loops < 0 ? loops : std::min(loops, slot->Loops);
}
