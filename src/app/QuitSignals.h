// QuitSignals: Ctrl-C (SIGINT) and SIGTERM end the game the orderly way — the frame loop sees
// the request at its next frame, every component hears OnApplicationQuit and saves are flushed —
// instead of killing the process mid-write. A second signal ends it at once (the handler is
// one-shot). A SIGINT the process was started with ignored (a background job) stays ignored.
#pragma once

class QuitSignals {
 public:
  static void Install();
  // The signal that asked to quit, or 0.
  static int Received();
  // Forgets a received signal (tests).
  static void Clear();
};
