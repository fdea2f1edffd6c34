// The game in a hostile environment: a full disk and a read-only folder (a small tmpfs in a user
// and mount namespace, skipped with a message where the system does not allow one), a file-size
// limit, /dev/full, two games on one data folder, and a sentinel secret that must appear in no
// log, dump or file the game writes.
#include "ReliabilityRun.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::vector<std::string> Start(const fs::path& data, int frames = 3) {
  return {"--data-dir", data.string(), "--frames", std::to_string(frames), "--now", "2026-04-15 10:00:00"};
}

void WriteOlderRecords(const fs::path& data) {
  json score = {{"BestScoreEver", 800}, {"TotalClassicModeScore", 5000}};
  WriteWhole(data / "preferences.json", json{{"classicScore", score.dump()}}.dump());
}

bool NamespacesWork() {
  return std::system("unshare --user --map-root-user --mount /bin/sh -c 'mount -t tmpfs -o size=64k none /mnt' "
                     ">/dev/null 2>&1") == 0;
}

// A shell wrapper: a fresh tmpfs of `size` at `disk` in a private namespace, `setup` run in it,
// the game run (twice when `secondRun` is given, after it), the disk copied to `out` after.
std::string TmpfsWrapper(const fs::path& disk, const fs::path& out, const std::string& size, const std::string& setup,
                         const std::string& secondRun = "") {
  std::string inner = "mount -t tmpfs -o size=" + size + " none " + disk.string() + " && " + setup + "; \"$@\"; echo $? > " +
                      (out / "first-code").string() + "; ";
  if (!secondRun.empty()) inner += secondRun + "; \"$@\"; echo $? > " + (out / "second-code").string() + "; ";
  inner += "cp -a " + disk.string() + "/. " + (out / "disk").string() + "/";
  return "exec unshare --user --map-root-user --mount /bin/sh -c '" + inner + "' inner";
}

// The folders of a tmpfs case: the mount point, where its content is copied out, and a seed.
struct TmpfsCase {
  TempDir Dir;
  fs::path Disk = Dir.Path() / "disk";
  fs::path Out = Dir.Path() / "out";
  fs::path Seed = Dir.Path() / "seed";
  TmpfsCase() {
    fs::create_directories(Disk);
    fs::create_directories(Out / "disk");
  }
};

int CodeIn(const fs::path& file) {
  std::string text = ReadWhole(file);
  return text.empty() ? -1 : std::stoi(text);
}

}  // namespace

TEST(ReliabilityEnvironment, FullDiskFailsCleanlyAndTheImportWaitsForSpace) {
  if (!NamespacesWork()) GTEST_SKIP() << "no user and mount namespace here; the full-disk case is skipped";
  TmpfsCase folders;
  const fs::path &disk = folders.Disk, &out = folders.Out, &seed = folders.Seed;
  WriteOlderRecords(seed);
  GameRunOptions options;
  options.Arguments = Start(disk);
  options.Arguments.push_back("--screenshot");
  options.Arguments.push_back((disk / "shot.png").string());
  // Fill the disk to the last byte, run, then free it and run again.
  options.Wrapper = TmpfsWrapper(disk, out, "2m",
                                 "cp -a " + seed.string() + "/. " + disk.string() + "/ && (head -c 4194304 /dev/zero > " +
                                     (disk / "filler").string() + " 2>/dev/null; true)",
                                 "rm -f " + (disk / "filler").string());
  GameRun run = RunGame(options);
  ASSERT_FALSE(run.TimedOut) << run.Output;
  EXPECT_NE(CodeIn(out / "first-code"), 0) << "a screenshot that could not be written must fail the run\n" << run.Output;
  EXPECT_EQ(CodeIn(out / "second-code"), 0) << run.Output;
  EXPECT_EQ(run.Output.find("Insufficient disk space or file not found. Save file"), std::string::npos);
  std::vector<std::string> problems;
  CheckStoredFilesParse(out / "disk", problems);
  for (const std::string& problem : problems) ADD_FAILURE() << problem;
  EXPECT_EQ(ReadWhole(out / "disk" / "preferences.json").find("classicScore") != std::string::npos, true)
      << "the older records must survive the full disk";
  std::optional<json> classic = ReadStoredObject(out / "disk" / "Classic" / "Classic.sav");
  ASSERT_TRUE(classic.has_value()) << "the import runs once there is space again\n" << run.Output;
  EXPECT_EQ((*classic)["GameStatistics"].value("ScoreAccumulation", 0), 5000);
}

