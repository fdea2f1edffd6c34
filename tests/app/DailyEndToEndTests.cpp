// The daily challenge with the real program, from an empty data folder: the calendar opens on
// today, a day is played to completion and the month's count rises, a day that runs out of space
// is given up and replayed afresh; and the daily screens drawn at phone and tablet sizes in three
// languages (set TESSERA_SCREENSHOT_DIR to keep the pictures).
#include "GameProcess.h"
#include "content/BlockTypes.h"
#include "daily/DailyFinishedGame.h"
#include "daily/DailyReplay.h"
#include "engine/GameInstanceData.h"
#include "support/TestSupport.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {
const fs::path SourceDir(TESSERA_SOURCE_DIR);

// Scripts drive the program in a process of its own: Run writes the script and starts it, the
// script's state commands write JSON dumps into the temporary folder, and State reads them back
// once the process has ended. Content, dumps and data folders live under _folder, and googletest
// builds a new fixture object for each test, so a day completed in one test is still open in the
// next.
class DailyEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The game's content with the December 2026 fixture group; day 23 asks for a score no game
    // reaches, so it ends out of space.
    fs::copy(SourceDir / "content", _folder.Path() / "content", fs::copy_options::recursive);
    // The group is changed in memory and written to the copied content, so the fixture in the
    // source tree stays as it is.
    nlohmann::json group = nlohmann::json::parse(ReadFileText(SourceDir / "tests/daily/fixtures/2026-12.json"));
    // Levels counts from zero, so index 22 is the 23rd. Day 24 keeps its own target and can still
    // be completed.
    group["Levels"][22]["TargetsToCollect"][0]["AmountRequire"] = 1000000;
    fs::create_directories(_folder.Path() / "content" / "daily");
    WriteFileText(_folder.Path() / "content" / "daily" / "2026-12.json", group.dump());
  }

  // The fixed seed and clock make runs repeatable and set today to 24 December, with day 23
  // already past. Two runs given the same `data` name share one data folder, so the second sees
  // what the first stored. An empty `scene` leaves out --daily and the program begins as it does
  // for a player. `extra` is appended last.
  GameRun Run(const std::string& script, const std::string& extra = "", const std::string& data = "data",
              const std::string& scene = "--daily") {
    // The same script file is overwritten by each run, which works because Run returns only with
    // the finished run's result.
    WriteFileText(_folder.Path() / "script.txt", script);
    return GameProcess::Run(_folder,
                            "--headless " + scene + " --seed 5 --now '2026-12-24 10:00:00' --set ads_fill_rate=0 --content-dir '" +
                                (_folder.Path() / "content").string() + "' --data-dir '" + (_folder.Path() / data).string() +
                                "' --script '" + (_folder.Path() / "script.txt").string() + "' " + extra,
                            "env SDL_AUDIODRIVER=dummy timeout 300 ");
  }
  // With exceptions turned off, text that is not JSON gives a discarded value instead of a throw.
  // Its is_object() is false, which is why a test can check the first dump before indexing into
  // it.
  nlohmann::json State(const std::string& name) {
    return nlohmann::json::parse(ReadFileText(_folder.Path() / name), nullptr, false);
  }
  // The month's count in the stored month file, read by a daily run of its own.
  int DailyMonthCompleted() {
    // Uses the default folder "data", so it reports on what an earlier run left on disk. Its own
    // dump goes to month.json, a name the tests must not use for theirs.
    GameRun run = Run("await screen DailyChallengeCalendar\nstate " + _folder.String() + "/month.json\n");
    // -1 can never equal a real count, so a failed run fails the caller's comparison.
    if (run.ExitCode != 0) return -1;
    return State("month.json")["daily"]["Month"].value("CompletedLevelCount", -1);
  }
  // Without the variable the pictures go to the test's temporary folder. The folder named by the
  // variable is not created here.
  std::string Shot(const std::string& name) {
    const char* keep = std::getenv("TESSERA_SCREENSHOT_DIR");
    return (keep != nullptr ? fs::path(keep) : _folder.Path()) / name;
  }

  TempDir _folder;
};

