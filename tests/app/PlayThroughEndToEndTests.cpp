// The whole game from a cold start, with the real program, headless and scripted: a new player's
// first session (consent, tutorial, a classic game to its end with the revive declined, replay,
// settings, home), then a second start with the same data folder.
#include "GameProcess.h"
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The seed and clock are fixed, so every start draws the same random numbers and sees the same
// date. The data folder lies inside the given folder: calling this twice with one folder makes the
// second start find what the first one saved. SDL's dummy audio driver spares the run a sound
// device.
GameRun RunGame(const TempDir& folder, const std::string& size, const std::string& script) {
  return GameProcess::Run(folder,
                          "--headless --size " + size + " --seed 5 --now '2026-12-24 10:00:00' --data-dir '" +
                              (folder.Path() / "data").string() + "' --script '" + script + "'",
                          "env SDL_AUDIODRIVER=dummy");
}

// Reads a state that a script's `state` command wrote under shots. Text that is not valid JSON
// makes parse throw, which gtest reports as a failure of the calling test.
nlohmann::json Dump(const TempDir& folder, const std::string& name) {
  return nlohmann::json::parse(ReadFileText(folder.Path() / "shots" / (name + ".json")));
}

// Only `current` may be missing, which gives "" and so a failed comparison. `screen` itself must
// be there, because operator[] on a const json adds no missing key.
std::string Screen(const nlohmann::json& state) { return state["screen"].value("current", ""); }

// An empty popup list gives false, and a popup without a name counts as "".
bool HasPopup(const nlohmann::json& state, const std::string& name) {
  for (const nlohmann::json& popup : state["popups"]) {
    if (popup.value("name", "") == name) return true;
  }
  return false;
}

// Keeps the pictures where TESSERA_SCREENSHOT_DIR says, to look at them.
void KeepShots(const TempDir& folder, const std::string& size) {
  const char* keep = std::getenv("TESSERA_SCREENSHOT_DIR");
  // An empty value counts as unset; otherwise the target would become a relative path and the
  // pictures would land in the working directory.
  if (keep == nullptr || *keep == 0) return;
  // The size in the name keeps the phone and tablet pictures apart, as in playthrough-720x1280.
  const fs::path target = fs::path(keep) / ("playthrough-" + size);
  fs::create_directories(target);
  for (const auto& entry : fs::directory_iterator(folder.Path() / "shots")) {
    // The state dumps share this folder and are left behind.
    if (entry.path().extension() == ".png") {
      // Without overwrite_existing, copy_file would throw on a picture kept from an earlier run.
      fs::copy_file(entry.path(), target / entry.path().filename(), fs::copy_options::overwrite_existing);
    }
  }
}

// Both tests run this one script, so the names they pass to Dump and look for as pictures must
// match those it writes.
const std::string PlayThrough = std::string(TESSERA_SOURCE_DIR) + "/tests/app/PlayThrough.script";

}  // namespace

