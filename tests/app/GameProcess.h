// GameProcess: starts the real program for end-to-end tests, through /bin/sh so a test can set
// or clear environment variables and wrap the program (timeout, unshare). Output (both streams)
// goes to a log file in the test's folder. Run() waits for the end; Start() returns at once so
// a test can signal the running game.
#pragma once

#include "support/TestSupport.h"

#include <string>
#include <sys/types.h>

struct GameRun {
  int ExitCode = -1;  // -1 when the process did not exit normally
  std::string Output;
  double Seconds = 0;
};

class GameProcess {
 public:
  // Runs `prefix` TESSERA_BINARY `arguments` in `folder` (prefix: environment and wrappers).
  static GameRun Run(const TempDir& folder, const std::string& arguments, const std::string& prefix = "");

  GameProcess(const TempDir& folder, const std::string& arguments, const std::string& prefix = "");
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  pid_t Pid() const { return _pid; }
  void Signal(int signal) const;
  // Waits up to `seconds` for the end; false (the game killed) when it did not end in time.
  bool WaitFor(double seconds, GameRun& result);

 private:
  std::string _log;
  pid_t _pid = -1;
};
