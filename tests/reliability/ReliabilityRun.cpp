/*
 * Starts the program under test as a child process, polls it until it ends or is killed, and
 * gathers its exit code, signal and combined output into a GameRun. The remaining helpers read and
 * write files and walk a folder for stored records that no longer parse. Runs and checks count
 * into one shared set of figures, which a global test environment prints at the end. The counters
 * are atomic because RunInParallel lets several runs count at once.
 */
#include "ReliabilityRun.h"

#include "runtime/JsonText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Drops the two capabilities that let root read, write and search past file permissions, from
// the bounding set too, so the program exec'd next (as root) does not get them back.
bool DropPermissionOverride() {
  // Dropping from the bounding set needs CAP_SETPCAP, so a process without it gets false here, and
  // RunGame then ends the child with code 125.
  for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
    if (::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0) return false;
  }
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  // Version 3 of the call fills two 32-bit halves, so the array needs two elements even though
  // both capabilities, numbers 1 and 2, sit in the first as masks 2 and 4.
  __user_cap_data_struct data[2]{};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
    const unsigned bit = 1u << capability;
    data[0].effective &= ~bit;
    data[0].permitted &= ~bit;
    data[0].inheritable &= ~bit;
  }
  return ::syscall(SYS_capset, &header, data) == 0;
}
}  // namespace

namespace fs = std::filesystem;

extern char** environ;

ReliabilityFigures& Figures() {
  static ReliabilityFigures figures;
  return figures;
}

std::string GameProgram() {
  // An unset variable and an empty one both fall back to the path compiled in.
  const char* other = std::getenv("TESSERA_UNDER_TEST");
  return other != nullptr && *other != 0 ? other : TESSERA_BINARY;
}

GameRun RunGame(const GameRunOptions& options) {
  GameRun run;
  Figures().Runs++;
  // mkstemp writes the chosen name into this array. The name is unlinked at once and the file
  // lives on through the descriptor, so nothing stays in /tmp if the test dies. Unlike a pipe, a
  // file cannot fill up and block the child while the parent only polls.
  char outputName[] = "/tmp/tessera-run-XXXXXX";
  int output = ::mkstemp(outputName);
  if (output < 0) {
    run.Output = "cannot make an output file";
    return run;
  }
  ::unlink(outputName);
  std::vector<std::string> arguments{GameProgram(), "--headless"};
  // The word after the script becomes $0, so "$@" starts at the program. A wrapper of `nice` thus
  // runs `nice <program> --headless` followed by the test's arguments.
  if (!options.Wrapper.empty()) arguments = {"/bin/sh", "-c", options.Wrapper + " \"$@\"", "wrapper", GameProgram(), "--headless"};
  arguments.insert(arguments.end(), options.Arguments.begin(), options.Arguments.end());
  std::vector<std::string> environment{"SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=dummy"};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text(*entry);
    // Variables with this prefix are kept from the child unless the options pass them, so one set
    // around the test run does not change the game.
    if (text.rfind("TESSERA_TEST_", 0) != 0) environment.push_back(text);
  }
  environment.insert(environment.end(), options.Environment.begin(), options.Environment.end());
  // Built before the fork, since another thread may hold the allocator's lock at that moment and
  // the child could then hang on an allocation. The pointers lead into the strings, so neither
  // list may change before execve.
  std::vector<char*> argv, envp;
  for (std::string& text : arguments) argv.push_back(text.data());
  argv.push_back(nullptr);
  for (std::string& text : environment) envp.push_back(text.data());
  envp.push_back(nullptr);

  auto started = std::chrono::steady_clock::now();
  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(output, 1);
    ::dup2(output, 2);
    int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0) ::dup2(null, 0);
    // The folder is entered before the capabilities go, while root can still pass its permissions.
    // Codes 126, 125 and 127 tell a failed chdir, drop and execve apart. _exit avoids flushing
    // output buffers copied from the parent.
    if (!options.WorkingFolder.empty() && ::chdir(options.WorkingFolder.c_str()) != 0) ::_exit(126);
    if (options.WithoutPermissionOverride && !DropPermissionOverride()) ::_exit(125);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  int status = 0;
  bool killed = false;
  for (;;) {
    pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) break;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The planned kill is tested first, so when both limits are due it does not count as a hang.
    // After either kill the loop goes on until waitpid has collected the child.
    if (!killed && options.KillAfterSeconds && seconds >= *options.KillAfterSeconds) {
      ::kill(child, SIGKILL);
      killed = true;
    } else if (!killed && seconds >= options.TimeoutSeconds) {
      ::kill(child, SIGKILL);
      killed = true;
      run.TimedOut = true;
      Figures().Hangs++;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) run.ExitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) {
    run.Signal = WTERMSIG(status);
    // A game that exits before its planned kill has no signal and is not counted here.
    if (run.Signal == SIGKILL && !run.TimedOut) Figures().Kills++;
  }
  ::lseek(output, 0, SEEK_SET);
  char buffer[65536];
  // The child shares this descriptor's offset and leaves it at the end of its output, hence the
  // rewind before reading.
  for (ssize_t got; (got = ::read(output, buffer, sizeof(buffer))) > 0;) run.Output.append(buffer, static_cast<size_t>(got));
  ::close(output);
  return run;
}

