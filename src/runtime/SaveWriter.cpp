/*
 * Writes files on one background thread, so that callers do not wait for the disk. Write puts the
 * newest bytes into the file's slot and queues the file once; Run takes files from the queue,
 * writes with the mutex released, then finishes the completions of all callers those bytes stand
 * for. Work wakes the thread, and Idle wakes those waiting for it in Flush, Stop and Discard. When
 * no thread is alive, Write does the work on the caller's thread. Failures from the background
 * thread are collected until DeliverResults logs and publishes them on its caller's thread.
 */
#include "runtime/SaveWriter.h"

#include "runtime/AtomicFile.h"
#include "runtime/EventBus.h"
#include "runtime/Log.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The newest bytes waiting for one file and everyone who waits for them.
struct Job {
  // Shared and constant, so a reader that got it from Pending can keep using it while the thread
  // writes and after the slot is cleared.
  std::shared_ptr<const SharedText> Bytes;
  bool KeepBackup = true;
  // In order of their calls; the last belongs to the newest bytes.
  std::vector<SaveCompletion> Callers;
};

// One file's state. Waiting and InFlight can both be set when new bytes arrive during a write. The
// file is in Queue exactly while Waiting is set.
struct Slot {
  fs::path Path;
  std::optional<Job> Waiting;
  // The write the thread is doing now, so reads and Discard can see it.
  std::shared_ptr<const SharedText> InFlightBytes;
  SaveCompletion InFlightDone;
  bool InFlight = false;
};

struct WriterState {
  std::mutex Mutex;
  std::condition_variable Work;  // something to write, a flush or a stop
  std::condition_variable Idle;  // a write finished
  std::map<std::string, Slot> Slots;
  std::deque<std::string> Queue;  // files with waiting bytes, oldest first
  int InFlightCount = 0;
  // Hold calls not yet released; above zero they keep the thread from starting writes.
  int Holds = 0;
  // Flush calls now waiting; above zero they override Holds.
  int Flushes = 0;
  bool Running = false;
  bool Stopping = false;
  // The thread is alive until its loop ends (a detached one may still be finishing).
  bool ThreadAlive = false;
  std::thread Thread;
  std::vector<SaveWriteFailedEvent> Failures;
  std::function<void(const fs::path&)> BeforeWrite;
};

// Never destroyed: the thread may outlive static destruction after a flush timed out.
WriterState& State() {
  static WriterState* state = new WriterState;
  return *state;
}

// The caller must hold the mutex.
bool IsIdle(const WriterState& state) { return state.Queue.empty() && state.InFlightCount == 0; }

void Run() {
  WriterState& state = State();
  std::unique_lock lock(state.Mutex);
  while (true) {
    // With one file queued and Holds at 1 the thread sleeps; a Flush raises Flushes to 1 and the
    // file is written despite the hold. Stopping overrides a hold too, and ends the loop only once
    // the queue is empty.
    state.Work.wait(lock, [&] {
      return (state.Stopping && state.Queue.empty()) ||
             (!state.Queue.empty() && (state.Holds == 0 || state.Flushes > 0 || state.Stopping));
    });
    if (state.Queue.empty()) break;  // stopping with nothing left
    std::string key = std::move(state.Queue.front());
    state.Queue.pop_front();
    Slot& slot = state.Slots[key];
    Job job = std::move(*slot.Waiting);
    // Emptied before the lock is released, so a Write during the disk work makes a new job and
    // queues the file again.
    slot.Waiting.reset();
    slot.InFlight = true;
    slot.InFlightBytes = job.Bytes;
    slot.InFlightDone = job.Callers.back();
    ++state.InFlightCount;
    fs::path path = slot.Path;
    // Copied, because SetBeforeWriteHook may replace it while the lock is released.
    std::function<void(const fs::path&)> hook = state.BeforeWrite;
    // Released for the hook and the disk work, so callers can go on queuing and reading pending
    // bytes.
    lock.unlock();

    if (hook) hook(path);
    StorageResult result = AtomicFile::Write(path, job.Bytes->ToString(), job.KeepBackup);

    lock.lock();
    Slot& done = state.Slots[key];
    // Only the in-flight part is cleared; Waiting may have been filled again meanwhile.
    done.InFlight = false;
    done.InFlightBytes.reset();
    done.InFlightDone = SaveCompletion();
    --state.InFlightCount;
    // Callers whose older bytes were replaced get this result too, as the newer bytes stood in for
    // theirs.
    for (const SaveCompletion& caller : job.Callers) caller.Finish(result);
    if (!result.IsOk()) state.Failures.push_back({path, result});
    state.Idle.notify_all();
  }
  state.ThreadAlive = false;
  state.Idle.notify_all();
}

}  // namespace

