// Runs the real program headless, as other tools do, against a fresh data folder.
#include "GameProcess.h"
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using RunResult = GameRun;

// Runs the game headless in `folder` (relative paths of a script land there).
RunResult RunGame(const TempDir& folder, const std::string& arguments) {
  // The data folder sits inside the test's own folder, so a test starts without saves, while a
  // second run in the same test finds what the first one left. The dummy audio driver lets the
  // game run on machines without a sound device.
  return GameProcess::Run(folder, "--headless --data-dir '" + (folder.Path() / "data").string() + "' " + arguments,
                          "env SDL_AUDIODRIVER=dummy");
}

// Returns the full path for --script. The name is fixed, so a second call in the same folder
// replaces the first script.
std::string WriteScript(const TempDir& folder, const std::string& text) {
  const auto path = folder.Path() / "script.txt";
  WriteFileText(path, text);
  return path.string();
}

TEST(HeadlessEndToEnd, DragsPiecesAndDumpsTheRecord) {
  TempDir folder;
  const std::string state = (folder.Path() / "state.json").string();
  const std::string shot = (folder.Path() / "shot.png").string();
  const std::string script = WriteScript(folder, "frames 5\n"
                                                 "drag panel:0 tile:0,0\n"
                                                 "drag panel:1 stack\n"
                                                 "wait 0.5\n"
                                                 "state " + state + "\n"
                                                 "screenshot " + shot + "\n"
                                                 "quit\n");
  // Seed, sample and script together fix the starting position and the input, so the checks below
  // can speak of particular tiles.
  RunResult run = RunGame(folder, "--seed 7 --sample board --script '" + script + "'");
  ASSERT_EQ(run.ExitCode, 0) << run.Output;

  nlohmann::json dump = nlohmann::json::parse(ReadFileText(state));
  // Five frames plus half a second at 60 frames a second make 35 before the drags add theirs, so a
  // count of 30 or less means that script steps were skipped.
  EXPECT_GT(dump["frame"].get<int>(), 30);
  const auto& board = dump["board"];
  // The cells are one flat list with tile (0, 0) at index 0. The size is asserted first because
  // board is const, and operator[] on a const json array has undefined behaviour past the end.
  ASSERT_EQ(board["BlocksOnBoard"].size(), 100u);
  EXPECT_NE(board["BlocksOnBoard"][0].get<std::string>(), "") << "the anchor cell lands on tile (0, 0)";
  EXPECT_GT(board["Score"].get<int>(), 0);
  EXPECT_FALSE(board["PieceInStack"].is_null()) << "the second piece was parked on the stack";
  EXPECT_GT(ReadFileText(shot).size(), 1000u);
}

TEST(HeadlessEndToEnd, AutoplayKeepsPlacingPiecesThroughGameOvers) {
  TempDir folder;
  const std::string state = (folder.Path() / "state.json").string();
  // There is no quit line here: the program has to end by itself, with code 0, when the script
  // runs out.
  const std::string script = WriteScript(folder, "frames 5\nautoplay 60\nstate " + state + "\n");
  RunResult run = RunGame(folder, "--seed 3 --sample board --script '" + script + "'");
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  nlohmann::json dump = nlohmann::json::parse(ReadFileText(state));
  // 60 seconds of autoplay at 60 frames a second are 3600 frames; the five before them are slack.
  EXPECT_GE(dump["frame"].get<int>(), 3600);
  // About a placement every 0.4 s: a score well past what a few pieces give.
  EXPECT_GT(dump["board"]["Score"].get<int>(), 300);
}

