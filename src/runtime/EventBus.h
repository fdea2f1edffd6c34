// EventBus: the typed, synchronous event bus. Trigger(event) calls every handler subscribed to
// the event's type, in subscription order, inside the call. A handler removed during delivery is
// not called afterwards; one added during delivery is first called for the next event.
// Subscriptions are scoped: dropping the Subscription unsubscribes. Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Subscription {
 public:
  Subscription() = default;
  Subscription(size_t typeIndex, uint64_t id) : _typeIndex(typeIndex), _id(id) {}
  Subscription(Subscription&& other) noexcept
      : _typeIndex(other._typeIndex), _id(std::exchange(other._id, 0)) {}
  Subscription& operator=(Subscription&& other) noexcept;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Unsubscribe(); }

  void Unsubscribe();
  bool IsActive() const { return _id != 0; }

 private:
  size_t _typeIndex = 0;
  uint64_t _id = 0;
};

class EventBus {
 public:
  template <typename T> [[nodiscard]] static Subscription Subscribe(std::function<void(const T&)> handler) {
    size_t type = TypeIndex<T>();
    uint64_t id = Add(type, [h = std::move(handler)](const void* event) { h(*static_cast<const T*>(event)); });
    return Subscription(type, id);
  }

  template <typename T> static void Trigger(const T& event) { Deliver(TypeIndex<T>(), &event); }

  // Number of live handlers for a type (for tests and diagnostics).
  template <typename T> static size_t SubscriberCount() { return Count(TypeIndex<T>()); }

  // Removes every subscription of every type (between tests).
  static void Clear();

 private:
  friend class Subscription;
  using ErasedHandler = std::function<void(const void*)>;
  static size_t NextTypeIndex();
  template <typename T> static size_t TypeIndex() {
    static const size_t index = NextTypeIndex();
    return index;
  }
  static uint64_t Add(size_t type, ErasedHandler handler);
  static void Remove(size_t type, uint64_t id);
  static void Deliver(size_t type, const void* event);
  static size_t Count(size_t type);
};