// One process plays the whole story, so the later steps rest on the state the earlier ones left:
// day 24 is completed, day 23 is lost, retried and then left after one move. The dumps freeze six
// moments of it and are compared after the program has ended.
TEST_F(DailyEndToEndTest, TodayIsPlayedToCompletionAndAFailedDayIsReplayedAfresh) {
  const std::string dir = _folder.String();
  GameRun run = Run("await screen DailyChallengeCalendar\n"
                    "screenshot " + Shot("daily-calendar-720x1280-en.png") + "\n"
                    "state " + dir + "/before.json\n"
                    "press DailyPlayButton\n"
                    "wait 3\n"
                    "screenshot " + Shot("daily-game-collect-720x1280-en.png") + "\n"
                    "daily play 300\n"
                    "wait 2\n"
                    "screenshot " + Shot("daily-complete-720x1280-en.png") + "\n"
                    "state " + dir + "/completed.json\n"
                    "wait 7\n"
                    "press DailyCompleteContinueButton\n"
                    "wait 3\n"
                    "screenshot " + Shot("daily-calendar-after-720x1280-en.png") + "\n"
                    "state " + dir + "/after.json\n"
                    "daily start 2026-12-23\n"
                    "wait 3\n"
                    "screenshot " + Shot("daily-game-score-720x1280-en.png") + "\n"
                    "daily play 900\n"
                    "wait 3.2\n"
                    "state " + dir + "/failed.json\n"
                    "wait 5\n"
                    "screenshot " + Shot("daily-gameover-720x1280-en.png") + "\n"
                    "press DailyRetryButton\n"
                    "wait 1\n"
                    "state " + dir + "/replayed.json\n"
                    "drag panel:0 tile:5,5\nwait 1\n"
                    "press DailyBackToCalendarButton\nwait 1.5\n"
                    "screenshot " + Shot("daily-calendar-in-progress-720x1280-en.png") + "\n"
                    "state " + dir + "/back.json\n");
  // The dumps below exist only if the script got as far as writing them, so a bad exit stops the
  // test here and shows the program's output.
  ASSERT_EQ(run.ExitCode, 0) << run.Output;

  nlohmann::json before = State("before.json");
  ASSERT_TRUE(before.is_object());
  EXPECT_EQ(before["screen"]["current"], "DailyChallengeCalendar");
  EXPECT_EQ(before["daily"]["Calendar"]["SelectedDay"], "2026-12-24");
  // December has 31 days and the group holds one level for each; none is completed in an empty
  // data folder.
  EXPECT_EQ(before["daily"]["Month"]["LevelCount"], 31);
  EXPECT_EQ(before["daily"]["Month"]["CompletedLevelCount"], 0);

  nlohmann::json completed = State("completed.json");
  EXPECT_EQ(completed["daily"]["Completed"], true);
  EXPECT_EQ(completed["daily"]["Month"]["CompletedLevelCount"], 1);
  // The popups are searched as text, so the name is found wherever it stands in their structure.
  EXPECT_TRUE(completed["popups"].dump().find("DAILY_GAME_COMPLETE") != std::string::npos) << completed["popups"].dump();

  nlohmann::json after = State("after.json");
  EXPECT_EQ(after["screen"]["current"], "DailyChallengeCalendar");
  // Today is done and later days are in the future: the day before is offered.
  EXPECT_EQ(after["daily"]["Calendar"]["SelectedDay"], "2026-12-23");

  nlohmann::json failed = State("failed.json");
  EXPECT_TRUE(failed["popups"].dump().find("DAILY_GAME_OVER") != std::string::npos) << failed["popups"].dump();
  EXPECT_TRUE(failed["daily"]["Game"].is_null()) << "the given-up day's record is deleted";

  nlohmann::json replayed = State("replayed.json");
  EXPECT_EQ(replayed["screen"]["current"], "DailyChallenge");
  EXPECT_EQ(replayed["daily"]["Flow"]["Day"], "2026-12-23");
  // The lost day's record was deleted, so the retry has nothing to resume and must start a new
  // game with score 0.
  EXPECT_EQ(replayed["daily"]["Flow"]["NewGame"], true);
  ASSERT_TRUE(replayed["daily"]["Game"].is_object());
  EXPECT_EQ(replayed["daily"]["Game"]["Score"], 0);
  // Still the 1 that day 24 earned: losing day 23 and starting it again must not change the
  // month's count.
  EXPECT_EQ(replayed["daily"]["Month"]["CompletedLevelCount"], 1);

  // Back to the calendar (whose return button sits under the same finger): the day is in progress.
  nlohmann::json back = State("back.json");
  EXPECT_EQ(back["screen"]["current"], "DailyChallengeCalendar");
  // The game is no longer running but its record is kept, unlike after the loss, so the day can be
  // resumed.
  EXPECT_EQ(back["daily"]["Flow"]["Running"], false);
  ASSERT_TRUE(back["daily"]["Game"].is_object());
  // The score was 0 in replayed.json, and the one drag to tile 5,5 made after that dump is what
  // raises it.
  EXPECT_GT(back["daily"]["Game"]["Score"].get<int>(), 0);
}

