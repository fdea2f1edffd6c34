// The game in a real window on a virtual display (Xvfb): CPU use of an idle window, memory over a
// run, frame times of a scripted autoplay (update and drawing of each frame, and the time between
// frames) and how long the game takes to end after SIGTERM, labelled with the renderer the game
// chose (SDL_RENDER_DRIVER in the environment is passed on). Each benchmark runs the game once for
// --duration=SECONDS (default 5; the figures in reports use 300). Needs Xvfb (scripts/setup.sh
// installs it); without it the benchmarks are skipped with a message.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
double durationSeconds = 5;
constexpr double WarmUpSeconds = 3;

using SteadyClock = std::chrono::steady_clock;

pid_t Spawn(const std::vector<std::string>& words, const std::vector<std::string>& extraEnvironment,
            posix_spawn_file_actions_t* actions) {
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> environment(extraEnvironment);
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (std::strncmp(*variable, "DISPLAY=", 8) != 0) environment.emplace_back(*variable);
  }
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

// Whether an X server answers on the unix socket of display `number`: the connection set-up
// (no authorisation, as Xvfb runs here) must come back with "success". A socket file alone is not
// enough: another program's server may have left it, or ours may not take connections yet.
bool XServerAnswers(int number) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof(address.sun_path), "/tmp/.X11-unix/X%d", number);
  bool answered = false;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
    // Little-endian byte order, protocol 11.0, no authorisation name or data.
    const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    pollfd readable{fd, POLLIN, 0};
    unsigned char reply = 0;
    answered = write(fd, setup, sizeof(setup)) == static_cast<ssize_t>(sizeof(setup)) && poll(&readable, 1, 5000) == 1 &&
               read(fd, &reply, 1) == 1 && reply == 1;
  }
  close(fd);
  return answered;
}

