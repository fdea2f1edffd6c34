/*
 * The handler only stores the signal's number in a lock-free atomic, which Received reads until
 * Clear resets it to 0.
 */
#include "app/QuitSignals.h"

#include <atomic>
#include <csignal>

namespace {
std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler may only touch a lock-free flag");

void OnSignal(int signal) { received.store(signal); }

void Catch(int signal, bool keepIgnored) {
  struct sigaction previous {};
  // A null new action makes sigaction only report the present one, so an ignored signal stays
  // untouched.
  if (keepIgnored && sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // One-shot: a second Ctrl-C while the game winds down ends it at once.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigaction(signal, &action, nullptr);
}
}  // namespace

void QuitSignals::Install() {
  Catch(SIGINT, true);
  Catch(SIGTERM, false);
}

int QuitSignals::Received() { return received.load(); }

// This does not arm the one-shot handler again; Install does.
void QuitSignals::Clear() { received.store(0); }
