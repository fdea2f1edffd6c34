// What a new player or packager meets on the first run, with the real program: no display, a data
// folder that cannot be written, content that is not there, an unknown language, Ctrl-C.
#include "GameProcess.h"
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The single quotes keep a path with spaces in one argument. The path itself must not contain a
// single quote.
std::string DataArgument(const fs::path& data) { return "--data-dir '" + data.string() + "'"; }

// `prefix` comes after the audio setting, so a wrapping command such as the read-only mount
// inherits that setting and passes it on to the game.
GameRun RunHeadless(const TempDir& folder, const std::string& arguments, const fs::path& data,
                    const std::string& prefix = "") {
  return GameProcess::Run(folder, "--headless " + DataArgument(data) + " " + arguments,
                          "env SDL_AUDIODRIVER=dummy " + prefix);
}

// Counts matches that do not overlap, as the search goes on behind each match: "aa" occurs twice
// in "aaaa". `part` must not be empty, or the position would never advance.
size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// Empty lines are dropped and a last line without a line break is kept. For "a\n\nb" the ends
// found are 1, 2 and 4: the first gives "a", the second is an empty line, and the third, the
// text's length, gives "b".
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// A read-only bind mount of `folder` in a private user and mount namespace, as the tests may run
// as root (for whom clearing write bits changes nothing). "" when this machine cannot make one.
std::string ReadOnlyMountPrefix(const fs::path& folder) {
  // The folder is first bound onto itself, because remounting read-only needs a mount point to
  // work on. The probe performs just the mounts, and they vanish with its namespace, so trying
  // them leaves the folder unchanged.
  const std::string probe = "unshare -r -m sh -c 'mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" \"$0\"' '" +
                            folder.string() + "' >/dev/null 2>&1";
  if (std::system(probe.c_str()) != 0) return "";
  // The game's command line is appended after the "_". In the inner shell the folder is $0 and "_"
  // is $1, so shift drops the "_" and exec "$@" replaces the shell with the game, whose exit code
  // is then the one reported.
  return "unshare -r -m sh -c 'mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" \"$0\" && shift && exec \"$@\"' '" +
         folder.string() + "' _";
}

}  // namespace

