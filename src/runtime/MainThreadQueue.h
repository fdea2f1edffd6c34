// MainThreadQueue: hands work from worker threads back to the main thread. Post() may be called
// from any thread; Drain() runs everything posted so far, in order, on the main thread. Install()
// adds the drain to the current App's Input stage (once per App), so results arrive at the start
// of a frame, before components update. Tasks posted for an owner that has gone away should check
// a token of their own (see HttpClient). Never throws: a task that throws is logged and dropped.
#pragma once

#include <functional>

class MainThreadQueue {
 public:
  using Task = std::function<void()>;

  // Queues a task for the main thread. Thread-safe.
  static void Post(Task task);
  // Runs every queued task (tasks posted while draining wait for the next drain). Main thread.
  static void Drain();
  // Makes the current App drain the queue in its Input stage; does nothing when it already does
  // or when no App exists. Main thread.
  static void Install();
  // Number of tasks waiting (for tests).
  static size_t PendingCount();
  // Drops every waiting task (between tests).
  static void Clear();
};