GameRun RunGame(std::vector<std::string> arguments) {
  GameRunOptions options;
  options.Arguments = std::move(arguments);
  return RunGame(options);
}

void RunInParallel(const std::vector<std::function<void()>>& jobs, int threads) {
  // Each fetch_add hands out one index, so no job runs twice. With 5 jobs and 4 threads the
  // counter ends at 9, as every worker overshoots once. Joining before the return keeps the
  // captured references valid.
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < threads; ++i) {
    workers.emplace_back([&] {
      for (size_t job; (job = next.fetch_add(1)) < jobs.size();) jobs[job]();
    });
  }
  for (std::thread& worker : workers) worker.join();
}

std::string ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteWhole(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

std::optional<nlohmann::json> ReadStoredObject(const fs::path& file) {
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return std::nullopt;
  JsonResult<nlohmann::json> parsed = JsonText::Parse(ReadWhole(file));
  // Valid JSON that is not an object, such as an array, is refused as well.
  if (!parsed.IsOk() || !parsed.Value.is_object()) return std::nullopt;
  return parsed.Value;
}

void CheckStoredFilesParse(const fs::path& folder, std::vector<std::string>& problems, const fs::path& skip) {
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    std::string name = it->path().filename().string();
    // `slot.sav.bak` counts as a record but `slot.sav.tmp` does not, so an unfinished temporary
    // file is not reported as torn.
    bool record = name.ends_with(".sav") || name.ends_with(".sav.bak") || name == "preferences.json" ||
                  name == "preferences.json.bak";
    if (!record || (!skip.empty() && it->path() == skip)) continue;
    if (!ReadStoredObject(it->path())) {
      Figures().Torn++;
      problems.push_back(it->path().string() + " does not parse as a JSON object");
    }
  }
}

std::vector<fs::path> FilesUnder(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error)) files.push_back(it->path());
  }
  return files;
}

namespace {
// Prints the figures once every test has run.
class FiguresReport : public ::testing::Environment {
 public:
  void TearDown() override {
    const ReliabilityFigures& f = Figures();
    std::cout << "\nReliability figures: runs " << f.Runs << ", kills " << f.Kills << ", torn " << f.Torn << ", lost "
              << f.Lost << ", inputs tried " << f.InputsTried << ", hangs " << f.Hangs << "\n";
  }
};
// Registered during static initialisation, before the tests run; GoogleTest takes ownership and
// deletes the object.
[[maybe_unused]] ::testing::Environment* const report = ::testing::AddGlobalTestEnvironment(new FiguresReport);
}  // namespace
