// The move log a save stores is the log in memory: the record keeps the log's JSON text as it
// grows (so a save late in a long game costs what one at its start does), and that kept text
// must never go stale — not after appends across many chunks, a load and a resumed run, a
// revive, a copy of the record going its own way, the cut at the bound, or a new game in the
// same record. Checked on the bytes that reach the disk through the background writer, on bot
// games played on the real classic scene, and on a long game killed at random moments.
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

#include <algorithm>
#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

nlohmann::json LogJson(const GameInstanceData& game) {
  return game.MoveLog ? nlohmann::json(game.MoveLog->Entries()) : nlohmann::json(nullptr);
}

// Placements the log holds: each is saved with the placement's count, so the two always agree
// in a stored record (the log may hold more before the game's own start, never fewer).
int LoggedPlacements(const nlohmann::json& log) {
  int placements = 0;
  if (!log.is_array()) return 0;
  for (const nlohmann::json& entry : log) placements += entry.is_string() && entry.get<std::string>()[0] == 'P' ? 1 : 0;
  return placements;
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
    ASSERT_EQ(LoggedPlacements(saved.Value["MoveLog"]), saved.Value["PiecePlaceCount"].get<int>()) << "turn " << turn;
    ++checks;
  }
  EXPECT_GE(_manager->Statistics().GamesPlayed, 4);
  EXPECT_TRUE(resumed);
  EXPECT_GT(revives, 0);
  EXPECT_GT(checks, 200);
  EXPECT_EQ(RecordOnDisk()["MoveLog"], LogJson(*_manager->CurrentGame()));
}

// A long game killed at random moments while it saves on every move, its log long enough to be
// many shared chunks: every stored record reads whole, holds as many placements in its log as
// in its count, keeps the log's older part and extends the log of the round before.
class ClassicSavedMoveLogKillTest : public ClassicFlowTest {
 protected:
  static constexpr size_t SeedEntries = 2500;

  // Puts a long stretch of earlier moves (bonuses: no placements) ahead of the stored game's
  // log, as a game of some 2000 moves would have.
  static GameInstanceData Lengthen(GameInstanceData game) {
    std::vector<std::string> log = {"S"};
    log.resize(SeedEntries, "B1");
    if (game.MoveLog) log.insert(log.end(), game.MoveLog->begin(), game.MoveLog->end());
    game.MoveLog = log;
    return game;
  }
};

TEST_F(ClassicSavedMoveLogKillTest, AKilledLongGameKeepsItsLogWholeAndInStepWithTheBoard) {
  std::optional<GameInstanceData> before;
  std::mt19937 random(std::random_device{}());
  // Counted from the moment the child plays, so each round makes a few moves of the long game.
  std::uniform_int_distribution<int> delayMilliseconds(5, 150);
  int kills = 0, grown = 0;
  for (int round = 0; round < 12; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      SaveWriter::Start();
      BuildScene(-1, false);
      // The game's first save is on disk before the clock starts: a kill before it would find
      // nothing stored, which says nothing about the log.
      if (!SaveWriter::Flush(std::chrono::seconds(10), "kill test start")) ::_exit(4);
      if (::write(ready[1], "p", 1) != 1) ::_exit(3);
      const BoardDriver::RunFrames run = [this](int frames) { Step(frames); };
      for (;;) {
        std::string problem;
        if (ClassicAutoplay::Act(run, problem) != ClassicAutoplay::Outcome::Acted) Step(10);
      }
    }
    ::close(ready[1]);
    char playing = 0;
    ASSERT_EQ(::read(ready[0], &playing, 1), 1) << "round " << round << ": the child did not start";
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMilliseconds(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;
    ++kills;

    SaveFile::SetBaseFolder(SaveFile::BaseFolder());  // forget copies kept before the fork
    StorageValue<nlohmann::json> raw =
        SaveFile::LoadJson(ClassicDataManager::GameInstanceKey, ClassicDataManager::SaveFilePath());
    ASSERT_TRUE(raw.IsOk()) << "round " << round << ": " << raw.Status.Message;
    std::optional<GameInstanceData> stored = ClassicDataManager::GetGameInstance();
    if (stored && !stored->MoveLog && stored->PiecePlaceCount == 0 && !ClassicDataManager::GetFinishedGames().empty()) {
      // Killed just after a game over, when the new game's record is saved before its log
      // begins: nothing was played in it (a resume starts its log afresh), and the ended game is
      // kept with the finished ones. The next round starts afresh.
      before.reset();
      continue;
    }
    ASSERT_TRUE(stored && stored->MoveLog) << "round " << round << ": the stored game does not read";
    EXPECT_EQ(LoggedPlacements(raw.Value["MoveLog"]), stored->PiecePlaceCount) << "round " << round;
    if (before && stored->GameCode == before->GameCode && stored->StartTime == before->StartTime) {
      // The same game: its log goes on from the last round's, none of it lost or changed.
      ASSERT_GE(stored->MoveLog->size(), before->MoveLog->size()) << "round " << round;
      EXPECT_TRUE(std::equal(before->MoveLog->begin(), before->MoveLog->end(), stored->MoveLog->begin())) << "round " << round;
      grown += stored->MoveLog->size() > before->MoveLog->size() ? 1 : 0;
    }
    if (stored->MoveLog->size() < SeedEntries && stored->PiecePlaceCount > 0) {
      // A game under way with a short log (the first, or one begun after a game over) gets a
      // long one; the next round resumes it.
      *stored = Lengthen(*stored);
      ClassicDataManager::SaveGameInstance(*stored);
    }
    before = stored;
  }
  EXPECT_EQ(kills, 12);
  EXPECT_GT(grown, 3) << "a long game moved on between kills";
}

}  // namespace