TEST(PlayThroughEndToEnd, ANewPlayerPlaysThroughAndComesBackToTheMenu) {
  TempDir folder;
  fs::create_directories(folder.Path() / "shots");
  GameRun first = RunGame(folder, "720x1280", PlayThrough);
  // Stops here on a failed run, as the dumps read below may then not exist.
  ASSERT_EQ(first.ExitCode, 0) << first.Output;
  // A run can log an error and still exit with 0, so the output is searched as well.
  EXPECT_EQ(first.Output.find("[error]"), std::string::npos) << first.Output;
  KeepShots(folder, "720x1280");

  // Nothing outside started while the consent screen waited.
  nlohmann::json consent = Dump(folder, "consent");
  EXPECT_EQ(Screen(consent), "consent");
  EXPECT_FALSE(consent["ads"].value("started", false)) << consent["ads"].dump();
  // Accepting leads a new player into the tutorial game, and then into the game itself.
  nlohmann::json tutorial = Dump(folder, "tutorial");
  EXPECT_EQ(Screen(tutorial), "game");
  EXPECT_TRUE(HasPopup(tutorial, "TUTORIAL"));
  EXPECT_EQ(tutorial["screen"]["backStack"].size(), 0u) << "Back never returns to the consent screen";
  // -1 marks a finished tutorial; the second start must still find it.
  EXPECT_EQ(Dump(folder, "tutorial-done")["classic"]["TutorialIndex"], -1);

  nlohmann::json revive = Dump(folder, "revive");
  EXPECT_TRUE(HasPopup(revive, "SECOND_CHANCE_CONTINUE"));
  // Kept as the reference for the best score, both in the menu and after the second start.
  const int finalScore = revive["classic"]["Game"]["Score"];
  EXPECT_GT(finalScore, 0);
  nlohmann::json gameOver = Dump(folder, "gameover");
  EXPECT_TRUE(HasPopup(gameOver, "GAME_OVER"));
  EXPECT_FALSE(HasPopup(gameOver, "SECOND_CHANCE_CONTINUE"));
  EXPECT_EQ(gameOver["wallet"], revive["wallet"]) << "declining the revive costs nothing";

  nlohmann::json replay = Dump(folder, "replay");
  // A score of 0 in a running game shows that replay began a new game instead of reopening the
  // finished one.
  EXPECT_EQ(replay["classic"]["Game"]["Score"], 0);
  EXPECT_TRUE(replay["classic"]["Flow"]["Running"]);
  nlohmann::json settings = Dump(folder, "settings");
  EXPECT_TRUE(HasPopup(settings, "SETTING"));
  EXPECT_FALSE(settings["board"]["Playing"]) << "the game waits while the settings are open";
  nlohmann::json menu = Dump(folder, "menu");
  EXPECT_EQ(Screen(menu), "menu");
  EXPECT_FALSE(menu["classic"]["Flow"]["Running"]);
  // The replayed game was started and left in between, and must not have replaced the record.
  EXPECT_EQ(menu["classic"]["PeriodRecords"]["BEST_EVER"]["RecordValue"], finalScore);
  for (const char* shot : {"consent", "midplay", "revive", "gameover", "settings", "menu"}) {
    // A size above 5000 bytes only shows that a picture with some content was written; its pixels
    // are not compared.
    EXPECT_GT(ReadFileText(folder.Path() / "shots" / (std::string(shot) + ".png")).size(), 5000u) << shot;
  }

  // The second start: straight to the menu, statistics kept, and Play resumes the stored game.
  WriteFileText(folder.Path() / "again.script",
                "await screen menu\nstate shots/again.json\npress PlayButton\nawait screen game\nstate shots/again-game.json\n");
  // Same folder, so the accepted consent and the statistics are already there. The script has no
  // consent step: were that screen shown again, the wait for the menu would not be met.
  GameRun second = RunGame(folder, "720x1280", (folder.Path() / "again.script").string());
  ASSERT_EQ(second.ExitCode, 0) << second.Output;
  EXPECT_EQ(second.Output.find("[error]"), std::string::npos) << second.Output;
  nlohmann::json again = Dump(folder, "again");
  EXPECT_EQ(Screen(again), "menu");
  EXPECT_EQ(again["classic"]["TutorialIndex"], -1);
  EXPECT_EQ(again["classic"]["PeriodRecords"]["BEST_EVER"]["RecordValue"], finalScore);
  EXPECT_EQ(again["classic"]["ScoreAccumulation"], menu["classic"]["ScoreAccumulation"]);
  nlohmann::json playing = Dump(folder, "again-game");
  EXPECT_TRUE(playing["classic"]["Flow"]["Running"]);
  EXPECT_FALSE(HasPopup(playing, "TUTORIAL"));
}

// Repeats the script at a tablet's size and checks only that it reaches the menu and leaves its
// pictures; the game's rules are covered by the phone run above.
TEST(PlayThroughEndToEnd, TheSameSessionOnATablet) {
  TempDir folder;
  fs::create_directories(folder.Path() / "shots");
  GameRun run = RunGame(folder, "1536x2048", PlayThrough);
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  KeepShots(folder, "1536x2048");
  EXPECT_EQ(Screen(Dump(folder, "menu")), "menu");
  for (const char* shot : {"consent", "midplay", "revive", "gameover", "settings", "menu"}) {
    EXPECT_GT(ReadFileText(folder.Path() / "shots" / (std::string(shot) + ".png")).size(), 5000u) << shot;
  }
}