TEST(HeadlessEndToEnd, AFirstStartWritesEachFileOnceAndAllOfThemBeforeItEnds) {
  TempDir folder;
  // A single frame leaves no later moment for a delayed save, so whatever is still pending has to
  // reach the disk on the way out.
  RunResult run = RunGame(folder, "--frames 1");
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  const std::filesystem::path data = folder.Path() / "data";
  for (const char* name : {"Classic/Classic.sav", "SaveFile.sav", "preferences.json"}) {
    // An empty JSON object, {}, is two bytes long, so the size must be above 2 to show real
    // content.
    EXPECT_GT(ReadFileText(data / name).size(), 2u) << name << " was not written before the program ended";
    // A backup is the previous generation: its presence means a second write.
    EXPECT_FALSE(std::filesystem::exists(data / (std::string(name) + ".bak"))) << name << " was written more than once";
  }
  // parse throws on malformed text, which also fails the test, so a half-written save does not get
  // past this line.
  nlohmann::json classic = nlohmann::json::parse(ReadFileText(data / "Classic/Classic.sav"));
  EXPECT_TRUE(classic.contains("GameInstance"));
  EXPECT_TRUE(classic.contains("GameStatistics"));
}

TEST(HeadlessEndToEnd, TheGameLoadsItsContentPackThenEntersPlay) {
  TempDir folder;
  RunResult run = RunGame(folder, "--frames 30");
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_NE(run.Output.find("Downloader: Predownload status Succeeded"), std::string::npos) << run.Output;
  EXPECT_NE(run.Output.find("[Load] Entering Play scene"), std::string::npos) << run.Output;
  // GameProcess points XDG_CACHE_HOME at this folder's cache, so the file can only come from this
  // run and not from the user's own cache.
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "cache" / "tessera" / "content" / "blocks.json"));

}

// A copy of the program outside the build tree finds the pack where an install puts it, and
// names every folder it looked in when there is none.
TEST(HeadlessEndToEnd, ACopiedProgramFindsItsPackOrNamesTheFoldersItLookedIn) {
  namespace fs = std::filesystem;
  TempDir folder;
  const fs::path pack = fs::path(TESSERA_BINARY).parent_path() / "content";
  // GameProcess starts TESSERA_BINARY and nothing else, so a copy needs a command of its own. Both
  // runs share the data and cache folders, but > empties copy.log each time, so the checks after
  // the second run do not see the errors of the first.
  const auto runCopy = [&](const fs::path& program) {
    const std::string command = "cd '" + folder.String() + "' && env SDL_AUDIODRIVER=dummy XDG_CACHE_HOME='" +
                                (folder.Path() / "cache").string() + "' '" + program.string() +
                                "' --headless --frames 30 --data-dir '" + (folder.Path() / "data").string() + "' > '" +
                                (folder.Path() / "copy.log").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return GameRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileText(folder.Path() / "copy.log")};
  };

  // Nothing but the program is put in this folder. The checks expect it to look beside itself, in
  // alone/content, and one level up, in share/tessera/content, besides the configured install
  // folder.
  const fs::path alone = folder.Path() / "alone" / "tessera";
  fs::create_directories(alone.parent_path());
  fs::copy_file(TESSERA_BINARY, alone);
  GameRun run = runCopy(alone);
  // A missing pack ends with 1, which keeps it apart from the 2 that a bad command line or script
  // gives.
  EXPECT_EQ(run.ExitCode, 1) << run.Output;
  EXPECT_NE(run.Output.find("No content pack found"), std::string::npos) << run.Output;
  EXPECT_NE(run.Output.find((folder.Path() / "alone" / "content").string()), std::string::npos) << run.Output;
  EXPECT_NE(run.Output.find((folder.Path() / "share" / "tessera" / "content").string()), std::string::npos) << run.Output;
  EXPECT_NE(run.Output.find(TESSERA_INSTALL_DATA_DIR), std::string::npos) << run.Output;
  EXPECT_EQ(run.Output.find(TESSERA_SOURCE_DIR), std::string::npos) << "the source tree serves only the build tree\n"
                                                                     << run.Output;

  // An install prefix: bin/tessera and share/tessera/content.
  const fs::path installed = folder.Path() / "prefix" / "bin" / "tessera";
  // copy_file does not create parent folders, so they have to exist first.
  fs::create_directories(installed.parent_path());
  fs::copy_file(TESSERA_BINARY, installed);
  fs::create_directories(folder.Path() / "prefix" / "share" / "tessera");
  // The target content folder does not exist yet, so the recursive copy creates it and puts the
  // pack's files directly inside; its parent is made on the line above for that reason.
  fs::copy(pack, folder.Path() / "prefix" / "share" / "tessera" / "content", fs::copy_options::recursive);
  run = runCopy(installed);
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_NE(run.Output.find("[Load] Entering Play scene"), std::string::npos) << run.Output;
  EXPECT_EQ(run.Output.find("[error]"), std::string::npos) << run.Output;
}