// Starts without --daily, so the daily scene is reached through the menu's own button and left
// through the calendar's return button.
TEST_F(DailyEndToEndTest, TheMenuPanelPlaysTodayAndTheCalendarLeadsBackToTheMenu) {
  const std::string dir = _folder.String();
  // A new player: consent, the four tutorial steps, then home to the menu.
  GameRun run = Run("await screen consent\npress ContinueButton\nawait screen game\n"
                    "drag panel:1 tile:4,3\nwait 5\ndrag panel:1 tile:3,5\nwait 5\ndrag panel:1 tile:2,4\nwait 6\n"
                    "drag panel:1 stack\nwait 5\npress SettingButton\nwait 1\npress HomeButton\nwait 2\n"
                    "screenshot " + Shot("daily-menu-720x1280-en.png") + "\n"
                    "press DailyMenuPlayButton\nwait 3\n"
                    "state " + dir + "/game.json\n"
                    "daily play 300\nwait 8\npress DailyCompleteContinueButton\nwait 2\n"
                    "state " + dir + "/calendar.json\n"
                    "press CalendarReturnButton\nwait 2\n"
                    "state " + dir + "/menu.json\n",
                    "", "data", "");
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  // The menu's panel plays today at once.
  nlohmann::json game = State("game.json");
  EXPECT_EQ(game["screen"]["current"], "DailyChallenge");
  EXPECT_EQ(game["daily"]["Flow"]["Day"], "2026-12-24");
  nlohmann::json calendar = State("calendar.json");
  EXPECT_EQ(calendar["screen"]["current"], "DailyChallengeCalendar");
  EXPECT_EQ(calendar["daily"]["Month"]["CompletedLevelCount"], 1);
  nlohmann::json menu = State("menu.json");
  EXPECT_EQ(menu["screen"]["current"], "menu");
  EXPECT_FALSE(menu.contains("daily")) << "the daily scene is gone";
  // A second process reads the same data folder, which shows that the count reached the disk and
  // did not just live in the first program's memory.
  EXPECT_EQ(DailyMonthCompleted(), 1);
}

