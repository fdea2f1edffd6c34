// The move log a save stores is the log in memory: the record keeps the log's JSON text as it
// grows (so a save late in a long game costs what one at its start does), and that kept text
// must never go stale — not after appends across many chunks, a load and a resumed run, a
// revive, a copy of the record going its own way, the cut at the bound, or a new game in the
// same record. Checked on the bytes that reach the disk through the background writer, and on
// bot games played on the real classic scene.
#include "ClassicFlowFixture.h"
#include "classic/ClassicAutoplay.h"
#include "classic/ClassicDataManager.h"
#include "engine/BoardDriver.h"
#include "engine/GameMoveLog.h"
#include "engine/PlayEngine.h"
#include "runtime/SaveFile.h"
#include "runtime/SaveWriter.h"
#include "support/TestSupport.h"
#include "ui/UiScriptCommands.h"
#include "ui/popups/PopupManager.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

nlohmann::json LogJson(const GameInstanceData& game) {
  return game.MoveLog ? nlohmann::json(game.MoveLog->Entries()) : nlohmann::json(nullptr);
}

// The game record the classic save file holds on disk, once every pending save has landed.
nlohmann::json RecordOnDisk() {
  EXPECT_TRUE(SaveWriter::Flush(std::chrono::seconds(10), "test"));
  const std::string bytes = ReadFileText(SaveFile::BaseFolder() / (ClassicDataManager::SaveFilePath() + ".sav"));
  JsonResult<nlohmann::json> parsed = JsonText::Parse(bytes);
  EXPECT_TRUE(parsed.IsOk()) << parsed.Error.Message;
  return parsed.IsOk() ? parsed.Value[std::string(ClassicDataManager::GameInstanceKey)] : nlohmann::json();
}

// Saves `game` as the game does and checks the disk, the stored text and a load all hold its
// log, and that the record's text is the one it had before the log kept its own.
void ExpectSavedAsInMemory(const GameInstanceData& game, const std::string& when) {
  ClassicDataManager::SaveGameInstance(game);
  const nlohmann::json onDisk = RecordOnDisk();
  EXPECT_EQ(onDisk["MoveLog"], LogJson(game)) << when;
  EXPECT_EQ(onDisk, game.ToJson()) << when;
  EXPECT_EQ(ToJsonText(game), JsonText::Dump(game.ToJson())) << when << ": the stored form is unchanged";
  std::optional<GameInstanceData> loaded = ClassicDataManager::GetGameInstance();
  ASSERT_TRUE(loaded) << when;
  EXPECT_EQ(loaded->MoveLog, game.MoveLog) << when;
}

std::vector<std::string> OneCellPiece() {
  std::vector<std::string> shape(25);
  shape[0] = "Block_Classic";
  return shape;
}

class ClassicSavedMoveLogTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    SaveWriter::Start();
  }
  void TearDown() override {
    SaveWriter::Stop();
    RuntimeTest::TearDown();
  }

  // A placement of one cell on tile `tile`, as the engine leaves the record before the log sees it.
  static void PlaceOne(GameMoveLog& recorder, GameInstanceData& game, int tile) {
    game.BlocksOnBoard[static_cast<size_t>(tile)] = "Block_Classic";
    recorder.Place(game, OneCellPiece(), tile % 3, 0);
  }
};

