// SaveWriter: the one background thread that writes save files and preferences, so the frame
// thread only serialises a record and hands its bytes over (as SharedText, whose shared pieces
// cost it nothing). Per file it keeps just the newest
// bytes not yet written: a save that arrives while an older one still waits replaces it (both
// callers learn the result of the write that carried the newer bytes). Each write is a whole
// AtomicFile::Write (temp, fsync, backup link, rename, folder fsync), one file at a time, so
// the file on disk is always the old or the new complete record and writes to one file land in
// the order they were made.
// Until Start() (and after Stop()) writes happen on the caller's thread as before; the game
// starts the writer at launch. Pause, quit and Stop() flush: they wait (bounded, with a log
// line on time-out) until nothing is pending, so no acknowledged save is lost on a normal close.
// A SIGKILL loses at most the bytes still pending. Failed writes reach the caller through its
// SaveCompletion, and the main thread through DeliverResults(), which logs each and raises a
// SaveWriteFailedEvent; the game goes on. Reads of a file with a pending write must see the
// pending bytes (Pending()). Not tied to the game. All calls are thread-safe.
#pragma once

#include "runtime/SaveCompletion.h"
#include "runtime/SharedText.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Raised on the main thread (DeliverResults) for each background write that failed.
struct SaveWriteFailedEvent {
  std::filesystem::path File;
  StorageResult Result;
};

class SaveWriter {
 public:
  static constexpr std::chrono::milliseconds DefaultFlushTimeout{3000};

  // The newest bytes of a file that are not known to be on disk yet, and their completion.
  struct PendingWrite {
    std::shared_ptr<const SharedText> Bytes;
    SaveCompletion Written;
  };

  // Starts the background thread; later writes are queued. Does nothing when it runs already.
  static void Start();
  // Flushes (bounded) and ends the thread; later writes happen on the caller's thread again.
  // Answers false when the flush timed out (the pending bytes are then still written before
  // the thread ends).
  static bool Stop(std::chrono::milliseconds timeout = DefaultFlushTimeout);
  static bool IsRunning();

  // Makes `bytes` the new content of `target` (its folder must exist). Queued when the thread
  // runs, replacing bytes still waiting for the same file; written at once otherwise. Shared
  // pieces of `bytes` are joined on the writer thread, so the caller pays for none of them.
  static SaveCompletion Write(const std::filesystem::path& target, SharedText bytes, bool keepBackup);
  // The bytes of `target` still waiting or being written, or nothing.
  static std::optional<PendingWrite> Pending(const std::filesystem::path& target);
  // The files with bytes waiting or being written.
  static std::vector<std::filesystem::path> PendingFiles();
  // Drops bytes still waiting for `target` (their callers see Ok: the file is about to go) and
  // waits for a write of it in flight, so a delete that follows is not undone.
  static void Discard(const std::filesystem::path& target);
  // Waits until nothing is pending, at most `timeout`; on time-out logs
  // "[SaveWriter] Flush on <reason> timed out after <n> ms with <k> writes pending" and
  // answers false. Held writes are released for the flush.
  static bool Flush(std::chrono::milliseconds timeout, std::string_view reason);
  // Number of files with bytes waiting or being written.
  static int PendingCount();

  // While held (counted), queued writes wait and keep coalescing; a first start holds them so
  // each file is written once. Release() lets them go; Flush() writes them regardless.
  static void Hold();
  static void Release();

  // Main thread: logs every background write that failed since the last call (with
  // StorageErrorMessage) and raises SaveWriteFailedEvent for each. App calls it every frame.
  static void DeliverResults();

  // Test seam: runs on the writer thread before each background write (to slow the disk, say).
  // nullptr removes it.
  static void SetBeforeWriteHook(std::function<void(const std::filesystem::path&)> hook);
};
