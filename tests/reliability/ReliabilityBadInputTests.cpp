// Every loader (and the analytics file, which is appended to) fed the same table of bad inputs: each run must end on its own within its
// time-out (no hang), never by a signal (no crash), with exit code 0, 1 or 2, and what was in a
// damaged data file must still be somewhere in the data folder (kept or set aside).
#include "ReliabilityRun.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct BadInput {
  std::string Name;
  std::string Bytes;  // for regular files
  enum Kind { File, Directory, Fifo, SymlinkToDevice, Unreadable } Type = File;
};

std::vector<BadInput> BadInputs() {
  std::string deep(100000, '[');
  deep += std::string(100000, ']');
  std::string nul = "{\"CurrencyWallet\"";
  nul += '\0';
  nul += ":1}";
  return {
      {"empty", ""},
      {"truncated", R"({"CurrencyWallet":{"0":{"Balance":)"},
      {"NUL", nul},
      {"invalid UTF-8", "{\"Name\":\"\xC3\x28\xFF\"}"},
      {"deep nesting", deep},
      {"huge numbers", R"({"CurrencyWallet":{"0":{"Balance":1e999999}},"Difficulty":99999999999999999999999,"n":18446744073709551615})"},
      {"wrong types", R"({"CurrencyWallet":"rich","GameStatistics":[1],"GameInstance":7,"remote_config_url":5})"},
      {"oversized", std::string(20 * 1024 * 1024, ' ') + "{}"},
      {"directory", "", BadInput::Directory},
      {"FIFO", "", BadInput::Fifo},
      {"symlink to a device", "", BadInput::SymlinkToDevice},
      {"unreadable", "{\"a\":1}", BadInput::Unreadable},
  };
}

struct Loader {
  std::string Name;
  // Where the input goes, relative to the run's folder.
  std::string Place;
  // The command line that makes the game read it (the data folder is "data").
  std::vector<std::string> Arguments;
  bool InDataFolder = false;
  // Outside services start only once the privacy policy is accepted: the run plays a returning
  // player who accepted it.
  bool PolicyAccepted = false;
};

std::vector<Loader> Loaders() {
  return {
      {"save file", "data/SaveFile.sav", {}, true},
      {"classic save file", "data/Classic/Classic.sav", {}, true},
      {"backup of a damaged save file", "data/SaveFile.sav.bak", {}, true},
      {"preference store", "data/preferences.json", {}, true},
      {"script", "input", {"--script", "input"}},
      {"level", "input", {"--level", "input"}},
      {"settings", "input", {"--settings", "input"}},
      // Enough frames for the fetch to start and the first analytics events to be written.
      {"remote configuration file", "input", {"--set", "remote_config_url=file://@/input", "--frames", "200"}, false,
       true},
      // Appended to, never read whole: only hangs and crashes count, and a FIFO must be named.
      {"analytics file", "data/analytics.jsonl", {"--frames", "200"}, false, true},
  };
}

void Place(const fs::path& where, const BadInput& input, const fs::path& folder) {
  fs::create_directories(where.parent_path());
  switch (input.Type) {
    case BadInput::File:
    case BadInput::Unreadable:
      WriteWhole(where, input.Bytes);
      if (input.Type == BadInput::Unreadable) fs::permissions(where, fs::perms::none);
      break;
    case BadInput::Directory: fs::create_directories(where); break;
    case BadInput::Fifo: ::mkfifo(where.c_str(), 0644); break;
    case BadInput::SymlinkToDevice: fs::create_symlink("/dev/zero", where); break;
  }
  // The game may run as another user (below); it must be able to use the folder.
  for (const fs::path& path : {folder, folder / "data", folder / "data" / "Classic"}) {
    std::error_code ignored;
    if (fs::is_directory(path, ignored)) fs::permissions(path, fs::perms::all, ignored);
  }
}

