// Routine: a resumable routine written as a C++20 coroutine (`Routine Fade() { co_await
// WaitSeconds(1); ... }`). Started by a component (Component::StartRoutine), which owns it; it runs
// synchronously up to its first wait, then the frame loop resumes it when its wait is over.
// Waits: NextFrame, EndOfFrame, WaitSeconds (game time), WaitRealSeconds (unpaused time),
// WaitUntil/WaitWhile (predicates, checked once per frame) and another Routine (runs nested, the
// caller goes on when it finishes). Every wait lasts at least until a later frame, except
// EndOfFrame asked before the end-of-frame step of the current frame.
//
// With g++ 12, a temporary whose destructor matters (a lambda capturing a string, a string
// argument) written inside a co_await expression is destroyed twice. Name it first:
//   std::function<bool()> done = [id] { ... };  co_await WaitUntil(done);
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

using RoutineId = uint64_t;

enum class RoutineWaitKind { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds, Until };

struct RoutineWait {
  RoutineWaitKind Kind = RoutineWaitKind::None;
  double ResumeAt = 0;      // game or real time, for the seconds kinds
  uint64_t SinceFrame = 0;  // the frame in which the wait began
  bool EndOfFrameStep = false;  // the wait began during the end-of-frame step
  std::function<bool()> Predicate;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    RoutineWait Wait;
    Handle Parent;  // the routine awaiting this one, if nested
    Handle Child;   // the nested routine this one awaits
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle finished) noexcept {
        Handle parent = finished.promise().Parent;
        if (parent) {
          parent.promise().Child = {};
          return parent;
        }
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  explicit Routine(Handle handle) : _handle(handle) {}
  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      _handle = std::exchange(other._handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool IsValid() const { return static_cast<bool>(_handle); }
  bool IsDone() const { return !_handle || _handle.done(); }
  Handle GetHandle() const { return _handle; }
  Handle Release() { return std::exchange(_handle, {}); }

  // Awaiting a routine runs it nested: it starts at once and the caller resumes when it ends.
  struct Awaiter {
    Handle Child;
    bool await_ready() const noexcept { return !Child || Child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
      Child.promise().Parent = parent;
      parent.promise().Child = Child;
      return Child;
    }
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const& noexcept { return {_handle}; }
  Awaiter operator co_await() const&& noexcept { return {_handle}; }

 private:
  void Reset() {
    if (_handle) _handle.destroy();
    _handle = {};
  }
  Handle _handle;
};

namespace routine_detail {
// The frame and clocks the waits are measured against (kept by the routine scheduler).
uint64_t CurrentFrame();
double CurrentGameTime();
double CurrentRealTime();
bool InEndOfFrameStep();

struct WaitAwaiter {
  RoutineWait Wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) {
    Wait.SinceFrame = CurrentFrame();
    Wait.EndOfFrameStep = InEndOfFrameStep();
    handle.promise().Wait = std::move(Wait);
  }
  void await_resume() const noexcept {}
};
}  // namespace routine_detail

namespace routine_detail {
inline WaitAwaiter MakeWait(RoutineWaitKind kind, double resumeAt = 0, std::function<bool()> predicate = {}) {
  RoutineWait wait;
  wait.Kind = kind;
  wait.ResumeAt = resumeAt;
  wait.Predicate = std::move(predicate);
  return WaitAwaiter{std::move(wait)};
}
}  // namespace routine_detail

inline routine_detail::WaitAwaiter NextFrame() { return routine_detail::MakeWait(RoutineWaitKind::NextFrame); }
inline routine_detail::WaitAwaiter EndOfFrame() { return routine_detail::MakeWait(RoutineWaitKind::EndOfFrame); }
inline routine_detail::WaitAwaiter WaitSeconds(double seconds) {
  return routine_detail::MakeWait(RoutineWaitKind::GameSeconds, routine_detail::CurrentGameTime() + seconds);
}
inline routine_detail::WaitAwaiter WaitRealSeconds(double seconds) {
  return routine_detail::MakeWait(RoutineWaitKind::RealSeconds, routine_detail::CurrentRealTime() + seconds);
}
inline routine_detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
  return routine_detail::MakeWait(RoutineWaitKind::Until, 0, std::move(predicate));
}
inline routine_detail::WaitAwaiter WaitWhile(std::function<bool()> predicate) {
  return routine_detail::MakeWait(RoutineWaitKind::Until, 0, [p = std::move(predicate)] { return !p(); });
}