TEST(ReliabilityEnvironment, ReadOnlyFolderChangesNothingAndDoesNotHang) {
  if (!NamespacesWork()) GTEST_SKIP() << "no user and mount namespace here; the read-only case is skipped";
  TmpfsCase folders;
  const fs::path &disk = folders.Disk, &out = folders.Out, &seed = folders.Seed;
  ASSERT_EQ(RunGame(Start(seed)).ExitCode, 0);
  GameRunOptions options;
  options.Arguments = Start(disk);
  options.Wrapper = TmpfsWrapper(disk, out, "4m",
                                 "cp -a " + seed.string() + "/. " + disk.string() + "/ && mount -o remount,ro " + disk.string());
  GameRun run = RunGame(options);
  ASSERT_FALSE(run.TimedOut) << run.Output;
  int code = CodeIn(out / "first-code");
  EXPECT_TRUE(code == 0 || code == 1) << code << "\n" << run.Output;
  for (const fs::path& file : FilesUnder(seed)) {
    fs::path copy = out / "disk" / fs::relative(file, seed);
    EXPECT_EQ(ReadWhole(copy), ReadWhole(file)) << copy;
  }
}

TEST(ReliabilityEnvironment, WritesPastTheFileSizeLimitFailLikeAFullDisk) {
  TempDir dir;
  fs::path data = dir.Path() / "data";
  WriteOlderRecords(data);
  GameRunOptions options;
  options.Arguments = Start(data);
  options.Wrapper = "ulimit -f 1 && exec";  // 512-byte files at most
  GameRun run = RunGame(options);
  EXPECT_EQ(run.Signal, 0) << "the game was killed by signal " << run.Signal << "\n" << run.Output;
  EXPECT_TRUE(run.ExitCode == 0 || run.ExitCode == 1) << run.Output;
  std::vector<std::string> problems;
  CheckStoredFilesParse(data, problems);
  for (const std::string& problem : problems) ADD_FAILURE() << problem;
  EXPECT_NE(ReadWhole(data / "preferences.json").find("classicScore"), std::string::npos);
}

TEST(ReliabilityEnvironment, ScreenshotAndStateThatCannotBeWrittenFailTheRun) {
  TempDir dir;
  fs::path data = dir.Path() / "data";
  WriteWhole(dir.Path() / "state.script", "frames 2\nstate /dev/full\n");
  WriteWhole(dir.Path() / "save.script", "frames 2\nstate " + (data / "SaveFile.sav").string() + "\n");
  struct Case {
    std::string Name;
    std::vector<std::string> Arguments;
  };
  for (const Case& c : std::vector<Case>{{"screenshot to /dev/full", {"--screenshot", "/dev/full"}},
                                         {"state to /dev/full", {"--script", (dir.Path() / "state.script").string()}},
                                         {"state over a save file", {"--script", (dir.Path() / "save.script").string()}}}) {
    SCOPED_TRACE(c.Name);
    GameRunOptions options;
    options.Arguments = Start(data);
    options.Arguments.insert(options.Arguments.end(), c.Arguments.begin(), c.Arguments.end());
    GameRun run = RunGame(options);
    EXPECT_NE(run.ExitCode, 0) << run.Output;
    EXPECT_FALSE(run.TimedOut);
  }
  std::optional<json> save = ReadStoredObject(data / "SaveFile.sav");
  ASSERT_TRUE(save.has_value());
  EXPECT_TRUE(save->contains("CurrencyWallet")) << "the state dump must not replace the save file";
}

