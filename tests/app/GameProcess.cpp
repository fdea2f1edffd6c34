/*
 * Launches the program under test through /bin/sh as a child process and turns its end into a
 * GameRun. The constructor builds the shell command and spawns it; WaitFor polls until the child
 * ends or time runs out, then reads the log. _pid is the shared state: above zero it is a child
 * still to be reaped, and -1 turns Signal, WaitFor and the destructor into no-ops.
 */
#include "GameProcess.h"

#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {
std::string Command(const TempDir& folder, const std::string& arguments, const std::string& prefix,
                    const std::string& log) {
  // The loading scene copies the content pack into the cache: each run gets its own.
  const std::string cache = "env XDG_CACHE_HOME='" + (folder.Path() / "cache").string() + "' ";
  // exec replaces the shell with the program or its wrapper, so _pid is the process that signals
  // must reach, not a shell in between. The arguments go in unquoted, so callers quote paths
  // themselves.
  return "cd '" + folder.String() + "' && exec " + cache + prefix + " '" + TESSERA_BINARY + "' " + arguments + " > '" + log +
         "' 2>&1";
}

int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
}  // namespace

GameRun GameProcess::Run(const TempDir& folder, const std::string& arguments, const std::string& prefix) {
  GameProcess process(folder, arguments, prefix);
  GameRun result;
  process.WaitFor(600, result);
  return result;
}

GameProcess::GameProcess(const TempDir& folder, const std::string& arguments, const std::string& prefix)
    : _log((folder.Path() / "run.log").string()) {
  const std::string command = Command(folder, arguments, prefix, _log);
  // The game starts with default signal handling whatever the test runner ignores.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // Without this flag posix_spawn ignores the signal set above.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
  if (posix_spawn(&_pid, "/bin/sh", nullptr, &attributes, const_cast<char**>(argv), environ) != 0) _pid = -1;
  posix_spawnattr_destroy(&attributes);
}

GameProcess::~GameProcess() {
  if (_pid <= 0) return;
  kill(_pid, SIGKILL);
  waitpid(_pid, nullptr, 0);
}

void GameProcess::Signal(int signal) const {
  if (_pid > 0) kill(_pid, signal);
}

bool GameProcess::WaitFor(double seconds, GameRun& result) {
  if (_pid <= 0) return false;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    int status = 0;
    if (waitpid(_pid, &status, WNOHANG) == _pid) {
      // Once reaped, the number may pass to another process, so it must not be signalled again.
      _pid = -1;
      result.ExitCode = ExitCodeOf(status);
      result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      result.Output = ReadFileText(_log);
      return true;
    }
    if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(seconds)) {
      kill(_pid, SIGKILL);
      waitpid(_pid, nullptr, 0);
      _pid = -1;
      // On a timeout just Output is filled; ExitCode and Seconds keep the caller's values.
      result.Output = ReadFileText(_log);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}
