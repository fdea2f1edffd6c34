// TweenFunction: a callable kept inside a fixed buffer, so tween callbacks never reach the heap.
// Any callable up to TweenFunction::Capacity bytes (six pointers) that can be moved without
// throwing fits; a larger one is a compile error (capture less, or capture a pointer to the state).
// Empty by default; calling an empty one does nothing and returns a value-initialised result.
// No dependencies; main thread use only like the rest of the tween library.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

template <typename Signature> class TweenFunction;

template <typename R, typename... Args> class TweenFunction<R(Args...)> {
 public:
  static constexpr size_t Capacity = 6 * sizeof(void*);

  TweenFunction() = default;
  TweenFunction(std::nullptr_t) {}

  template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TweenFunction> &&
                                                    std::is_invocable_r_v<R, std::decay_t<F>&, Args...>>>
  TweenFunction(F&& callable) {  // NOLINT: implicit on purpose, lambdas convert
    using Stored = std::decay_t<F>;
    static_assert(sizeof(Stored) <= Capacity, "callback captures too much for a tween (48 bytes at most)");
    static_assert(alignof(Stored) <= alignof(std::max_align_t), "callback alignment too large");
    static_assert(std::is_nothrow_move_constructible_v<Stored>, "callback must move without throwing");
    if constexpr (std::is_pointer_v<Stored> || std::is_member_pointer_v<Stored>) {
      if (callable == nullptr) return;
    }
    new (&_storage) Stored(std::forward<F>(callable));
    _ops = &OpsFor<Stored>;
  }

  TweenFunction(TweenFunction&& other) noexcept { MoveFrom(other); }
  TweenFunction& operator=(TweenFunction&& other) noexcept {
    if (this != &other) {
      Reset();
      MoveFrom(other);
    }
    return *this;
  }
  TweenFunction(const TweenFunction&) = delete;
  TweenFunction& operator=(const TweenFunction&) = delete;
  ~TweenFunction() { Reset(); }

  explicit operator bool() const { return _ops != nullptr; }

  R operator()(Args... args) const {
    if (_ops == nullptr) {
      if constexpr (std::is_void_v<R>) {
        return;
      } else {
        return R{};
      }
    }
    return _ops->Invoke(const_cast<void*>(static_cast<const void*>(&_storage)), std::forward<Args>(args)...);
  }

  void Reset() {
    if (_ops != nullptr) {
      _ops->Destroy(&_storage);
      _ops = nullptr;
    }
  }

 private:
  struct Ops {
    R (*Invoke)(void*, Args&&...);
    void (*Move)(void* from, void* to);
    void (*Destroy)(void*);
  };

  template <typename Stored>
  static constexpr Ops OpsFor = {
      [](void* self, Args&&... args) -> R { return (*static_cast<Stored*>(self))(std::forward<Args>(args)...); },
      [](void* from, void* to) {
        new (to) Stored(std::move(*static_cast<Stored*>(from)));
        static_cast<Stored*>(from)->~Stored();
      },
      [](void* self) { static_cast<Stored*>(self)->~Stored(); },
  };

  void MoveFrom(TweenFunction& other) {
    if (other._ops == nullptr) return;
    other._ops->Move(&other._storage, &_storage);
    _ops = std::exchange(other._ops, nullptr);
  }

  alignas(std::max_align_t) unsigned char _storage[Capacity];
  const Ops* _ops = nullptr;
};