// The game is played once, then its stored record is handed to --replay in several forms:
// untouched, with a damaged move, with another mode, and beside a classic record and a folder
// given in place of a file.
TEST_F(DailyEndToEndTest, AFinishedDayIsKeptAndReplaysHeadlessToItsResult) {
  const std::string dir = _folder.String();
  GameRun run = Run("await screen DailyChallengeCalendar\npress DailyPlayButton\nwait 3\ndaily play 300\nwait 2\n"
                    "state " + dir + "/done.json\n");
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_EQ(State("done.json")["daily"]["FinishedGames"], 1);
  nlohmann::json kept = nlohmann::json::parse(ReadFileText(_folder.Path() / "data" / "Daily" / "FinishedGames.sav"), nullptr, false);
  // The size is looked up only after is_object() has held, and the assertion makes index 0 valid
  // below.
  ASSERT_TRUE(kept.is_object() && kept["FinishedGames"].size() == 1u) << kept.dump();
  const nlohmann::json day = kept["FinishedGames"][0];
  // Writes a record to a file of its own and replays that. No data folder, script or content
  // folder is passed, so the record is all the test gives the program.
  auto replay = [this](const std::string& name, const std::string& text) {
    WriteFileText(_folder.Path() / name, text);
    return GameProcess::Run(_folder, "--replay '" + (_folder.Path() / name).string() + "'");
  };
  GameRun whole = replay("day.json", day.dump());
  EXPECT_EQ(whole.ExitCode, 0) << whole.Output;
  // The expected line is built from the record's own totals, so the replay has to arrive at the
  // same score, lines, placements and target amount as the played game.
  EXPECT_NE(whole.Output.find(fmt::format("score {} lines {} placements {} day 2026-12-24 won targets {}/{}",
                                          day["Score"].get<int>(), day["Lines"].get<int>(), day["Placements"].get<int>(),
                                          day["Targets"][0]["AmountCompleted"].get<int>(),
                                          day["Targets"][0]["AmountRequire"].get<int>())),
            std::string::npos)
      << whole.Output;

  nlohmann::json damaged = day;
  const size_t middle = damaged["MoveLog"].size() / 2;
  // Only one entry is changed. The placements in the classic log below have three parts, as in
  // "P0:0:1f", while this one has two. The message counts from 1: in a log of 40 moves the damaged
  // index is 20 and is reported as "move 21 of 40".
  damaged["MoveLog"][middle] = "P9:9";
  GameRun refused = replay("damaged.json", damaged.dump());
  EXPECT_EQ(refused.ExitCode, 1);
  EXPECT_NE(refused.Output.find(fmt::format("move {} of {} is damaged: \"P9:9\" is not a move", middle + 1,
                                            damaged["MoveLog"].size())),
            std::string::npos)
      << refused.Output;
  nlohmann::json other = day;
  // Everything else stays valid, so the refusal can only come from the mode.
  other["Mode"] = "Weekly";
  EXPECT_NE(replay("other.json", other.dump()).Output.find("not a finished daily game"), std::string::npos);
  // A classic game has no Mode and still replays as one.
  const std::string keptBytes = ReadFileText(_folder.Path() / "data" / "Daily" / "FinishedGames.sav");
  // The board is 100 empty cells. The record says that two placements cleared one line for 20
  // points and left nothing behind, and the replay has to agree.
  nlohmann::json board = nlohmann::json::array();
  for (int i = 0; i < 100; ++i) board.push_back("");
  GameRun classic = replay("classic.json", nlohmann::json{{"BlocksOnBoard", board}, {"EndTime", ""}, {"FairDeals", false},
                                                  {"GameCode", ""}, {"Lines", 1}, {"MoveLog", {"S", "D1f,1f,-", "P0:0:1f", "P1:5:1f"}},
                                                  {"Placements", 2}, {"Score", 20}}.dump());
  EXPECT_EQ(classic.ExitCode, 0) << classic.Output;
  // The line break right after the placements matters: a daily result would go on with its day and
  // targets there.
  EXPECT_NE(classic.Output.find("score 20 lines 1 placements 2\n"), std::string::npos) << classic.Output;
  GameRun folder = GameProcess::Run(_folder, "--replay '" + dir + "'");
  EXPECT_EQ(folder.ExitCode, 1) << folder.Output;
  EXPECT_EQ(ReadFileText(_folder.Path() / "data" / "Daily" / "FinishedGames.sav"), keptBytes) << "replays write nothing";
}

