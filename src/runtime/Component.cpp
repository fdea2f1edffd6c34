/*
 * Guards the lifecycle hooks with flags, so that repeated calls have no effect: Awake and Start
 * run at most once, and OnEnable and OnDisable alternate. SetEnabled goes through the same guarded
 * calls when the node is active, and otherwise just stores the flag. Routines are kept by
 * RoutineScheduler, with this component as their owner.
 */
#include "runtime/Component.h"

#include "runtime/Node.h"
#include "runtime/RoutineScheduler.h"

Component::~Component() { RoutineScheduler::StopAll(this); }

// A copy starts fresh: not attached, not awoken, no routines or subscriptions.
Component::Component(const Component& other) : _enabled(other._enabled) {}

const std::string& Component::Name() const {
  static const std::string detached = "(detached)";
  return _node ? _node->Name() : detached;
}

bool Component::IsActiveAndEnabled() const {
  return _enabled && !_destroyed && _node != nullptr && _node->IsActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  if (_node == nullptr || !_node->IsActiveInHierarchy() || _destroyed) return;
  if (enabled) {
    CallAwake();
    CallEnable();
  } else {
    CallDisable();
  }
}

RoutineId Component::StartRoutine(Routine routine) {
  if (_node == nullptr || !_node->IsActiveInHierarchy() || _destroyed) return 0;
  return RoutineScheduler::Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { RoutineScheduler::Stop(id); }
void Component::StopAllRoutines() { RoutineScheduler::StopAll(this); }
bool Component::IsRoutineRunning(RoutineId id) const { return RoutineScheduler::IsRunning(id); }

void Component::CallAwake() {
  if (_awoken) return;
  _awoken = true;
  Awake();
}

void Component::CallEnable() {
  if (_enabledCalled || !_enabled || _destroyed) return;
  _enabledCalled = true;
  OnEnable();
}

void Component::CallDisable() {
  if (!_enabledCalled) return;
  _enabledCalled = false;
  OnDisable();
  // Cleared after OnDisable, so handlers stay subscribed while that hook runs.
  _subscriptions.clear();
}

void Component::CallStart() {
  if (_started) return;
  _started = true;
  Start();
}

void Component::CallDestroy() {
  if (_destroyed) return;
  CallDisable();
  RoutineScheduler::StopAll(this);
  // Catches subscriptions taken while OnEnable had not run, which CallDisable leaves alone.
  _subscriptions.clear();
  _destroyed = true;
  // A component that never awoke gets no OnDestroy, so its cleanup can rely on Awake.
  if (_awoken) OnDestroy();
}