TEST_F(ClassicSavedMoveLogTest, TheStoredLogFollowsAppendsLoadsRevivesCopiesTheCutAndANewGame) {
  GameInstanceData game;
  game.StartTime = "2026-12-24 08:00:00";
  GameMoveLog recorder;
  recorder.Begin(game, true);
  ExpectSavedAsInMemory(game, "a new game");

  // A long game, saved after every move as the game does, across many chunks of kept text.
  std::array<std::optional<std::vector<std::string>>, 3> panel = {OneCellPiece(), OneCellPiece(), std::nullopt};
  for (int move = 0; move < 1500; ++move) {
    if (move % 4 == 0) recorder.Deal(game, panel);
    if (move % 50 == 7) {
      PlaceOne(recorder, game, move / 50);
    } else {
      recorder.Bonus(game, move);
    }
    ClassicDataManager::SaveGameInstance(game);
    if (move % 300 == 299) ExpectSavedAsInMemory(game, "move " + std::to_string(move));
  }
  ASSERT_NE(game.MoveLog->back(), "X") << "every placement matched the board";
  ASSERT_GT(game.MoveLog->ChunkCount(), 1u);

  // A revive takes tiles off the board.
  for (int tile : {3, 12}) game.BlocksOnBoard[static_cast<size_t>(tile)].clear();
  recorder.Revive(game);
  ASSERT_EQ(game.MoveLog->back()[0], 'R');
  ExpectSavedAsInMemory(game, "a revive");

  // The game is loaded and resumed by a new recorder, as after a restart of the app.
  std::optional<GameInstanceData> loaded = ClassicDataManager::GetGameInstance();
  ASSERT_TRUE(loaded);
  GameMoveLog resumed;
  resumed.Begin(*loaded, false);
  ASSERT_EQ(loaded->MoveLog->back(), "S");
  PlaceOne(resumed, *loaded, 3);
  ExpectSavedAsInMemory(*loaded, "a resumed run");

  // A copy shares the kept text; each goes on with moves of its own.
  GameInstanceData copy = *loaded;
  resumed.Bonus(*loaded, 11);
  GameMoveLog other = resumed;
  other.Bonus(copy, 22);
  other.Bonus(copy, 33);
  ExpectSavedAsInMemory(copy, "a copy");
  ExpectSavedAsInMemory(*loaded, "the original after its copy moved on");
  EXPECT_EQ(loaded->MoveLog->size() + 1, copy.MoveLog->size());

  // At its bound the log ends with the cut mark and stays as it is.
  while (loaded->MoveLog->size() < GameInstanceData::MaxMoveLogEntries) resumed.Bonus(*loaded, 1);
  ASSERT_EQ(loaded->MoveLog->back(), "X");
  resumed.Bonus(*loaded, 1);
  EXPECT_EQ(loaded->MoveLog->size(), GameInstanceData::MaxMoveLogEntries);
  ExpectSavedAsInMemory(*loaded, "the cut at the bound");

  // A new game in the same record starts a fresh log: nothing of the old one is written.
  loaded->BlocksOnBoard.assign(100, "");
  resumed.Begin(*loaded, true);
  EXPECT_EQ(loaded->MoveLog, (std::vector<std::string>{"S"}));
  ExpectSavedAsInMemory(*loaded, "a new game in the same record");
  recorder.Begin(*loaded, true);
  recorder.Deal(*loaded, panel);
  ExpectSavedAsInMemory(*loaded, "a deal in the new game");

  // A log given whole (a tool, a test) and a record from before the log.
  loaded->MoveLog = std::vector<std::string>{"S", "D1f,1f,1f", "P0:0:1f"};
  ExpectSavedAsInMemory(*loaded, "a log given whole");
  loaded->MoveLog.reset();
  ExpectSavedAsInMemory(*loaded, "a record without a log");
}

// Bot games on the real scene, through the tutorial, revives, a stop and resume mid-game, game
// overs and new games: after every action the record the save file holds carries the live log.
class ClassicSavedMoveLogSceneTest : public ClassicFlowTest {
 protected:
  void SetUp() override {
    ClassicFlowTest::SetUp();
    SaveWriter::Start();
  }
  void TearDown() override {
    SaveWriter::Stop();
    ClassicFlowTest::TearDown();
  }
};

TEST_F(ClassicSavedMoveLogSceneTest, EverySaveOfABotGameHoldsTheLiveLog) {
  BuildScene(0, false);
  const BoardDriver::RunFrames run = [this](int frames) { Step(frames); };
  bool resumed = false;
  int checks = 0;
  int revives = 0;
  for (int turn = 0; turn < 20000 && _manager->Statistics().GamesPlayed < 4; ++turn) {
    if (PopupManager::Instance()->IsShowing(PopupName::SECOND_CHANCE_CONTINUE) &&
        UiScriptCommands::Press("GoldButton").empty()) {
      ++revives;
      Step(2);
      continue;
    }
    if (!resumed && _manager->IsRunning() && _manager->IsTutorialFinished() && _manager->CurrentGame()->PiecePlaceCount > 30 &&
        PlayEngine::Instance()->IsPlaying()) {
      _manager->StopClassicGame();
      _manager->StartClassicGame();
      Step(3);
      resumed = true;
    }
    std::string problem;
    const ClassicAutoplay::Outcome outcome = ClassicAutoplay::Act(run, problem);
    ASSERT_NE(outcome, ClassicAutoplay::Outcome::Failed) << problem;
    if (outcome != ClassicAutoplay::Outcome::Acted) Step(10);
    const GameInstanceData* live = _manager->CurrentGame();
    if (live == nullptr || !live->MoveLog) continue;
    StorageValue<nlohmann::json> saved =
        SaveFile::LoadJson(ClassicDataManager::GameInstanceKey, ClassicDataManager::SaveFilePath());
    ASSERT_TRUE(saved.IsOk()) << saved.Status.Message;
    ASSERT_EQ(saved.Value["MoveLog"], LogJson(*live)) << "turn " << turn;
    ++checks;
  }
  EXPECT_GE(_manager->Statistics().GamesPlayed, 4);
  EXPECT_TRUE(resumed);
  EXPECT_GT(revives, 0);
  EXPECT_GT(checks, 200);
  EXPECT_EQ(RecordOnDisk()["MoveLog"], LogJson(*_manager->CurrentGame()));
}

}  // namespace