void SaveWriter::Start() {
  WriterState& state = State();
  std::lock_guard lock(state.Mutex);
  if (state.Running) return;
  state.Running = true;
  // Cleared before the check below, so a thread still draining goes back to normal service.
  state.Stopping = false;
  // A thread left behind by a stop that timed out simply carries on.
  if (state.ThreadAlive) return;
  // Assigning over a joinable std::thread would end the program.
  if (state.Thread.joinable()) state.Thread.join();
  state.ThreadAlive = true;
  state.Thread = std::thread(Run);
}

bool SaveWriter::Stop(std::chrono::milliseconds timeout) {
  WriterState& state = State();
  // Flush takes the same non-recursive mutex, so it must run before the lock below.
  bool flushed = Flush(timeout, "stop");
  std::unique_lock lock(state.Mutex);
  if (!state.Running) return flushed;
  state.Running = false;
  state.Stopping = true;
  state.Work.notify_all();
  if (!flushed) {
    // The disk does not answer: the thread finishes the pending writes on its own rather than
    // hang the quit.
    if (state.Thread.joinable()) state.Thread.detach();
    return false;
  }
  // The queue was drained, so the thread has only to notice Stopping and leave its loop.
  state.Idle.wait(lock, [&] { return !state.ThreadAlive; });
  std::thread thread = std::move(state.Thread);
  lock.unlock();
  if (thread.joinable()) thread.join();
  return true;
}

bool SaveWriter::IsRunning() {
  WriterState& state = State();
  std::lock_guard lock(state.Mutex);
  return state.Running;
}

SaveCompletion SaveWriter::Write(const fs::path& target, SharedText bytes, bool keepBackup) {
  WriterState& state = State();
  std::unique_lock lock(state.Mutex);
  // A thread still finishing after a stop that timed out keeps the order of writes.
  if (!state.Running && !state.ThreadAlive) {
    lock.unlock();
    // The lock is released first, so this write does not block other callers; the returned
    // completion already holds the result.
    return SaveCompletion::Finished(AtomicFile::Write(target, bytes.ToString(), keepBackup));
  }
  SaveCompletion completion = SaveCompletion::Pending();
  std::string key = target.string();
  Slot& slot = state.Slots[key];
  slot.Path = target;
  auto shared = std::make_shared<const SharedText>(std::move(bytes));
  // For writes A1, B1, A2 queued before the thread gets to them, the queue stays A, B: A is
  // written once with A2, and both of its callers are finished.
  if (slot.Waiting) {
    // Older bytes never reached the disk: the newer ones carry their change too.
    slot.Waiting->Bytes = std::move(shared);
    // One caller asking for a backup is enough; a later call without one does not cancel it.
    slot.Waiting->KeepBackup = slot.Waiting->KeepBackup || keepBackup;
    slot.Waiting->Callers.push_back(completion);
  } else {
    slot.Waiting = Job{std::move(shared), keepBackup, {completion}};
    state.Queue.push_back(key);
    state.Work.notify_one();
  }
  return completion;
}