TEST(HeadlessEndToEnd, ABadScriptLineStopsBeforeAnythingRuns) {
  TempDir folder;
  const std::string marker = (folder.Path() / "never.json").string();
  // The first line is valid and would write the marker if lines ran as they were read. The second
  // has a word where a number belongs, so the whole script must be checked before its first step.
  const std::string script = WriteScript(folder, "state " + marker + "\nframes two\n");
  RunResult run = RunGame(folder, "--script '" + script + "'");
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_NE(run.Output.find("line 2"), std::string::npos) << run.Output;
  EXPECT_EQ(ReadFileText(marker), "");
}

TEST(HeadlessEndToEnd, RefusesBadCommandLinesAndLevels) {
  TempDir folder;
  // Well-formed JSON with a number where the name should be text: the level has to be refused for
  // its content, not for its syntax.
  WriteFileText(folder.Path() / "level.json", "{\"Name\": 3}");
  // Each pair holds the arguments and a text the output must contain, so the user learns which
  // option was wrong. In the --frames case -3 has to be read as the option's value and refused as
  // such.
  const std::pair<std::string, std::string> cases[] = {
      {"--size 12by5", "--size"},
      {"--now 'yesterday'", "--now"},
      {"--frames -3", "--frames"},
      {"--sample nowhere", "no such sample"},
      {"--level '" + (folder.Path() / "level.json").string() + "'", "--level"},
  };
  for (const auto& [arguments, expected] : cases) {
    RunResult run = RunGame(folder, arguments);
    EXPECT_EQ(run.ExitCode, 2) << arguments << "\n" << run.Output;
    EXPECT_NE(run.Output.find(expected), std::string::npos) << arguments << "\n" << run.Output;
  }
}

TEST(HeadlessEndToEnd, PopupGalleryShowsEachPopupOnEveryScreenShape) {
  const std::string script = std::string(TESSERA_SOURCE_DIR) + "/tests/samples/PopupGalleryScreenshots.script";
  // Width to height is 0.5625, 0.45 and 0.75: a common phone, a very tall phone and a tablet. A
  // fresh folder for each size keeps a picture of one size from standing in for a missing one of
  // the next.
  for (const char* size : {"720x1280", "1080x2400", "1536x2048"}) {
    TempDir folder;
    // The script names its files relative to the working folder, which GameProcess sets to this
    // one, so the subfolder is made before the run.
    std::filesystem::create_directories(folder.Path() / "popup-shots");
    RunResult run = RunGame(folder, std::string("--sample popups --size ") + size + " --script '" + script + "'");
    ASSERT_EQ(run.ExitCode, 0) << size << "\n" << run.Output;
    for (const char* shot : {"confirmation.png", "textbox.png", "commontext.png", "goodjob.png", "download.png",
                             "appupdate.png", "secondchance.png", "gameover.png"}) {
      // A missing picture reads as zero bytes and fails here too; the limit also catches an image
      // too small to hold a drawn popup.
      EXPECT_GT(ReadFileText(folder.Path() / "popup-shots" / shot).size(), 5000u) << size << " " << shot;
    }
    auto open = nlohmann::json::parse(ReadFileText(folder.Path() / "popup-shots" / "state_confirmation.json"));
    auto closed = nlohmann::json::parse(ReadFileText(folder.Path() / "popup-shots" / "state_after_cancel.json"));
    EXPECT_EQ(open["popups"].size(), 1u) << size << " " << open["popups"].dump();
    EXPECT_EQ(closed["popups"].size(), 0u) << size << " Cancel closes the confirmation";
    // The gallery's download popup fetched the installed pack and reported it ready.
    EXPECT_NE(run.Output.find("Downloader: Predownload status Succeeded"), std::string::npos) << size << "\n" << run.Output;
  }
}

