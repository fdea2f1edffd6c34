// The replay viewer through the real program: a kept game opened from the records board, paused,
// stepped, sped up to its end and closed back to the board over the menu, as the script's
// `replay` commands and the state's `replay` section see it; and the commands' refusals.
#include "GameProcess.h"
#include "classic/ClassicFinishedGame.h"
#include "classic/ClassicReplay.h"
#include "content/BlockTypes.h"
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {
// A player past the tutorial with one kept game: four bars of five that clear two rows, a bonus.
ClassicFinishedGame WriteOneKeptGame(const std::filesystem::path& data) {
  // The totals are not written by hand: a first replay of the move log yields score, lines and
  // placements, which are then stored in the game. The files go where the program looks for them
  // under its data folder, so this must run before the program starts.
  ClassicFinishedGame game;
  game.GameCode = "";
  game.EndTime = "2026-12-24 06:30:00";
  // The viewer test depends on this log: its nine entries make five moves for the viewer, with one
  // line cleared after the second. Changing an entry means changing those numbers too.
  game.MoveLog = {"S", "D1f,1f,1f", "P0:0:1f", "P1:5:1f", "P2:10:1f", "D1f,1f,-", "P0:15:1f", "K1:1f", "B7"};
  const ClassicReplay::Result played = ClassicReplay::Run(game);
  game.Score = static_cast<int>(played.Final.Score);
  game.Lines = played.Final.Lines;
  game.Placements = played.Final.Placements;
  // Replays once more with the totals filled in; an empty Error means the log still plays through.
  EXPECT_EQ(ClassicReplay::Run(game).Error, "");
  // With the tutorial marked as finished, accepting the consent leads to the menu, where the
  // scripts wait, and not into the tutorial game.
  nlohmann::json statistics = {{"PeriodRecords", nlohmann::json::object()}, {"ScoreAccumulation", game.Score},
                               {"TutorialIndex", -1}};
  std::filesystem::create_directories(data / "Classic");
  WriteFileText(data / "Classic/Classic.sav",
                nlohmann::json{{"GameStatistics", statistics}, {"OlderRecordsImported", true}}.dump());
  // One game in the list makes 0 the only valid index, which the `replay watch 1` refusal relies
  // on.
  WriteFileText(data / "Classic/FinishedGames.sav",
                nlohmann::json{{"FinishedGames", nlohmann::json::array({ToJsonValue(game)})}}.dump());
  return game;
}

// The written data holds no accepted policy, so each run meets the consent screen first. The
// closing line break lets a test append its own commands directly.
constexpr const char* IntoTheMenu = "await screen consent 60\npress ContinueButton\nawait screen menu 20\nwait 3\n";

TEST(ReplayViewerEndToEnd, AKeptGameIsWatchedFromTheRecordsBoardPausedSteppedSpedUpAndClosedBack) {
  TempDir folder;
  const std::filesystem::path data = folder.Path() / "data";
  const ClassicFinishedGame game = WriteOneKeptGame(data);
  // Gives the script and the later reads the same full path for a state.
  auto state = [&](const char* name) { return (folder.Path() / (std::string(name) + ".json")).string(); };
  const std::string script = (folder.Path() / "script.txt").string();
  // The pause comes two frames after opening, while the first move is still under way. The three
  // seconds that follow would show a viewer that failed to hold, since the move count would pass
  // 1. At speed 4, six seconds must be enough for the three moves left after the step.
  WriteFileText(script, std::string(IntoTheMenu) +
                            "press ScoreButton\nwait 1\npress AwardToggleButton\nwait 1\n"
                            "press WatchGameButton\nframes 2\nreplay pause\nwait 3\n"
                            "state " + state("paused") + "\n"
                            "replay step\nwait 3\n"
                            "state " + state("stepped") + "\n"
                            "replay speed 4\nreplay resume\nwait 6\n"
                            "state " + state("end") + "\n"
                            "replay close\nwait 1\n"
                            "state " + state("closed") + "\n"
                            "quit\n");
  GameRun run = GameProcess::Run(folder, "--headless --data-dir '" + data.string() + "' --script '" + script + "'",
                                 "env SDL_AUDIODRIVER=dummy");
  ASSERT_EQ(run.ExitCode, 0) << run.Output;

  const nlohmann::json paused = nlohmann::json::parse(ReadFileText(state("paused")));
  EXPECT_EQ(paused["screen"]["current"], "game");
  EXPECT_EQ(paused["replay"]["open"], true);
  EXPECT_EQ(paused["replay"]["paused"], true);
  EXPECT_EQ(paused["replay"]["move"], 1) << "the move in flight landed, then it held";
  EXPECT_EQ(paused["replay"]["moves"], 5);
  const nlohmann::json stepped = nlohmann::json::parse(ReadFileText(state("stepped")));
  EXPECT_EQ(stepped["replay"]["move"], 2);
  // The second bar completes the first row, hence one line after two moves.
  EXPECT_EQ(stepped["replay"]["lines"], 1);
  const nlohmann::json end = nlohmann::json::parse(ReadFileText(state("end")));
  EXPECT_EQ(end["replay"]["speed"], 4);
  EXPECT_EQ(end["replay"]["atEnd"], true);
  EXPECT_EQ(end["replay"]["move"], 5);
  // Score and lines must equal what ClassicReplay::Run worked out from the same log, so the viewer
  // and the plain replay agree.
  EXPECT_EQ(end["replay"]["score"], game.Score);
  EXPECT_EQ(end["replay"]["lines"], game.Lines);
  EXPECT_EQ(end["replay"]["outOfStep"], 0);
  const nlohmann::json closed = nlohmann::json::parse(ReadFileText(state("closed")));
  EXPECT_EQ(closed["replay"]["open"], false);
  EXPECT_EQ(closed["screen"]["current"], "menu") << "back where it was opened";
  // Searches the whole popup list as text, so the board is found at whatever position it has.
  EXPECT_NE(closed["popups"].dump().find("SCORE_BOARD"), std::string::npos) << closed["popups"].dump();
}

TEST(ReplayViewerEndToEnd, TheCommandsRefuseBadLinesAndAGameThatIsNotThere) {
  struct Case {
    const char* Line;
    int ExitCode;
    const char* Says;
  };
  // Exit code 2 stands for a line refused for its form: 3 is not one of the speeds, -1 is no
  // index, `rewind` is unknown. Code 1 stands for a well-formed command that fails when it runs:
  // nothing is open to pause, and index 1 lies just past the single kept game.
  for (const Case& c : {Case{"replay speed 3", 2, "expected 'replay speed 1|2|4'"},
                        Case{"replay watch -1", 2, "whole INDEX"}, Case{"replay rewind", 2, "expected 'replay watch"},
                        Case{"replay pause", 1, "not open"},
                        Case{"replay watch 1", 1, "the game cannot be watched"}}) {
    // Each case needs its own folder: a consent stored by the case before would skip the screen
    // that IntoTheMenu waits for.
    TempDir folder;
    const std::filesystem::path data = folder.Path() / "data";
    WriteOneKeptGame(data);
    const std::string script = (folder.Path() / "script.txt").string();
    // A line wrongly accepted would go on to `quit` and end with 0, which fails the exit code
    // check.
    WriteFileText(script, std::string(IntoTheMenu) + c.Line + "\nquit\n");
    GameRun run = GameProcess::Run(folder, "--headless --data-dir '" + data.string() + "' --script '" + script + "'",
                                   "env SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Line << "\n" << run.Output;
    EXPECT_NE(run.Output.find(c.Says), std::string::npos) << c.Line << "\n" << run.Output;
  }
}
}  // namespace