TEST(FirstRun, WithoutADisplayTheGameSaysSoInOneLineAndStops) {
  // The timeout catches the old fault: an invisible window that never ends.
  const std::string cases[] = {
      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
      "env -u WAYLAND_DISPLAY DISPLAY=:0 SDL_VIDEODRIVER=offscreen",
      "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy",
  };
  for (const std::string& environment : cases) {
    TempDir folder;
    const fs::path data = folder.Path() / "data";
    // No --headless here, so a display is really needed. If the game hung, timeout would end it
    // with code 124 instead of the expected 1.
    GameRun run = GameProcess::Run(folder, DataArgument(data), environment + " SDL_AUDIODRIVER=dummy timeout 20");
    EXPECT_EQ(run.ExitCode, 1) << environment << "\n" << run.Output;
    std::vector<std::string> lines = LinesOf(run.Output);
    // Stops here unless there is exactly one line, which also makes lines[0] valid below.
    ASSERT_EQ(lines.size(), 1u) << environment << "\n" << run.Output;
    EXPECT_NE(lines[0].find("No display found"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("--headless --screenshot FILE"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("xvfb-run"), std::string::npos) << lines[0];
    EXPECT_FALSE(fs::exists(data)) << "nothing starts before the display is known";
  }
}

TEST(FirstRun, ADataFolderThatCannotBeWrittenIsToldOnceAndTheGamePlaysOn) {
  TempDir folder;
  WriteFileText(folder.Path() / "plain-file", "not a folder");
  struct Case {
    std::string Name;
    fs::path Data;
    std::string Prefix;
  };
  // No folder can be created beneath a plain file, not even by root, so this case works on every
  // machine.
  std::vector<Case> cases = {{"parent is a file", folder.Path() / "plain-file" / "data", ""}};
  const fs::path readOnly = folder.Path() / "read-only";
  fs::create_directories(readOnly);
  if (std::string prefix = ReadOnlyMountPrefix(readOnly); !prefix.empty()) {
    cases.push_back({"read-only mount", readOnly, prefix});
  } else {
    std::cout << "[  NOTE    ] no user namespaces here: the read-only mount case is skipped\n";
  }
  const fs::path state = folder.Path() / "state.json";
  // The dump is written beside the data folder, not in it, so it still arrives when the data
  // cannot be stored.
  WriteFileText(folder.Path() / "play.txt", "frames 5\ndrag panel:0 tile:0,0\nwait 0.5\nstate " + state.string() + "\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A dump left by the previous case must not be mistaken for this one's.
    fs::remove(state);
    GameRun run = RunHeadless(folder, "--seed 7 --sample board --script play.txt", c.Data, c.Prefix);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(CountOf(run.Output, "cannot be written"), 1u) << run.Output;
    // Together with the count above, this means one error for the whole run, however many saves
    // are tried after it.
    EXPECT_EQ(CountOf(run.Output, "[error]"), 1u) << run.Output;
    EXPECT_EQ(run.Output.find("Insufficient disk space"), std::string::npos) << run.Output;
    EXPECT_EQ(run.Output.find("No permission"), std::string::npos) << run.Output;
    EXPECT_EQ(run.Output.find("Create classic data"), std::string::npos) << "nothing was created\n" << run.Output;
    nlohmann::json dump = nlohmann::json::parse(ReadFileText(state));
    EXPECT_GT(dump["board"]["Score"].get<int>(), 0) << "the game went on";
    const auto& nodes = dump["runtime"]["canvasNodes"];
    // The player is told on screen as well, by a notice that has to be among the drawn nodes.
    EXPECT_NE(std::find(nodes.begin(), nodes.end(), "SavingOffNotice/Card/Label"), nodes.end()) << nodes.dump();
  }
  // The mount ended with the game's namespace, so this looks at the real folder underneath.
  EXPECT_TRUE(fs::is_empty(readOnly));
}

TEST(FirstRun, MissingOrBrokenContentEndsStartUpWithAReason) {
  TempDir folder;
  const fs::path empty = folder.Path() / "empty";
  fs::create_directories(empty);
  const fs::path broken = folder.Path() / "broken";
  // The real content with one file spoilt, so that the parsing of blocks.json is what fails and
  // not some other missing file.
  fs::copy(TESSERA_SOURCE_DIR "/content", broken, fs::copy_options::recursive);
  WriteFileText(broken / "blocks.json", "{ not json");
  // The second case names an existing file where a folder is expected, which needs a different
  // reason from a path that does not exist.
  const std::pair<fs::path, std::string> cases[] = {
      {folder.Path() / "nowhere", "does not exist"},
      {folder.Path() / "broken" / "blocks.json", "not a folder"},
      {empty, "has no blocks.json"},
      {broken, "cannot be loaded"},
  };
  for (const auto& [content, reason] : cases) {
    GameRun run = RunHeadless(folder, "--frames 5 --content-dir '" + content.string() + "'", folder.Path() / "data");
    EXPECT_EQ(run.ExitCode, 1) << content << "\n" << run.Output;
    EXPECT_NE(run.Output.find(reason), std::string::npos) << content << "\n" << run.Output;
    // The message has to name the path too, so the reader knows which folder was tried.
    EXPECT_NE(run.Output.find(content.string()), std::string::npos) << run.Output;
  }
}

TEST(FirstRun, AnOfflineStartLogsNoErrorsAndSaysCreatedOnlyWhenItCreated) {
  TempDir folder;
  const fs::path data = folder.Path() / "data";
  // A new player accepts the privacy policy; only then do the outside services start.
  WriteFileText(folder.Path() / "accept.script", "await screen consent\npress ContinueButton\nframes 120\n");
  GameRun first = RunHeadless(folder, "--script '" + (folder.Path() / "accept.script").string() + "'", data);
  ASSERT_EQ(first.ExitCode, 0) << first.Output;
  EXPECT_EQ(first.Output.find("[error]"), std::string::npos) << first.Output;
  EXPECT_NE(first.Output.find("no configuration address is set"), std::string::npos) << first.Output;
  EXPECT_EQ(CountOf(first.Output, "Create classic data folder"), 1u) << first.Output;
  // The same data folder as before: it exists now, so a message about creating it would be untrue.
  GameRun second = RunHeadless(folder, "--frames 40", data);
  ASSERT_EQ(second.ExitCode, 0) << second.Output;
  EXPECT_EQ(second.Output.find("Create classic data"), std::string::npos) << second.Output;
  EXPECT_EQ(second.Output.find("[error]"), std::string::npos) << second.Output;
}

TEST(FirstRun, AnUnknownLocaleWarnsAndNamesTheAvailableOnes) {
  TempDir folder;
  GameRun run = RunHeadless(folder, "--frames 5 --locale xx-YY", folder.Path() / "data");
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_NE(run.Output.find("[warning] --locale xx-YY"), std::string::npos) << run.Output;
  EXPECT_NE(run.Output.find("en, de, es, fr, it, pt, ru, vi-VN"), std::string::npos) << run.Output;
  // The counterpart: a language from the list must not bring the warning, which shows that it
  // depends on the name and not on the option being used.
  GameRun known = RunHeadless(folder, "--frames 5 --locale de", folder.Path() / "data");
  EXPECT_EQ(known.Output.find("[warning] --locale"), std::string::npos) << known.Output;
}

TEST(FirstRun, CtrlCAndSigtermEndTheGameQuicklyAndFlushTheSaves) {
  for (int signal : {SIGINT, SIGTERM}) {
    TempDir folder;
    const fs::path data = folder.Path() / "data";
    // The dump doubles as a sign that the game is up: it is written after ten frames, and the
    // signal is sent only once it exists.
    const fs::path ready = folder.Path() / "ready.json";
    // An hour of game, so only the signal can end it.
    WriteFileText(folder.Path() / "long.txt", "frames 10\nstate " + ready.string() + "\nwait 3600\n");
    GameProcess game(folder, "--headless --step-hz 60 " + DataArgument(data) + " --script long.txt",
                     "env SDL_AUDIODRIVER=dummy");
    // Looks every 10 ms, up to 2000 times, so a slow start has about 20 seconds.
    for (int i = 0; i < 2000 && !fs::exists(ready); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(ready)) << "the game did not start";
    game.Signal(signal);
    GameRun run;
    ASSERT_TRUE(game.WaitFor(5, run)) << "still running 5 s after the signal\n" << run.Output;
    // The shell's convention for a program ended by a signal: 130 for SIGINT and 143 for SIGTERM.
    EXPECT_EQ(run.ExitCode, 128 + signal) << run.Output;
    // The time limit of a player is 0.5 s; this bound only leaves room for a loaded machine.
    EXPECT_LT(run.Seconds, 2.0);
    for (const char* name : {"Classic/Classic.sav", "SaveFile.sav", "preferences.json"}) {
      // A file cut short does not parse and gives a discarded value, so is_object() catches
      // half-written saves as well as missing ones.
      nlohmann::json stored = nlohmann::json::parse(ReadFileText(data / name), nullptr, false);
      EXPECT_TRUE(stored.is_object()) << name << " is missing or incomplete after the quit";
    }
  }
}
