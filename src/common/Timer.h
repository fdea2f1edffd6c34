// Timer: delayed calls. Schedule runs a task once after a delay of game time, as a routine of the
// owner component, so the task dies with the owner (switched off, destroyed, or StopSchedule).
// Never runs the task inside Schedule: a delay of 0 waits for a later frame. An owner that is not
// active in the scene gets nothing scheduled and the task is dropped silently. Main thread only.
#pragma once

#include "runtime/Routine.h"

#include <functional>

class Component;

class Timer {
 public:
  using Task = std::function<void()>;

  // Runs `task` once, `delaySeconds` of game time from now (negative or NaN counts as 0), on a
  // later frame. Returns the routine's id, or 0 when the owner is missing or not active.
  static RoutineId Schedule(Component* owner, float delaySeconds, Task task);
  // When the owner is active: stops every routine of the owner (its scheduled tasks and any other
  // routine it runs). An inactive owner has none running anyway.
  static void StopSchedule(Component* owner);
};
