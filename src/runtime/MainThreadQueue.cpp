#include "runtime/MainThreadQueue.h"

#include "runtime/App.h"
#include "runtime/Log.h"

#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace {
std::mutex& QueueMutex() {
  static std::mutex mutex;
  return mutex;
}
std::vector<MainThreadQueue::Task>& Queue() {
  static std::vector<MainThreadQueue::Task> queue;
  return queue;
}
// Lives inside the installed hook: when the App (and so its hooks) goes away, this expires and the
// next Install() adds the drain to the new App.
std::weak_ptr<int>& InstalledToken() {
  static std::weak_ptr<int> token;
  return token;
}
}  // namespace

void MainThreadQueue::Post(Task task) {
  if (!task) return;
  std::lock_guard lock(QueueMutex());
  Queue().push_back(std::move(task));
}

void MainThreadQueue::Drain() {
  std::vector<Task> tasks;
  {
    std::lock_guard lock(QueueMutex());
    tasks.swap(Queue());
  }
  for (Task& task : tasks) {
    try {
      task();
    } catch (const std::exception& error) {
      Log::Error("MainThreadQueue: a task failed: {}", error.what());
    } catch (...) {
      Log::Error("MainThreadQueue: a task failed");
    }
  }
}

void MainThreadQueue::Install() {
  if (!App::Exists() || !InstalledToken().expired()) return;
  auto token = std::make_shared<int>(0);
  InstalledToken() = token;
  App::Current().AddHook(FrameStage::Input, [token] { Drain(); });
}

size_t MainThreadQueue::PendingCount() {
  std::lock_guard lock(QueueMutex());
  return Queue().size();
}

void MainThreadQueue::Clear() {
  std::lock_guard lock(QueueMutex());
  Queue().clear();
}
