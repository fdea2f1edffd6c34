#include "common/Timer.h"

#include "runtime/Component.h"
#include "runtime/Node.h"

namespace {
Routine RunAfter(double delaySeconds, Timer::Task task) {
  // WaitSeconds always lasts into a later frame, so a delay of 0 still waits one frame.
  co_await WaitSeconds(delaySeconds);
  if (task) task();
}

bool IsOwnerActive(const Component* owner) {
  return owner != nullptr && owner->GetNode().IsActiveInHierarchy() && !owner->GetNode().IsDestroyed();
}
}  // namespace

RoutineId Timer::Schedule(Component* owner, float delaySeconds, Task task) {
  if (!IsOwnerActive(owner)) return 0;
  // NaN and negative delays mean "as soon as possible"; an infinite one never comes.
  const double delay = delaySeconds > 0 ? static_cast<double>(delaySeconds) : 0.0;
  return owner->StartRoutine(RunAfter(delay, std::move(task)));
}

void Timer::StopSchedule(Component* owner) {
  if (!IsOwnerActive(owner)) return;
  owner->StopAllRoutines();
}
