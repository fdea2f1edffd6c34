// Fair deals and the game-over hint through the real program: the setting set from a script and
// kept in the settings record, and a stored game that ends after a placement a different move
// would have survived, so the state dump shows the no-room marks and the hint.
#include "GameProcess.h"
#include "content/BlockTypes.h"
#include "runtime/Picture.h"
#include "runtime/platform/SdlPictures.h"
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {
nlohmann::json Piece(int id, std::initializer_list<int> cells) {
  std::vector<std::string> shape(25);
  for (int k : cells) shape[static_cast<size_t>(k)] = std::string(ClassicBlockId);
  return {{"PieceShapeId", id}, {"PieceShape", shape}};
}

// A stored classic game after the tutorial: a 2 x 2 hole in the board's bottom-left corner and
// loose single tiles elsewhere, a square and a single on the panel, a 3 x 3 square parked.
void WriteNearlyLostGame(const std::filesystem::path& data) {
  const std::vector<std::string> rows = {"#########.", "########.#", "#.#####.##", "######.###", ".####.####",
                                         "####.#####", "###.######", "##.#######", "..#####.##", "..###.####"};
  std::vector<std::string> board(100);
  for (int drawn = 0; drawn < 10; ++drawn) {
    for (int y = 0; y < 10; ++y) {
      if (rows[static_cast<size_t>(drawn)][static_cast<size_t>(y)] == '#') {
        board[static_cast<size_t>(10 * (9 - drawn) + y)] = std::string(ClassicBlockId);
      }
    }
  }
  nlohmann::json game = {{"BlocksOnBoard", board},
                         {"ComboCount", 0},
                         {"FairDeals", true},
                         {"LineClearCount", 12},
                         {"PieceInStack", Piece(11, {0, 1, 2, 5, 6, 7, 10, 11, 12})},
                         {"PiecePlaceCount", 30},
                         {"PieceSequence", nlohmann::json::array()},
                         {"PieceShapeProbabilityPresetName", "Medium"},
                         {"PiecesOnPanel", {Piece(10, {0, 1, 5, 6}), Piece(1, {0}), nullptr}},
                         {"PlayDuration", 100},
                         {"PossibleSpecialBlocks", nlohmann::json::array()},
                         {"ReviveChances", 0},
                         {"Score", 600},
                         {"StartApplicationVersion", "0.1.0"},
                         {"StartTime", "2026-12-24 04:00:00"},
                         {"TargetInfo", nlohmann::json::array()}};
  nlohmann::json statistics = {{"PeriodRecords", nlohmann::json::object()}, {"ScoreAccumulation", 600},
                               {"TutorialIndex", -1}};
  std::filesystem::create_directories(data / "Classic");
  WriteFileText(data / "Classic/Classic.sav",
                nlohmann::json{{"GameInstance", game}, {"GameStatistics", statistics}, {"OlderRecordsImported", true}}
                    .dump());
}

// After loading, a new data folder asks for the privacy consent; a player past the tutorial then
// lands on the menu, and Play opens the stored game.
constexpr const char* IntoTheStoredGame =
    "await screen consent 60\npress ContinueButton\nawait screen menu 20\npress PlayButton\nawait screen game\nframes 20\n";

TEST(FairDealsEndToEnd, TheSettingComesFromAScriptAndTheLostGameShowsItsMarksAndHint) {
  TempDir folder;
  const std::filesystem::path data = folder.Path() / "data";
  WriteNearlyLostGame(data);
  const std::string before = (folder.Path() / "before.json").string();
  const std::string after = (folder.Path() / "after.json").string();
  const std::string script = (folder.Path() / "script.txt").string();
  WriteFileText(script, std::string(IntoTheStoredGame) +
                        "state " + before + "\n"
                        "setting fair-deals on\n"
                        "drag panel:1 tile:0,0\n"
                        "wait 4\n"
                        "state " + after + "\n"
                        "quit\n");
  GameRun run = GameProcess::Run(folder, "--headless --data-dir '" + data.string() + "' --script '" + script + "'",
                                 "env SDL_AUDIODRIVER=dummy");
  ASSERT_EQ(run.ExitCode, 0) << run.Output;

  const nlohmann::json start = nlohmann::json::parse(ReadFileText(before));
  EXPECT_EQ(start["classic"]["Settings"]["FairDeals"], false) << "off by default";
  EXPECT_EQ(start["classic"]["Flow"]["NoRoomMarks"], 0);

  const nlohmann::json end = nlohmann::json::parse(ReadFileText(after));
  EXPECT_EQ(end["classic"]["Settings"]["FairDeals"], true);
  // The single went into the hole: the square and the parked piece have no room, and putting
  // the square there first would have kept the panel going.
  EXPECT_EQ(end["classic"]["Flow"]["NoRoomMarks"], 2);
  EXPECT_EQ(end["classic"]["Flow"]["Hint"], "better move");
  bool gameOver = false;
  for (const auto& popup : end["popups"]) gameOver = gameOver || popup["name"] == "GAME_OVER";
  EXPECT_TRUE(gameOver) << end["popups"].dump();
  const nlohmann::json preferences = nlohmann::json::parse(ReadFileText(data / "preferences.json"));
  EXPECT_NE(preferences.dump().find("fairDeals\\\":true"), std::string::npos) << preferences.dump();
}

// Pixels of the screenshot above the popup's buttons (the top three quarters) within a small
// distance of the colour.
int PixelsNear(const Picture& shot, Rgba8 colour) {
  int count = 0;
  for (int y = 0; y < shot.Height() * 3 / 4; ++y) {
    for (int x = 0; x < shot.Width(); ++x) {
      const Rgba8 p = shot.At(x, y);
      count += std::abs(p.r - colour.r) + std::abs(p.g - colour.g) + std::abs(p.b - colour.b) < 40 ? 1 : 0;
    }
  }
  return count;
}

TEST(FairDealsEndToEnd, ShowMeDrawsTheBoardWithThePlayersMoveAndTheGhostOnPhoneAndTabletScreens) {
  struct Case {
    const char* Size;
    float Scale;  // of the 720 x 1280 canvas on that screen
  };
  for (const Case& c : {Case{"720x1280", 1.0f}, Case{"1536x2048", 1.6f}}) {
    TempDir folder;
    const std::filesystem::path data = folder.Path() / "data";
    WriteNearlyLostGame(data);
    const std::string results = (folder.Path() / "results.png").string();
    const std::string hint = (folder.Path() / "hint.png").string();
    const std::string script = (folder.Path() / "script.txt").string();
    WriteFileText(script, std::string(IntoTheStoredGame) +
                          "drag panel:1 tile:0,0\n"
                          "await popup GAME_OVER 20\n"
                          "wait 6\n"
                          "ad close\n"
                          "wait 2\n"
                          "screenshot " + results + "\n"
                          "press ShowMeButton\n"
                          "wait 0.5\n"
                          "screenshot " + hint + "\n"
                          "quit\n");
    GameRun run = GameProcess::Run(folder,
                                   std::string("--headless --size ") + c.Size + " --data-dir '" + data.string() +
                                       "' --script '" + script + "'",
                                   "env SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(run.ExitCode, 0) << c.Size << "\n" << run.Output;
    Picture before, after;
    ASSERT_EQ(SdlPictures::Load(results, before), "");
    ASSERT_EQ(SdlPictures::Load(hint, after), "");
    // The ghost: a green square inside each of the square's four tiles (20 canvas units across),
    // one of them over the red tile the single took.
    const float area = c.Scale * c.Scale;
    const Rgba8 ghost = Rgba8::From(Color::Hex(0x43C66A));
    const Rgba8 played = Rgba8::From(Color::Hex(0xEC5A52));
    EXPECT_GT(PixelsNear(after, ghost), static_cast<int>(4 * 16 * 16 * area)) << c.Size;
    EXPECT_GT(PixelsNear(after, played), static_cast<int>(300 * area)) << c.Size;
    EXPECT_LT(PixelsNear(before, played), static_cast<int>(300 * area)) << c.Size << ": the results show no red tile";
  }
}

TEST(FairDealsEndToEnd, ABadSettingLineIsRefusedBeforeAnythingRuns) {
  TempDir folder;
  const std::string script = (folder.Path() / "script.txt").string();
  WriteFileText(script, "frames 1\nsetting fair-deals maybe\n");
  GameRun run = GameProcess::Run(folder, "--headless --data-dir '" + (folder.Path() / "data").string() +
                                             "' --script '" + script + "'",
                                 "env SDL_AUDIODRIVER=dummy");
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_NE(run.Output.find("line 2"), std::string::npos) << run.Output;
}
}  // namespace
