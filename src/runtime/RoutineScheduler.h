// RoutineScheduler: keeps every running routine with its owner and resumes each one when its wait
// is over. The frame loop calls Step() after the component updates and StepEndOfFrame() after the
// tweens. Components reach it through StartRoutine/StopRoutine; it is not meant for game code.
#pragma once

#include "runtime/Routine.h"

#include <vector>

class Component;

class RoutineScheduler {
 public:
  static RoutineId Start(Component* owner, Routine routine);
  static void Stop(RoutineId id);
  static void StopAll(const Component* owner);
  static bool IsRunning(RoutineId id);
  static size_t RunningCount();

  static void Step();
  static void StepEndOfFrame();
  // Drops every routine (between tests, at shutdown).
  static void Clear();
  static bool IsInEndOfFrameStep() { return _inEndOfFrame; }

 private:
  struct Entry {
    RoutineId Id = 0;
    const Component* Owner = nullptr;
    Routine::Handle Root;
    bool Dead = false;
    // Its code (or its wait's predicate) is on the call stack: a stop only marks it Dead and the
    // frame is destroyed once control is back in the scheduler.
    bool Running = false;
  };
  static void Run(size_t index);
  static void StepPhase(bool endOfFrame);
  static void CompactIfIdle();
  static bool IsWaitOver(const RoutineWait& wait, bool endOfFrame);

  static inline std::vector<Entry> _entries;
  static inline RoutineId _nextId = 1;
  static inline int _busy = 0;
  static inline bool _inEndOfFrame = false;
};
