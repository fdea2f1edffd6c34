#include "runtime/RoutineScheduler.h"

#include "runtime/Log.h"
#include "runtime/Time.h"

#include <algorithm>
#include <exception>

namespace routine_detail {
uint64_t CurrentFrame() { return Time::FrameCount(); }
double CurrentGameTime() { return Time::GameTime(); }
double CurrentRealTime() { return Time::RealTime(); }
bool InEndOfFrameStep() { return RoutineScheduler::IsInEndOfFrameStep(); }
}  // namespace routine_detail

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& error) {
    Log::Error("Routine stopped by an exception: {}", error.what());
  } catch (...) {
    Log::Error("Routine stopped by an unknown exception");
  }
}

namespace {
Routine::Handle Leaf(Routine::Handle root) {
  Routine::Handle leaf = root;
  while (leaf.promise().Child) leaf = leaf.promise().Child;
  return leaf;
}
}  // namespace

RoutineId RoutineScheduler::Start(Component* owner, Routine routine) {
  if (!routine.IsValid()) return 0;
  Entry entry;
  entry.Id = _nextId++;
  entry.Owner = owner;
  entry.Root = routine.Release();
  _entries.push_back(entry);
  // Runs synchronously up to the first wait, as the caller expects.
  Run(_entries.size() - 1);
  CompactIfIdle();
  return entry.Id;
}

void RoutineScheduler::Run(size_t index) {
  Routine::Handle leaf = Leaf(_entries[index].Root);
  leaf.promise().Wait = {};
  _entries[index].Running = true;
  ++_busy;
  leaf.resume();
  --_busy;
  // The vector may have grown while the routine ran; find the entry again by index.
  Entry& entry = _entries[index];
  entry.Running = false;
  if (entry.Root.done() || entry.Dead) {
    entry.Root.destroy();
    entry.Root = {};
    entry.Dead = true;
  }
}

void RoutineScheduler::Stop(RoutineId id) {
  for (Entry& entry : _entries) {
    if (entry.Id != id || entry.Dead) continue;
    entry.Dead = true;
    // A routine on the call stack (stopping itself, or an outer routine stopped by one it
    // started) is destroyed once it has suspended (see Run).
    if (!entry.Running && entry.Root) {
      entry.Root.destroy();
      entry.Root = {};
    }
    break;
  }
  CompactIfIdle();
}

void RoutineScheduler::StopAll(const Component* owner) {
  for (Entry& entry : _entries) {
    if (entry.Owner != owner || entry.Dead) continue;
    entry.Dead = true;
    if (!entry.Running && entry.Root) {
      entry.Root.destroy();
      entry.Root = {};
    }
  }
  CompactIfIdle();
}

bool RoutineScheduler::IsRunning(RoutineId id) {
  return std::any_of(_entries.begin(), _entries.end(),
                     [id](const Entry& entry) { return entry.Id == id && !entry.Dead; });
}

size_t RoutineScheduler::RunningCount() {
  return static_cast<size_t>(
      std::count_if(_entries.begin(), _entries.end(), [](const Entry& entry) { return !entry.Dead; }));
}

bool RoutineScheduler::IsWaitOver(const RoutineWait& wait, bool endOfFrame) {
  const uint64_t frame = Time::FrameCount();
  const bool laterFrame = frame > wait.SinceFrame;
  switch (wait.Kind) {
    case RoutineWaitKind::EndOfFrame:
      return endOfFrame && (laterFrame || !wait.EndOfFrameStep);
    case RoutineWaitKind::None:
    case RoutineWaitKind::NextFrame:
      return !endOfFrame && laterFrame;
    case RoutineWaitKind::GameSeconds:
      return !endOfFrame && laterFrame && Time::GameTime() >= wait.ResumeAt;
    case RoutineWaitKind::RealSeconds:
      return !endOfFrame && laterFrame && Time::RealTime() >= wait.ResumeAt;
    case RoutineWaitKind::Until:
      return !endOfFrame && laterFrame && (!wait.Predicate || wait.Predicate());
  }
  return false;
}

void RoutineScheduler::StepPhase(bool endOfFrame) {
  ++_busy;
  _inEndOfFrame = endOfFrame;
  // Routines started during this pass wait for a later frame, so only the first `count` run.
  const size_t count = _entries.size();
  for (size_t i = 0; i < count; ++i) {
    if (_entries[i].Dead || !_entries[i].Root) continue;
    Routine::Handle leaf = Leaf(_entries[i].Root);
    // A predicate may stop this very routine; it counts as running while it is asked.
    _entries[i].Running = true;
    const bool over = IsWaitOver(leaf.promise().Wait, endOfFrame);
    Entry& entry = _entries[i];
    entry.Running = false;
    if (entry.Dead) {
      entry.Root.destroy();
      entry.Root = {};
      continue;
    }
    if (!over) continue;
    Run(i);
  }
  _inEndOfFrame = false;
  --_busy;
  CompactIfIdle();
}

void RoutineScheduler::Step() { StepPhase(false); }
void RoutineScheduler::StepEndOfFrame() { StepPhase(true); }

void RoutineScheduler::CompactIfIdle() {
  // Entries are addressed by index while any routine runs, so they are only removed when idle.
  if (_busy > 0) return;
  _entries.erase(std::remove_if(_entries.begin(), _entries.end(), [](const Entry& entry) { return entry.Dead; }),
                 _entries.end());
}

void RoutineScheduler::Clear() {
  for (Entry& entry : _entries) {
    if (entry.Root) entry.Root.destroy();
  }
  _entries.clear();
}

