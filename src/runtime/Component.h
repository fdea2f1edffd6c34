// Component: behaviour attached to a Node. The frame loop calls Awake, OnEnable, Start (once,
// before the first Update), Update, OnDisable and OnDestroy in the usual order. A component owns
// the routines it starts and the bus subscriptions it takes with SubscribeWhileEnabled; both end
// when it is disabled or its node is switched off (routines) or destroyed.
// Depends only on Node, Routine and EventBus; runs on the main thread.
#pragma once

#include "runtime/EventBus.h"
#include "runtime/Routine.h"

#include <memory>
#include <string>
#include <vector>

class Node;

class Component {
 public:
  virtual ~Component();
  Component(const Component& other);
  Component& operator=(const Component&) = delete;

  Node& GetNode() const { return *_node; }
  // The node's name, for messages.
  const std::string& Name() const;

  bool IsEnabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled and its node active in the hierarchy.
  bool IsActiveAndEnabled() const;

  template <typename T> T* GetComponent() const;
  template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T> T* GetComponentInParent() const;

  // Starts a routine owned by this component and runs it up to its first wait. Returns 0 and
  // drops the routine when the node is not active in the hierarchy.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineId id) const;

  // Subscribes to the bus until this component is disabled or destroyed. Meant for OnEnable.
  template <typename T, typename F> void SubscribeWhileEnabled(F&& handler) {
    _subscriptions.push_back(EventBus::Subscribe<T>(std::forward<F>(handler)));
  }

  // Lifecycle hooks, called by the frame loop.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // The application went to the background (true) or came back (false).
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

 protected:
  Component() = default;

 private:
  friend class Node;
  friend class SceneManager;
  friend class App;
  void CallAwake();
  void CallEnable();
  void CallDisable();
  void CallStart();
  void CallDestroy();

  Node* _node = nullptr;
  bool _enabled = true;
  bool _awoken = false;
  bool _enabledCalled = false;  // OnEnable ran without a matching OnDisable
  bool _started = false;
  bool _destroyed = false;
  std::vector<Subscription> _subscriptions;
};

#include "runtime/Node.h"

template <typename T> T* Component::GetComponent() const { return _node->GetComponent<T>(); }
template <typename T> T* Component::GetComponentInChildren(bool includeInactive) const {
  return _node->GetComponentInChildren<T>(includeInactive);
}
template <typename T> T* Component::GetComponentInParent() const { return _node->GetComponentInParent<T>(); }
