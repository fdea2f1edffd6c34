// Sequences: the step of a sequence's children in time order (full passes that stop at every
// start, end and callback, the short step inside a quiet window, loops and rewinds), and building
// a sequence before it starts.
#include "runtime/Log.h"
#include "runtime/TweenManagerInternal.h"

namespace tween_detail {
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

namespace {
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
    // The child's end summed as the sequence's duration was, so a child that ends with its
    // sequence reaches its end even when time - start rounds a little short of it.
    if (time >= entry.Time + child.Delay + total) local = total;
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
}  // namespace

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
}  // namespace tween_detail

using namespace tween_detail;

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
