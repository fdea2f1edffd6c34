// A returning player's start: `tessera --headless` from exec to exit with a data folder whose
// player has accepted the privacy policy and finished the tutorial. The game runs the loading
// scene, which hands over to the play scene, whose first-screen rule shows the menu at once,
// ready for a tap, before the outside services start; the script ends at that frame
// ("await screen menu", which lets 2 ms of real time pass after each frame that is not there yet)
// and the time includes the normal quit. Counters: the child's CPU time (user + system; the
// machine is shared, and the waits are not in it, so this is the steadier figure), its peak
// resident memory and the frames run. The goal is at most 150 ms. --tessera=PATH runs another
// program (an installed one, which reads its installed content pack); by default the build's own.
#include "GameProgramBench.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

using GameProgramBench::TesseraPath;
fs::path BenchRoot() { return GameProgramBench::ScratchFolder("menustart"); }

struct Run {
  bool Ok = false;
  double WallSeconds = 0;
  double CpuSeconds = 0;
  double PeakMegabytes = 0;
};

Run RunOnce(const fs::path& dataDir, const std::vector<std::string>& extra) {
  std::vector<std::string> args = {TesseraPath(), "--headless", "--data-dir", dataDir.string(),
                                   "--now", "2026-12-24 10:00:00", "--seed", "7"};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Run run;
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
  run.WallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.CpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.PeakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.Ok = true;
  return run;
}

// Set when a run could not be measured, so the smoke check in ctest fails too.
bool& Failed() {
  static bool failed = false;
  return failed;
}

int& MenuFrames() {
  static int frames = 0;
  return frames;
}

// Plays a first session up to the end of the tutorial; "" when the next start reaches the menu.
std::string PrepareReturningPlayer(const fs::path& dataDir) {
  const fs::path script = BenchRoot() / "first-session.script";
  const fs::path dump = BenchRoot() / "first-frame.json";
  fs::create_directories(BenchRoot());
  std::ofstream(script) << "await screen consent 30\npress ContinueButton\nawait screen game 30\n"
                           "drag panel:1 tile:4,3\nwait 5\ndrag panel:1 tile:3,5\nwait 5\n"
                           "drag panel:1 tile:2,4\nwait 6\ndrag panel:1 stack\nwait 5\nquit\n";
  if (!RunOnce(dataDir, {"--script", script.string()}).Ok) return "the first session did not play through";
  std::ofstream(BenchRoot() / "look.script") << "await screen menu 30\nstate " << dump.string() << "\n";
  if (!RunOnce(dataDir, {"--script", (BenchRoot() / "look.script").string()}).Ok) return "the menu did not show";
  std::ifstream in(dump);
  nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
  if (state.is_discarded() || state["screen"].value("current", "") != "menu") return "the start did not reach the menu";
  MenuFrames() = state.value("frame", 0);
  std::ofstream(BenchRoot() / "menu.script") << "await screen menu 30\nquit\n";
  return "";
}

void MenuStart(benchmark::State& state) {
  const fs::path data = BenchRoot() / "returning";
  // Once per program: the benchmark runs this function more than once, and the first session can
  // only be played on an empty folder.
  static const std::string problem = PrepareReturningPlayer(data);
  Failed() = !problem.empty();
  if (!problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  double cpu = 0;
  double peak = 0;
  int runs = 0;
  for (auto _ : state) {
    Run run = RunOnce(data, {"--script", (BenchRoot() / "menu.script").string()});
    if (!run.Ok) {
      Failed() = true;
      state.SkipWithError("tessera did not start and exit cleanly");
      return;
    }
    state.SetIterationTime(run.WallSeconds);
    cpu += run.CpuSeconds;
    peak = std::max(peak, run.PeakMegabytes);
    ++runs;
  }
  if (runs == 0) return;
  state.counters["cpu_ms"] = 1000 * cpu / runs;
  state.counters["peak_rss_mb"] = peak;
  state.counters["frames_to_menu"] = MenuFrames();
}

BENCHMARK(MenuStart)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  return GameProgramBench::Main(argc, argv, BenchRoot(), [] { return Failed(); });
}
