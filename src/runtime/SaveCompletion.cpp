/*
 * Shares one write's outcome between the thread that finishes it and the callers that poll or
 * wait, through a mutex-guarded state held by every copy. A completion without state counts as
 * done and Ok.
 */
#include "runtime/SaveCompletion.h"

#include <fmt/format.h>

#include <condition_variable>
#include <mutex>

struct SaveCompletion::State {
  std::mutex Mutex;
  std::condition_variable Changed;
  bool Done = false;
  StorageResult Result;
};

SaveCompletion SaveCompletion::Pending() {
  SaveCompletion completion;
  completion._state = std::make_shared<State>();
  return completion;
}

SaveCompletion SaveCompletion::Finished(StorageResult result) {
  SaveCompletion completion = Pending();
  completion.Finish(result);
  return completion;
}

bool SaveCompletion::IsDone() const {
  if (!_state) return true;
  std::lock_guard lock(_state->Mutex);
  return _state->Done;
}

StorageResult SaveCompletion::Wait(std::chrono::milliseconds timeout) const {
  if (!_state) return StorageResult::Ok();
  std::unique_lock lock(_state->Mutex);
  // The predicate is checked before sleeping and after each wakeup, so an earlier Finish returns
  // at once and a spurious wakeup does not end the wait.
  if (!_state->Changed.wait_for(lock, timeout, [this] { return _state->Done; })) {
    return StorageResult::Failure(StorageErrorKind::IoError,
                                  fmt::format("The write is still pending after {} ms", timeout.count()));
  }
  return _state->Result;
}

bool SaveCompletion::HasFailed() const {
  if (!_state) return false;
  std::lock_guard lock(_state->Mutex);
  return _state->Done && !_state->Result.IsOk();
}

void SaveCompletion::Finish(const StorageResult& result) const {
  if (!_state) return;
  {
    std::lock_guard lock(_state->Mutex);
    // The first result stands, so a waiter never sees it change.
    if (_state->Done) return;
    _state->Done = true;
    _state->Result = result;
  }
  // Notifies after unlocking, so woken waiters need not block on this thread's lock.
  _state->Changed.notify_all();
}