// True when the bytes are still in a file somewhere under the folder (kept, backed up or set aside).
bool BytesKept(const fs::path& folder, const std::string& bytes) {
  for (const fs::path& file : FilesUnder(folder)) {
    std::error_code error;
    if (fs::file_size(file, error) == bytes.size() && ReadWhole(file) == bytes) return true;
  }
  return false;
}

}  // namespace

TEST(ReliabilityBadInput, EveryLoaderRefusesEveryBadInputWithoutHangOrLoss) {
  // As root a file without permissions is still readable; the game then runs without root's
  // power to read past permissions.
  const bool asRoot = ::geteuid() == 0;
  if (asRoot) std::cout << "running as root: the unreadable cases run the game without root's permission override\n";
  std::vector<std::function<void()>> jobs;
  std::mutex mutex;
  std::vector<std::string> failures;
  for (const Loader& loader : Loaders()) {
    for (const BadInput& input : BadInputs()) {
      jobs.push_back([&, loader, input] {
        Figures().InputsTried++;
        const std::string name = loader.Name + " / " + input.Name;
        TempDir dir;
        fs::path where = dir.Path() / loader.Place;
        if (loader.Name.find("backup") != std::string::npos) WriteWhole(dir.Path() / "data" / "SaveFile.sav", "{\"tor");
        Place(where, input, dir.Path());
        if (loader.PolicyAccepted) {
          fs::create_directories(dir.Path() / "data");
          WriteWhole(dir.Path() / "data" / "preferences.json", "{\"policy\":1}");
        }
        GameRunOptions options;
        options.WorkingFolder = dir.Path();
        options.Arguments = {"--data-dir", (dir.Path() / "data").string(), "--now", "2026-04-15 10:00:00"};
        if (std::find(loader.Arguments.begin(), loader.Arguments.end(), "--frames") == loader.Arguments.end()) {
          options.Arguments.insert(options.Arguments.end(), {"--frames", "3"});
        }
        for (std::string argument : loader.Arguments) {
          if (size_t at = argument.find("@"); at != std::string::npos) argument.replace(at, 1, dir.String());
          options.Arguments.push_back(argument);
        }
        options.TimeoutSeconds = 40;
        if (input.Type == BadInput::Unreadable && asRoot) options.WithoutPermissionOverride = true;
        GameRun run = RunGame(options);
        std::vector<std::string> problems;
        if (run.TimedOut) problems.push_back("hangs");
        if (run.Signal != 0 && !run.TimedOut) problems.push_back("ended by signal " + std::to_string(run.Signal));
        if (!run.TimedOut && run.Signal == 0 && (run.ExitCode < 0 || run.ExitCode > 2)) {
          problems.push_back("exit code " + std::to_string(run.ExitCode));
        }
        // The command line may refuse a folder given as a file; any other refusal would mean the
        // loader was never reached.
        bool givenAsFile = loader.Arguments.size() == 2 && loader.Arguments[1] == "input";
        if (run.Output.find("Run with --help") != std::string::npos && !(givenAsFile && input.Type == BadInput::Directory)) {
          problems.push_back("the command line was refused");
        }
        if (input.Type == BadInput::Fifo && !run.TimedOut && loader.Name.find("remote") == std::string::npos &&
            run.Output.find("FIFO") == std::string::npos) {
          problems.push_back("the message does not say it found a FIFO");
        }
        if (loader.InDataFolder && (input.Type == BadInput::File || input.Type == BadInput::Unreadable) &&
            input.Name != "wrong types" && !input.Bytes.empty() && !BytesKept(dir.Path() / "data", input.Bytes)) {
          Figures().Lost++;
          problems.push_back("the damaged file's bytes are gone");
        }
        // The bad input itself does not parse; only files the game wrote count.
        CheckStoredFilesParse(dir.Path() / "data", problems, where);
        std::lock_guard lock(mutex);
        for (const std::string& problem : problems) {
          failures.push_back(name + ": " + problem + "\n" + run.Output.substr(0, 2000));
        }
      });
    }
  }
  RunInParallel(jobs);
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
}
