// Notification<Args...>: a multicast callback list (the screen service's switching and showing
// notifications, a transition's onTransition). Listeners run in the order added; a listener may
// add or remove listeners while it runs (the list is copied before delivery). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

template <typename... Args> class Notification {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for Remove.
  uint64_t Add(Listener listener) {
    _listeners.push_back({_nextId, std::move(listener)});
    return _nextId++;
  }
  void Remove(uint64_t id) {
    std::erase_if(_listeners, [id](const Entry& entry) { return entry.Id == id; });
  }
  void Clear() { _listeners.clear(); }
  size_t Count() const { return _listeners.size(); }

  void Invoke(Args... args) const {
    auto listeners = _listeners;
    for (auto& entry : listeners) {
      if (entry.Run) entry.Run(args...);
    }
  }

 private:
  struct Entry {
    uint64_t Id;
    Listener Run;
  };
  std::vector<Entry> _listeners;
  uint64_t _nextId = 1;
};
