// Helpers of the reliability suite: runs the real game program as a child process (with a
// time-out, optional kill and extra environment), checks what it left in its data folder and
// keeps the figures (runs, kills, torn files, lost records, inputs tried, hangs) that the suite
// prints when it ends. TESSERA_UNDER_TEST names another program to test (an older build).
#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct GameRun {
  int ExitCode = -1;  // -1 when the process did not exit on its own
  int Signal = 0;     // the signal that ended it, 0 when it exited
  bool TimedOut = false;
  std::string Output;
};

struct GameRunOptions {
  std::vector<std::string> Arguments;
  std::vector<std::string> Environment;  // "NAME=value", added to the test's own
  double TimeoutSeconds = 60;
  // SIGKILL the game this long after it started (a random kill).
  std::optional<double> KillAfterSeconds;
  std::filesystem::path WorkingFolder;
  // Run the game (when the test runs as root) without root's power to read and write past file
  // permissions, so a file without them is unreadable to it as to anyone. It stays root
  // otherwise, so it still reaches a checkout in a folder only root may enter.
  bool WithoutPermissionOverride = false;
  // Run the game through a shell command that receives the game's command line as "$@"
  // (for namespaces and mounts); empty runs the game directly.
  std::string Wrapper;
};

struct ReliabilityFigures {
  std::atomic<int> Runs{0};
  std::atomic<int> Kills{0};
  std::atomic<int> Torn{0};
  std::atomic<int> Lost{0};
  std::atomic<int> InputsTried{0};
  std::atomic<int> Hangs{0};
};

ReliabilityFigures& Figures();

// The program under test.
std::string GameProgram();
// Runs it headless; a run that passes its time-out is killed and counted as a hang.
GameRun RunGame(const GameRunOptions& options);
GameRun RunGame(std::vector<std::string> arguments);
// Runs `jobs` on a few threads at once (each job starts its own games).
void RunInParallel(const std::vector<std::function<void()>>& jobs, int threads = 4);

// Every stored record file under `folder` (save files, backups, the preference store) parses as
// a JSON object; each one that does not is described in `problems` and counted as torn.
// `skip` (a file the test itself damaged) is left out.
void CheckStoredFilesParse(const std::filesystem::path& folder, std::vector<std::string>& problems,
                           const std::filesystem::path& skip = {});
// A stored JSON object, or nothing when the file is missing or does not parse.
std::optional<nlohmann::json> ReadStoredObject(const std::filesystem::path& file);
// The whole text of a file ("" when missing).
std::string ReadWhole(const std::filesystem::path& file);
void WriteWhole(const std::filesystem::path& file, const std::string& text);
// Every file under `folder`, recursively, as text (for the secret search).
std::vector<std::filesystem::path> FilesUnder(const std::filesystem::path& folder);