// An Xvfb server of our own. Other programs on a shared machine start and stop X servers on the
// low display numbers (and may clean up their sockets and lock files), so each try takes a number
// from a high range that few use, waits for the server to say it is ready, and checks that it
// answers; a failed try is stopped and the next number tried.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    char logPath[] = "/tmp/tessera-xvfb-XXXXXX";
    const int logFd = mkstemp(logPath);
    if (logFd >= 0) {
      close(logFd);
      _log = logPath;
    }
    const int first = 400 + static_cast<int>(getpid() % 500) * 4;
    for (int attempt = 0; attempt < MaxAttempts && _display.empty(); ++attempt) {
      if (std::string why = Start(first + attempt); !why.empty()) {
        std::fprintf(stderr, "Xvfb on :%d %s; trying another display\n", first + attempt, why.c_str());
      }
    }
    if (_display.empty() && !_log.empty()) {
      std::ifstream log(_log);
      std::fprintf(stderr, "Xvfb did not start; its last output:\n%s\n",
                   std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>()).c_str());
    }
  }
  ~VirtualDisplay() {
    Stop();
    if (!_log.empty()) unlink(_log.c_str());
  }
  const std::string& Display() const { return _display; }

 private:
  static constexpr int MaxAttempts = 5;

  // "" once the server answers on display `number`, else what went wrong (the server is stopped).
  std::string Start(int number) {
    int fds[2];
    if (pipe(fds) != 0) return "could not get a pipe";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, _log.empty() ? "/dev/null" : _log.c_str(), O_WRONLY | O_APPEND, 0);
    _pid = Spawn({"Xvfb", ":" + std::to_string(number), "-displayfd", std::to_string(fds[1]), "-screen", "0",
                  "1280x1400x24", "-nolisten", "tcp"},
                 {}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    // The server writes its number once it listens; it exits at once when the number is taken.
    pollfd ready{fds[0], POLLIN, 0};
    char text[32] = {0};
    const bool told = _pid > 0 && poll(&ready, 1, 20000) == 1 && read(fds[0], text, sizeof(text) - 1) > 0;
    close(fds[0]);
    std::string why = "did not say it was ready";
    if (told && std::atoi(text) != number) why = "reported display " + std::string(text, std::strcspn(text, "\n"));
    if (told && std::atoi(text) == number) {
      why = "did not answer a connection";
      for (int i = 0; i < 100; ++i) {
        if (XServerAnswers(number)) {
          _display = ":" + std::to_string(number);
          return "";
        }
        if (waitpid(_pid, nullptr, WNOHANG) == _pid) {
          _pid = -1;
          why = "exited";
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
    Stop();
    return why;
  }
  void Stop() {
    if (_pid <= 0) return;
    kill(_pid, SIGTERM);
    waitpid(_pid, nullptr, 0);
    _pid = -1;
  }

  pid_t _pid = -1;
  std::string _display;
  std::string _log;
};

struct Usage {
  double CpuSeconds = 0;
  double RssMegabytes = 0;
};

Usage Sample(pid_t pid) {
  Usage usage;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Fields after the command name, which may hold spaces: state is field 3, utime 14, stime 15.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::vector<std::string> values;
  for (std::string value; fields >> value;) values.push_back(value);
  if (values.size() > 12) {
    usage.CpuSeconds = (std::stod(values[11]) + std::stod(values[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) usage.RssMegabytes = std::stod(line.substr(6)) / 1024.0;
  }
  return usage;
}

// The game in a window on `display`, with its own data folder; its output goes to a log file.
class WindowedGame {
 public:
  WindowedGame(const std::string& display, std::vector<std::string> arguments) {
    char folder[] = "/tmp/tessera-pacing-XXXXXX";
    if (mkdtemp(folder) == nullptr) return;
    _folder = folder;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = _folder + "/game.log";
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> words = {TESSERA_BINARY, "--data-dir", _folder + "/data", "--seed", "7"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    _pid = Spawn(words, {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"}, &actions);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~WindowedGame() {
    if (_pid > 0) {
      kill(_pid, SIGKILL);
      waitpid(_pid, nullptr, 0);
    }
    if (!_folder.empty()) std::filesystem::remove_all(_folder);
  }
  bool Running() {
    return _pid > 0 && waitpid(_pid, nullptr, WNOHANG) == 0;
  }
  pid_t Pid() const { return _pid; }
  const std::string& Folder() const { return _folder; }
  // Sends SIGTERM and answers the seconds until the process was gone (-1: it had to be killed).
  double Terminate() {
    if (_pid <= 0) return -1;
    const auto start = SteadyClock::now();
    kill(_pid, SIGTERM);
    while (SteadyClock::now() - start < std::chrono::seconds(10)) {
      if (waitpid(_pid, nullptr, WNOHANG) == _pid) {
        _pid = -1;
        return std::chrono::duration<double>(SteadyClock::now() - start).count();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return -1;
  }
  // Waits for the game to end by itself.
  bool Wait(double seconds) {
    const auto start = SteadyClock::now();
    while (SteadyClock::now() - start < std::chrono::duration<double>(seconds)) {
      if (_pid > 0 && waitpid(_pid, nullptr, WNOHANG) == _pid) {
        _pid = -1;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

 private:
  std::string _folder;
  pid_t _pid = -1;
};

// The end of the game's log, for a run that stopped too early.
void PrintLogTail(const WindowedGame& game) {
  std::ifstream log(game.Folder() + "/game.log");
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  std::fprintf(stderr, "%s\n", text.substr(text.size() > 2000 ? text.size() - 2000 : 0).c_str());
}

// The renderer the game's "Window:" log line names ("software", "opengles2", ...), as the label.
void LabelWithRenderer(const WindowedGame& game, benchmark::State& state) {
  std::ifstream log(game.Folder() + "/game.log");
  for (std::string line; std::getline(log, line);) {
    const size_t window = line.find("Window: ");
    const size_t from = line.find("driver, ", window);
    const size_t to = line.find(" renderer", from);
    if (window == std::string::npos || from == std::string::npos || to == std::string::npos) continue;
    state.SetLabel(line.substr(from + 8, to - from - 8) + " renderer");
    return;
  }
}

bool HaveXvfb() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

// Samples CPU and memory once a second for `seconds` while the game runs; false when it stopped.
bool Watch(WindowedGame& game, double seconds, benchmark::State& state) {
  const Usage first = Sample(game.Pid());
  double rssMax = first.RssMegabytes;
  double rssHalfway = first.RssMegabytes;
  bool halfwaySeen = false;
  Usage last = first;
  const auto start = SteadyClock::now();
  while (SteadyClock::now() - start < std::chrono::duration<double>(seconds)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    if (!game.Running()) return false;
    last = Sample(game.Pid());
    rssMax = std::max(rssMax, last.RssMegabytes);
    if (!halfwaySeen && SteadyClock::now() - start >= std::chrono::duration<double>(seconds / 2)) {
      halfwaySeen = true;
      rssHalfway = last.RssMegabytes;
    }
  }
  const double wall = std::chrono::duration<double>(SteadyClock::now() - start).count();
  state.counters["cpu_percent_of_a_core"] = 100 * (last.CpuSeconds - first.CpuSeconds) / wall;
  state.counters["rss_start_mb"] = first.RssMegabytes;
  state.counters["rss_halfway_mb"] = rssHalfway;
  state.counters["rss_end_mb"] = last.RssMegabytes;
  state.counters["rss_max_mb"] = rssMax;
  // Pages the game touches for the first time keep arriving for a while after start (more so on
  // a loaded machine), so "flat" is judged on the second half of the run.
  state.counters["rss_growth_second_half_mb"] = last.RssMegabytes - rssHalfway;
  return true;
}

void IdleWindow(benchmark::State& state) {
  if (!HaveXvfb()) return state.SkipWithError("Xvfb is not installed (scripts/setup.sh installs it)");
  for (auto _ : state) {
    VirtualDisplay display;
    if (display.Display().empty()) return state.SkipWithError("Xvfb did not start");
    WindowedGame game(display.Display(), {});
    std::this_thread::sleep_for(std::chrono::duration<double>(WarmUpSeconds));
    if (!game.Running() || !Watch(game, durationSeconds, state)) {
      PrintLogTail(game);
      return state.SkipWithError("the game stopped early (its log is above)");
    }
    LabelWithRenderer(game, state);
    state.counters["quit_ms"] = 1000 * game.Terminate();
    state.SetIterationTime(durationSeconds);
  }
}

void AutoplayWindow(benchmark::State& state) {
  if (!HaveXvfb()) return state.SkipWithError("Xvfb is not installed (scripts/setup.sh installs it)");
  for (auto _ : state) {
    VirtualDisplay display;
    if (display.Display().empty()) return state.SkipWithError("Xvfb did not start");
    char scriptPath[] = "/tmp/tessera-autoplay-XXXXXX";
    const int fd = mkstemp(scriptPath);
    if (fd < 0) return state.SkipWithError("cannot write the script");
    // A new player's session: consent, the four tutorial steps, then the classic game.
    const std::string script =
        "await screen consent 60\npress ContinueButton\nawait screen game 30\n"
        "drag panel:1 tile:4,3\nwait 3\ndrag panel:1 tile:3,5\nwait 3\ndrag panel:1 tile:2,4\nwait 5\n"
        "drag panel:1 stack\nwait 3\nautoplay " +
        std::to_string(WarmUpSeconds + durationSeconds + 1) + "\nquit\n";
    const bool written = write(fd, script.data(), script.size()) == static_cast<ssize_t>(script.size());
    close(fd);
    if (!written) return state.SkipWithError("cannot write the script");
    const std::string statsPath = std::string(scriptPath) + ".json";
    {
      WindowedGame game(display.Display(), {"--script", scriptPath, "--frame-stats", statsPath});
      std::this_thread::sleep_for(std::chrono::duration<double>(WarmUpSeconds));
      if (!game.Running() || !Watch(game, durationSeconds, state)) {
        unlink(scriptPath);
        PrintLogTail(game);
        return state.SkipWithError("the game stopped early (its log is above)");
      }
      game.Wait(30);
      LabelWithRenderer(game, state);
    }
    unlink(scriptPath);
    std::ifstream in(statsPath);
    nlohmann::json stats = nlohmann::json::parse(in, nullptr, false);
    unlink(statsPath.c_str());
    if (stats.is_discarded() || !stats.contains("work")) return state.SkipWithError("no frame times were written");
    state.counters["frames"] = stats["frames"].get<double>();
    state.counters["late_frames"] = stats["late_frames"].get<double>();
    state.counters["work_p50_ms"] = stats["work"]["p50_ms"].get<double>();
    state.counters["work_p99_ms"] = stats["work"]["p99_ms"].get<double>();
    state.counters["work_max_ms"] = stats["work"]["max_ms"].get<double>();
    // The work split: the game's own part (update, collection, draw calls) and the present.
    if (stats.contains("present")) {
      state.counters["game_p99_ms"] = stats["game"]["p99_ms"].get<double>();
      state.counters["game_max_ms"] = stats["game"]["max_ms"].get<double>();
      state.counters["present_p50_ms"] = stats["present"]["p50_ms"].get<double>();
      state.counters["present_p99_ms"] = stats["present"]["p99_ms"].get<double>();
    }
    state.counters["interval_p50_ms"] = stats["interval"]["p50_ms"].get<double>();
    state.counters["interval_p99_ms"] = stats["interval"]["p99_ms"].get<double>();
    state.SetIterationTime(durationSeconds);
  }
}
}  // namespace

BENCHMARK(IdleWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(AutoplayWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
  // --duration=SECONDS is ours; everything else goes to Google Benchmark.
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    const std::string word = argv[i];
    if (word.rfind("--duration=", 0) == 0) {
      char* end = nullptr;
      const double value = std::strtod(word.c_str() + 11, &end);
      if (end == nullptr || *end != '\0' || !(value >= 1 && value <= 3600)) {
        std::fprintf(stderr, "--duration: expected seconds from 1 to 3600, got '%s'\n", word.c_str() + 11);
        return 2;
      }
      durationSeconds = value;
    } else {
      rest.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