TEST_F(DailyEndToEndTest, AKillAtAnySaveLeavesTheDaysLogAndBoardInStep) {
  // Day 23 (a score no game reaches) is played until it runs out of space, and the program kills
  // itself just before its Nth rename, i.e. with the Nth save half done.
  const std::string script = "await screen DailyChallengeCalendar\ndaily start 2026-12-23\nwait 2\ndaily play 900\nwait 4\n";
  // A block with no Removable entry counts as removable, so only those marked false are collected.
  // The replay is given this list together with the stored game.
  std::vector<std::string> fixed;
  const nlohmann::json blocks = nlohmann::json::parse(ReadFileText(SourceDir / "content" / "blocks.json"));
  for (const nlohmann::json& block : blocks["Blocks"]) {
    if (!block.value("Removable", true)) fixed.push_back(block["Id"]);
  }
  ASSERT_FALSE(fixed.empty());
  // Counts the kill points at which a stored board was really compared with its log.
  int checked = 0;
  // The first twenty or so renames are the start's own files (the month files, preferences).
  for (int rename = 23; rename <= 240; rename += 11) {
    // A folder for each kill point, as the files left by one kill would change the next run's
    // start and shift its count of renames.
    const std::string data = "kill-" + std::to_string(rename);
    WriteFileText(_folder.Path() / "script.txt", script);
    // The command repeats the one in Run, with the kill point added to the environment. Seed,
    // clock and script stay the same, so only the moment of the kill differs between runs.
    GameRun run = GameProcess::Run(_folder,
                           "--headless --daily --seed 5 --now '2026-12-24 10:00:00' --set ads_fill_rate=0 --content-dir '" +
                               (_folder.Path() / "content").string() + "' --data-dir '" + (_folder.Path() / data).string() +
                               "' --script '" + (_folder.Path() / "script.txt").string() + "'",
                           "env SDL_AUDIODRIVER=dummy TESSERA_TEST_KILL_AT=rename:" + std::to_string(rename) + " timeout 300 ");
    // The counter steps through 23, 34, 45 and so on up to 232. Once a run ends normally, a later
    // kill point would not be reached either.
    if (run.ExitCode == 0) break;  // the game ended before that many saves
    // A day given up before the kill is kept whole.
    const nlohmann::json kept =
        nlohmann::json::parse(ReadFileText(_folder.Path() / data / "Daily" / "FinishedGames.sav"), nullptr, false);
    // The file need not exist yet, since a kill can come before a day has been given up. When it
    // is there, its records are read strictly and each one has to replay without an error.
    if (kept.is_object()) {
      JsonResult<std::vector<DailyFinishedGame>> games =
          FromJsonValue<std::vector<DailyFinishedGame>>(kept["FinishedGames"], JsonReadOptions::StrictRecords());
      ASSERT_TRUE(games.IsOk()) << games.Error.Message;
      for (const DailyFinishedGame& game : games.Value) EXPECT_EQ(DailyReplay::Run(game).Error, "") << rename;
    }
    const nlohmann::json month =
        nlohmann::json::parse(ReadFileText(_folder.Path() / data / "Daily" / "Daily-2026-12.sav"), nullptr, false);
    // The kill may fall before the day's record was first stored, or after it was removed at the
    // end of the game. There is then no log to compare, and the run is not counted.
    if (!month.is_object() || !month.contains("2026-12-23") || month["2026-12-23"].is_null()) continue;
    GameInstanceData record;
    ASSERT_EQ(GameInstanceData::FromJson(month["2026-12-23"], record), "") << rename;
    ASSERT_TRUE(record.MoveLog) << rename;
    // Every move the stored log holds leads to exactly the stored board, score and counts.
    DailyReplay replay;
    // The unfinished game is wrapped as a finished one because that is the form the replay loads.
    // An empty text means no error, here and in Step.
    ASSERT_EQ(replay.Load(DailyFinishedGame::From(record, "2026-12-23", false, "", std::string(ClassicBlockId), fixed)), "");
    while (!replay.AtEnd()) ASSERT_EQ(replay.Step(), "") << rename;
    // Compared only after the last logged move. If the log had been stored one move ahead of the
    // board, or behind it, the two would differ here.
    EXPECT_EQ(replay.BoardStrings(), record.BlocksOnBoard) << rename;
    EXPECT_EQ(replay.Current().Score, record.Score) << rename;
    EXPECT_EQ(replay.Current().Placements, record.PiecePlaceCount) << rename;
    EXPECT_EQ(replay.Current().Targets, record.TargetInfo) << rename;
    ++checked;
  }
  // At most 20 kill points are tried and some are skipped, so this lower bound keeps the test from
  // passing with next to nothing compared.
  EXPECT_GE(checked, 8);
}

TEST_F(DailyEndToEndTest, TheDailyScreensAtPhoneAndTabletSizesInThreeLanguages) {
  struct Case {
    const char* Size;
    const char* Locale;
  };
  const Case cases[] = {{"720x1280", "en"}, {"1080x2400", "en"}, {"1536x2048", "en"}, {"1080x2400", "ru"}, {"720x1280", "vi-VN"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Size) + " " + c.Locale);
    // The tag, such as "1080x2400-ru", names both the pictures and the data folder. Without a
    // folder of its own, a case would find day 24 already completed by the case before.
    const std::string tag = std::string(c.Size) + "-" + c.Locale;
    GameRun run = Run("await screen DailyChallengeCalendar\n"
                      "screenshot " + Shot("daily-calendar-" + tag + ".png") + "\n"
                      "daily start 2026-12-24\n"
                      "wait 3\n"
                      "screenshot " + Shot("daily-game-" + tag + ".png") + "\n"
                      "daily play 300\n"
                      "wait 5.5\n"
                      "screenshot " + Shot("daily-complete-" + tag + ".png") + "\n",
                      std::string("--size ") + c.Size + " --locale " + c.Locale, "data-" + tag);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    for (const char* screen : {"calendar", "game", "complete"}) {
      // file_size throws if the picture is missing. The bound only tells that something was drawn
      // and saved; the look of the screens is judged by eye from the kept pictures.
      EXPECT_GT(fs::file_size(Shot(std::string("daily-") + screen + "-" + tag + ".png")), 1000u) << screen;
    }
  }
}
}  // namespace