std::optional<SaveWriter::PendingWrite> SaveWriter::Pending(const fs::path& target) {
  WriterState& state = State();
  std::lock_guard lock(state.Mutex);
  auto found = state.Slots.find(target.string());
  if (found == state.Slots.end()) return std::nullopt;
  const Slot& slot = found->second;
  // Waiting bytes are newer than those in flight, so they are what the file will hold in the end.
  if (slot.Waiting) return PendingWrite{slot.Waiting->Bytes, slot.Waiting->Callers.back()};
  if (slot.InFlight) return PendingWrite{slot.InFlightBytes, slot.InFlightDone};
  return std::nullopt;
}

std::vector<fs::path> SaveWriter::PendingFiles() {
  WriterState& state = State();
  std::lock_guard lock(state.Mutex);
  std::vector<fs::path> files;
  for (const auto& [key, slot] : state.Slots) {
    if (slot.Waiting || slot.InFlight) files.push_back(slot.Path);
  }
  return files;
}

void SaveWriter::Discard(const fs::path& target) {
  WriterState& state = State();
  std::unique_lock lock(state.Mutex);
  std::string key = target.string();
  auto found = state.Slots.find(key);
  if (found == state.Slots.end()) return;
  if (found->second.Waiting) {
    // These bytes are dropped on purpose, so their callers are told Ok rather than left waiting.
    for (const SaveCompletion& caller : found->second.Waiting->Callers) caller.Finish(StorageResult::Ok());
    found->second.Waiting.reset();
    std::erase(state.Queue, key);
    // Removing the last queued file can make the writer idle, which a Flush may be waiting for.
    state.Idle.notify_all();
  }
  // A write in progress cannot be called back; this waits for it without a time limit, so that the
  // caller can delete the file afterwards.
  state.Idle.wait(lock, [&] { return !state.Slots[key].InFlight; });
}

bool SaveWriter::Flush(std::chrono::milliseconds timeout, std::string_view reason) {
  WriterState& state = State();
  std::unique_lock lock(state.Mutex);
  if (IsIdle(state)) return true;
  ++state.Flushes;
  state.Work.notify_all();
  // Waits for the whole queue, including writes added meanwhile. After a timeout the bytes stay
  // queued and are still written later.
  bool done = state.Idle.wait_for(lock, timeout, [&] { return IsIdle(state); });
  --state.Flushes;
  if (!done) {
    Log::Error("[SaveWriter] Flush on {} timed out after {} ms with {} writes pending", reason, timeout.count(),
               state.Queue.size() + static_cast<size_t>(state.InFlightCount));
  }
  return done;
}

// Counts writes, not callers: replaced bytes count once, and a file that is both in flight and
// waiting counts twice.
int SaveWriter::PendingCount() {
  WriterState& state = State();
  std::lock_guard lock(state.Mutex);
  return static_cast<int>(state.Queue.size()) + state.InFlightCount;
}

// A write already in progress carries on; only the start of further ones is held back.
void SaveWriter::Hold() {
  WriterState& state = State();
  std::lock_guard lock(state.Mutex);
  ++state.Holds;
}

void SaveWriter::Release() {
  WriterState& state = State();
  std::lock_guard lock(state.Mutex);
  // A Release without a matching Hold is ignored, and the thread is woken only when the last hold
  // goes.
  if (state.Holds > 0 && --state.Holds == 0) state.Work.notify_all();
}

void SaveWriter::DeliverResults() {
  std::vector<SaveWriteFailedEvent> failures;
  {
    WriterState& state = State();
    std::lock_guard lock(state.Mutex);
    if (state.Failures.empty()) return;
    // Taken out under the lock and handled after it, so an event handler may call SaveWriter again
    // without blocking on the mutex.
    failures.swap(state.Failures);
  }
  for (const SaveWriteFailedEvent& failure : failures) {
    Log::Error("{}", StorageErrorMessage(failure.Result));
    EventBus::Trigger(failure);
  }
}

// Takes effect from the next job the thread picks up; an empty function turns it off. Writes done
// on the caller's thread do not run it.
void SaveWriter::SetBeforeWriteHook(std::function<void(const fs::path&)> hook) {
  WriterState& state = State();
  std::lock_guard lock(state.Mutex);
  state.BeforeWrite = std::move(hook);
}