TEST(ReliabilityEnvironment, OneGamePerDataFolder) {
  TempDir dir;
  fs::path data = dir.Path() / "data";
  GameRun first;
  GameRunOptions running;
  running.Arguments = Start(data, 100000000);
  running.KillAfterSeconds = 15;
  std::thread game([&] { first = RunGame(running); });
  // Wait until the first game has started (its wallet is on disk), then try a second one.
  for (int i = 0; i < 600 && !fs::exists(data / "SaveFile.sav"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  GameRun second = RunGame(Start(data));
  EXPECT_NE(second.ExitCode, 0) << second.Output;
  EXPECT_NE(second.Output.find("another game is running"), std::string::npos) << second.Output;

  // Several at once on a fresh folder: the ones that get in run, the others are refused, and no
  // record is damaged or loses a replace.
  fs::path shared = dir.Path() / "shared";
  WriteOlderRecords(shared);
  std::vector<GameRun> crowd(6);
  std::vector<std::function<void()>> jobs;
  for (GameRun& run : crowd) jobs.push_back([&run, &shared] { run = RunGame(Start(shared, 10)); });
  RunInParallel(jobs, 6);
  int ran = 0;
  for (const GameRun& run : crowd) {
    if (run.ExitCode == 0) ++ran;
    EXPECT_TRUE(run.ExitCode == 0 || run.Output.find("another game is running") != std::string::npos) << run.Output;
    EXPECT_EQ(run.Output.find("Could not replace"), std::string::npos) << run.Output;
  }
  EXPECT_GE(ran, 1);
  std::vector<std::string> problems;
  CheckStoredFilesParse(shared, problems);
  for (const std::string& problem : problems) ADD_FAILURE() << problem;

  game.join();
  // The first game was killed; the kernel dropped its lock, so the folder is usable again.
  EXPECT_EQ(first.Signal, SIGKILL);
  EXPECT_EQ(RunGame(Start(data)).ExitCode, 0);
}

TEST(ReliabilityEnvironment, NoSecretInAnyLogDumpOrFile) {
  const std::string secret = "s3cr3t-SENTINEL-7731";
  TempDir dir;
  fs::path data = dir.Path() / "data";
  std::vector<std::string> places;
  auto search = [&](const std::string& where, const std::string& text) {
    if (text.find(secret) != std::string::npos) places.push_back(where);
  };
  // A rejected value on the command line, with credentials, query and fragment.
  for (const std::string& assignment :
       {"remote_config_url=htp://user:" + secret + "@x/?token=" + secret + "#" + secret,
        "analytics_collector_url=ftp://h/p?key=" + secret}) {
    GameRunOptions options;
    options.Arguments = Start(data);
    options.Arguments.push_back("--set");
    options.Arguments.push_back(assignment);
    GameRun run = RunGame(options);
    EXPECT_EQ(run.ExitCode, 2) << run.Output;
    search("the log of --set " + assignment.substr(0, assignment.find('=')), run.Output);
  }
  // Settings that hold the secret in good and bad entries, a game that runs with them and dumps
  // its state.
  json settings = {{"remote_config_url", "http://127.0.0.1:9/config.json?key=" + secret},
                   {"remote_config_token", secret},
                   {"analytics_collector_url", "gopher://user:" + secret + "@host/"},
                   {"analytics_collector_token", secret}};
  WriteWhole(dir.Path() / "settings.json", settings.dump());
  WriteWhole(dir.Path() / "run.script", "frames 30\nstate " + (dir.Path() / "state.json").string() + "\n");
  GameRunOptions options;
  options.Arguments = Start(data);
  options.Arguments.insert(options.Arguments.end(), {"--settings", (dir.Path() / "settings.json").string(), "--script",
                                                     (dir.Path() / "run.script").string()});
  GameRun run = RunGame(options);
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  search("the log of a run with settings", run.Output);
  for (const fs::path& file : FilesUnder(dir.Path())) {
    if (file.filename() == "settings.json") continue;  // the test's own input
    search(file.string(), ReadWhole(file));
  }
  EXPECT_TRUE(fs::exists(dir.Path() / "state.json"));
  for (const std::string& place : places) ADD_FAILURE() << "the secret appears in " << place;
}
