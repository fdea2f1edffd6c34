// Whole-process cold start: `tessera --headless --frames 1` from exec to exit (its first frame
// and a normal quit, pending saves flushed), with a fresh data folder each time (a first run:
// every file made) against one that already holds the files of an earlier run. "ratio" is fresh
// over existing. The goal is at most 100 ms for a fresh folder. The program's path can be given
// with --tessera=PATH (the release build's own by default).
#include "GameProgramBench.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

using GameProgramBench::TesseraPath;
fs::path BenchRoot() { return GameProgramBench::ScratchFolder("coldstart"); }

// Runs one headless start with `dataDir`; answers the wall time in seconds, or a negative value.
double RunOnce(const fs::path& dataDir) {
  std::vector<std::string> args = {TesseraPath(), "--headless", "--frames", "1", "--data-dir", dataDir.string(),
                                   "--now", "2026-12-24 10:00:00", "--seed", "7"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The game's log lines would drown the benchmark's table.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double& FreshSeconds() {
  static double seconds = 0;
  return seconds;
}

// Argument fresh:1 starts with a new, empty data folder every time (a first run: every file
// made); fresh:0 with one folder that an earlier start filled. The second reports the ratio.
void ColdStart(benchmark::State& state) {
  const bool fresh = state.range(0) != 0;
  const fs::path existing = BenchRoot() / "existing";
  if (!fresh && RunOnce(existing) < 0) {
    state.SkipWithError("tessera did not start and exit cleanly");
    return;
  }
  int runs = 0;
  double total = 0;
  std::error_code ignored;
  for (auto _ : state) {
    fs::path dir = existing;
    if (fresh) {
      state.PauseTiming();
      dir = BenchRoot() / ("fresh-" + std::to_string(runs));
      fs::remove_all(dir, ignored);
      state.ResumeTiming();
    }
    double seconds = RunOnce(dir);
    if (seconds < 0) {
      state.SkipWithError("tessera did not start and exit cleanly");
      return;
    }
    state.SetIterationTime(seconds);
    total += seconds;
    ++runs;
    if (fresh) {
      state.PauseTiming();
      fs::remove_all(dir, ignored);
      state.ResumeTiming();
    }
  }
  if (runs == 0) return;
  if (fresh) {
    FreshSeconds() = total / runs;
  } else if (FreshSeconds() > 0) {
    state.counters["ratio"] = FreshSeconds() / (total / runs);
  }
}

BENCHMARK(ColdStart)->ArgName("fresh")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) { return GameProgramBench::Main(argc, argv, BenchRoot()); }
