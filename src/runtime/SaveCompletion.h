// SaveCompletion: the outcome of one save as the caller sees it. A save returns at once; the
// background writer (SaveWriter) fills this in when the bytes are on disk or the write failed.
// Copies share one state, so the caller can keep it, poll it on the main thread or wait on it.
// A default-constructed completion is already done and Ok (a save that wrote nothing).
// Thread-safe; never throws.
#pragma once

#include "runtime/StorageResult.h"

#include <chrono>
#include <memory>
#include <utility>

class SaveCompletion {
 public:
  SaveCompletion() = default;
  // A completion still waiting for its write.
  static SaveCompletion Pending();
  // A completion done with `result` (writes made on the caller's thread).
  static SaveCompletion Finished(StorageResult result);

  // Whether the write has landed or failed.
  bool IsDone() const;
  // The write's result, waiting at most `timeout` for it; an IoError saying the write is still
  // pending when it did not finish in time.
  StorageResult Wait(std::chrono::milliseconds timeout = std::chrono::seconds(2)) const;
  // Done and failed: what a main-thread poll asks.
  bool HasFailed() const;
  // Called once by the writer; later calls are ignored.
  void Finish(const StorageResult& result) const;

 private:
  struct State;
  std::shared_ptr<State> _state;
};

// What a save reports at once: Kind/Message say whether it was accepted (a refused key, path or
// record, or a file that cannot be read, fail here), and Written says when the bytes are on disk.
// With no background writer running, the write happens inside the call and both agree.
struct SaveResult : StorageResult {
  SaveCompletion Written;

  SaveResult() = default;
  // Not explicit: a plain status is a save that finished (or was refused) inside the call.
  SaveResult(StorageResult status, SaveCompletion written = {})
      : StorageResult(std::move(status)), Written(std::move(written)) {}
};