TEST(HeadlessEndToEnd, PopupGalleryPlaysItsWholeTourWithoutFault) {
  // Every popup, then every catalogue animation: about 75 s of game time.
  TempDir folder;
  // 5400 frames at 60 a second are 90 seconds, which leaves about 15 to spare after the tour.
  RunResult run = RunGame(folder, "--sample popups --frames 5400");
  // Prints at most the last 4000 characters: 10000 start at 6000, while a shorter output starts at
  // 0. Without the size test the unsigned subtraction would wrap and substr would throw.
  EXPECT_EQ(run.ExitCode, 0) << run.Output.substr(run.Output.size() > 4000 ? run.Output.size() - 4000 : 0);
  EXPECT_EQ(run.Output.find("[SingletonComponent] Instance already set"), std::string::npos) << run.Output;
}

TEST(HeadlessEndToEnd, HelpAndVersionAnswerWithoutStarting) {
  TempDir folder;
  // RunGame puts --headless and --data-dir first, so both questions must also be answered when
  // they follow other options.
  RunResult version = RunGame(folder, "--version");
  EXPECT_EQ(version.ExitCode, 0);
  EXPECT_NE(version.Output.find("tessera "), std::string::npos);
  RunResult help = RunGame(folder, "--help");
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_NE(help.Output.find("--script"), std::string::npos);
}

}  // namespace

TEST(HeadlessEndToEnd, ASettingsProblemIsLoggedOnce) {
  TempDir folder;
  // The setting is a number where text is expected. The run must still end with 0: a bad setting
  // is reported, not fatal.
  WriteFileText(folder.Path() / "settings.json", R"({"remote_config_url": 5})");
  RunResult run = RunGame(folder, "--frames 1 --settings '" + (folder.Path() / "settings.json").string() + "'");
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  size_t first = run.Output.find("remote_config_url must be a string");
  // This has to be an ASSERT: npos + 1 wraps to 0, and the search below would then start again
  // from the beginning.
  ASSERT_NE(first, std::string::npos) << run.Output;
  EXPECT_EQ(run.Output.find("remote_config_url must be a string", first + 1), std::string::npos) << run.Output;
}

// A shared code starts its game straight away, past the menu and the tutorial, and a mistyped one
// stops the start with the player's message, in the chosen language.
TEST(HeadlessEndToEnd, AGameCodeStartsItsGameAndAMistypedOneIsRefused) {
  TempDir folder;
  const std::string state = (folder.Path() / "state.json").string();
  // With a fresh data folder the consent screen comes first even when a code is given, so the
  // script answers it before waiting for the game.
  const std::string script = WriteScript(folder, "await screen consent 60\npress ContinueButton\nawait screen game\nframes 5\n"
                                                 "state " + state + "\n");
  // Typed in lower case with a space for the first dash; the dump must show the code in its normal
  // form, Q3WX-GZHC-QWJH.
  RunResult run = RunGame(folder, "--game-code 'q3wx gzhc-qwjh' --script '" + script + "'");
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  nlohmann::json dump = nlohmann::json::parse(ReadFileText(state));
  EXPECT_EQ(dump["classic"]["Flow"]["GameCode"], "Q3WX-GZHC-QWJH");
  EXPECT_EQ(dump["classic"]["Game"]["GameCode"], "Q3WX-GZHC-QWJH");
  EXPECT_EQ(dump["classic"]["TutorialIndex"], -1);

  // One character differs from the good code, K for H at the end, and the start is refused with 2
  // although the shape is right.
  RunResult typo = RunGame(folder, "--game-code Q3WX-GZHC-QWJK --frames 2");
  EXPECT_EQ(typo.ExitCode, 2);
  EXPECT_NE(typo.Output.find("This code has a typing mistake"), std::string::npos) << typo.Output;
  // Here the J became a 0, a character that codes do not use, so the message names that character
  // instead of reporting a general typing mistake.
  RunResult german = RunGame(folder, "--locale de --game-code Q3WX-GZHC-QW0H --frames 2");
  EXPECT_EQ(german.ExitCode, 2);
  EXPECT_NE(german.Output.find("„0“ kommt in Spielcodes nie vor"), std::string::npos) << german.Output;
}
