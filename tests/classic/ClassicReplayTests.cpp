// Replays: the move-log entries and their refusals, the log's bound, the store of finished games,
// and games played by the greedy bot on the real classic scene (the tutorial, revives, resumed
// runs) whose kept logs must replay to their stored score, lines, placements and final board;
// a cut or damaged log is refused with a clear message and nothing stored changes.
#include "ClassicFlowFixture.h"
#include "classic/ClassicAutoplay.h"
#include "classic/ClassicFinishedGame.h"
#include "engine/GameMoveLog.h"
#include "classic/ClassicReplay.h"
#include "classic/RecentPlacementLog.h"
#include "engine/PlayEngine.h"
#include "engine/GameConstants.h"
#include "engine/GameUtils.h"
#include "runtime/AtomicFile.h"
#include "runtime/Log.h"
#include "runtime/SaveFile.h"
#include "runtime/SaveWriter.h"
#include "ui/UiScriptCommands.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {
using Kind = GameMoveLog::Kind;

GameMoveLog::Move Make(Kind type, int slot = 0, int anchor = 0, uint32_t shape = 0) {
  GameMoveLog::Move move;
  move.Type = type;
  move.Slot = slot;
  move.Anchor = anchor;
  move.Shape = shape;
  return move;
}

TEST(GameMoveLogTest, EveryKindOfMoveReadsBackAsWritten) {
  std::vector<GameMoveLog::Move> moves = {Make(Kind::Start), Make(Kind::Place, 2, 99, 0x1ffffff),
                                             Make(Kind::Place, GameMoveLog::StackSlot, 0, 1),
                                             Make(Kind::Place, GameMoveLog::UnknownSlot, 45, 0x63), Make(Kind::Park, 1, 0, 0x63),
                                             Make(Kind::Park, GameMoveLog::UnknownSlot, 0, 1), Make(Kind::Cut)};
  GameMoveLog::Move deal = Make(Kind::Deal);
  deal.Panel = {0x7, 0, 0x1ffffff};
  GameMoveLog::Move revive = Make(Kind::Revive);
  revive.Tiles = board_bits::AllCells & ~board_bits::RowMask(0);
  GameMoveLog::Move board = Make(Kind::Board);
  board.Tiles = board_bits::One << 99;
  GameMoveLog::Move bonus = Make(Kind::Bonus);
  bonus.Points = 250;
  moves.insert(moves.end(), {deal, revive, board, bonus});
  for (const GameMoveLog::Move& move : moves) {
    const std::string text = GameMoveLog::Encode(move);
    EXPECT_LE(text.size(), GameInstanceData::MaxMoveLogEntryBytes);
    std::string error;
    std::optional<GameMoveLog::Move> read = GameMoveLog::Decode(text, error);
    ASSERT_TRUE(read) << text << ": " << error;
    EXPECT_EQ(*read, move) << text;
  }
}

TEST(GameMoveLogTest, DamagedEntriesAreRefusedNamingTheEntry) {
  for (const char* entry : {"", "Q", "S1", "X2", "P3:4:1", "P0:100:1", "P0:-1:1", "P0:4:0", "P0:4:2000000", "P0:4",
                            "P04:1", "P0:4:1:", "P0: 4:1", "Dz,1,1", "D1,1", "D1,1,1,1", "K3", "K", "K1", "K1:0", "K?:", "K1:2000000", "B-1", "B1000001",
                            "Bx", "R", "Rg", "R10000000000000000000000000", "G20000000000000000000000000"}) {
    std::string error;
    EXPECT_FALSE(GameMoveLog::Decode(entry, error)) << entry;
    EXPECT_NE(error, "") << entry;
  }
}

TEST(GameMoveLogTest, TheLogStopsWithACutMarkAtItsBoundAndSuchAGameIsRefused) {
  GameInstanceData game;
  GameMoveLog log;
  log.Begin(game, true);
  for (size_t i = 0; i < GameInstanceData::MaxMoveLogEntries + 50; ++i) log.Bonus(game, 1);
  ASSERT_TRUE(game.MoveLog);
  EXPECT_EQ(game.MoveLog->size(), GameInstanceData::MaxMoveLogEntries);
  EXPECT_EQ(game.MoveLog->back(), "X");
  ClassicFinishedGame finished = ClassicFinishedGame::From(game, "");
  EXPECT_EQ(ClassicReplay::Run(finished).Error,
            "the log was cut at its bound after 4999 moves, so this game cannot be replayed");

  // A bonus no entry can hold stops the log the same way.
  GameInstanceData odd;
  log.Begin(odd, true);
  log.Bonus(odd, -5);
  log.Bonus(odd, 5);
  EXPECT_EQ(odd.MoveLog, (std::vector<std::string>{"S", "X"}));

  // A game resumed from a record without a log gets none; older records read as before.
  GameInstanceData older;
  older.Score = 40;
  older.PiecePlaceCount = 3;
  older.BlocksOnBoard[0] = "x";
  GameMoveLog resumed;
  resumed.Begin(older, false);
  resumed.Bonus(older, 5);
  EXPECT_FALSE(older.MoveLog);
  nlohmann::json json = older.ToJson();
  EXPECT_FALSE(json.contains("MoveLog") && !json["MoveLog"].is_null());
  GameInstanceData read;
  EXPECT_EQ(GameInstanceData::FromJson(json, read), "");
  EXPECT_EQ(read, older);
  // A record whose log is over the bound is refused, naming the field.
  json["MoveLog"] = std::vector<std::string>(GameInstanceData::MaxMoveLogEntries + 1, "S");
  EXPECT_NE(GameInstanceData::FromJson(json, read).find("MoveLog"), std::string::npos);
}

TEST(ClassicReplayTest, AHandWrittenGameScoresItsPlacementsClearsAndStreaks) {
  // Row 0 is filled by two bars of five (the second clears it), then row 1 the same way.
  ClassicFinishedGame game;
  game.MoveLog = {"S", "D1f,1f,1f", "P0:0:1f", "P1:5:1f", "P2:10:1f", "D1f,1f,-", "P0:15:1f", "B7"};
  ClassicReplay::Result result = ClassicReplay::Run(game);
  // 4 × 5 placed, 2 × 10 cleared × 10; the second clear is the streak's first raise.
  const int expected = 4 * 5 * GameConstants::BlockPlacementScore + 2 * 10 * GameConstants::BlockDestroyScore +
                       GameUtils::GetStreakScore(1) + 7;
  EXPECT_NE(result.Error, "");  // the stored result is still empty
  EXPECT_EQ(result.Final.Score, expected);
  EXPECT_EQ(result.Final.Lines, 2);
  EXPECT_EQ(result.Final.Board, 0u);
  game.Score = expected;
  game.Lines = 2;
  game.Placements = 4;
  EXPECT_EQ(ClassicReplay::Run(game).Error, "");

  struct Case {
    std::vector<std::string> Log;
    std::string Error;
  };
  const std::vector<Case> refused = {
      {{}, "the game has no move log (it began before moves were kept)"},
      {{"D1f,1f,1f", "S"}, "the log does not begin at the game's start"},
      {{"S", "D1f,1f,1f", "P0:0:1f", "P1:0:1f"}, "move 4 of 4 cannot be played: the piece does not fit at tile 0"},
      {{"S", "D1f,1f,1f", "P0:6:1f"}, "move 3 of 3 cannot be played: the piece does not fit at tile 6"},
      {{"S", "D1f,1f,3", "P2:0:1f"}, "move 3 of 3 cannot be played: slot 2 held another piece"},
      {{"S", "D1f,1f,1f", "K0:1f", "K1:1f"}, "move 4 of 4 cannot be played: the stack was already taken"},
      {{"S", "D1f,1f,3", "K2:1f"}, "move 3 of 3 cannot be played: slot 2 held another piece"},
      {{"S", "D1f,1f,1f", "P0:0:1f", "P1:5"}, "move 4 of 4 is damaged: \"P1:5\" is not a move"},
  };
  for (const Case& c : refused) {
    ClassicFinishedGame bad = game;
    bad.MoveLog = c.Log;
    EXPECT_EQ(ClassicReplay::Run(bad).Error, c.Error);
  }
  // Cut short: each step still plays, but the end is not the stored one.
  ClassicFinishedGame cut = game;
  cut.MoveLog.resize(5);
  EXPECT_NE(ClassicReplay::Run(cut).Error.find("does not lead to the stored result"), std::string::npos);
  ClassicFinishedGame moved = game;
  moved.BlocksOnBoard[0] = "x";
  EXPECT_EQ(ClassicReplay::Run(moved).Error, "the log does not lead to the stored final board, so it is cut short or damaged");
}

class ClassicReplaySceneTest : public ClassicFlowTest {
 protected:
  // Plays with the greedy bot on the real scene (tutorial first) until `games` have finished,
  // taking every revive it can pay for and, once, stopping and resuming the game mid-way.
  void PlayGames(int games, bool resume) {
    BuildScene(0, false);
    const BoardDriver::RunFrames run = [this](int frames) { Step(frames); };
    bool resumed = !resume;
    for (int turn = 0; turn < 40000 && _manager->Statistics().GamesPlayed < games; ++turn) {
      PopupManager* popups = PopupManager::Instance();
      if (popups->IsShowing(PopupName::SECOND_CHANCE_CONTINUE) && UiScriptCommands::Press("GoldButton").empty()) {
        Step(2);
        continue;
      }
      if (!resumed && _manager->IsRunning() && _manager->IsTutorialFinished() && _manager->CurrentGame()->PiecePlaceCount > 30 &&
          PlayEngine::Instance()->IsPlaying()) {
        // A run ends and the stored game resumes: the streak starts again, and the hint's
        // recent placements come back from the stored log.
        const std::deque<RecentPlacementLog::Entry> recent = _manager->PlacementLog().Entries();
        _manager->StopClassicGame();
        _manager->StartClassicGame();
        Step(3);
        const std::deque<RecentPlacementLog::Entry>& restored = _manager->PlacementLog().Entries();
        // Placements since the last revive or deal the log could not see are the window.
        const size_t overlap = std::min(recent.size(), restored.size());
        ASSERT_GE(overlap, 3u);
        for (size_t back = 1; back <= overlap; ++back) {
          const RecentPlacementLog::Entry& was = recent[recent.size() - back];
          const RecentPlacementLog::Entry& now = restored[restored.size() - back];
          EXPECT_EQ(now.Tiles, was.Tiles);
          EXPECT_EQ(now.Slot, was.Slot);
          EXPECT_TRUE(now.Before.SameAs(was.Before));
        }
        EXPECT_TRUE(_manager->PlacementLog().IsDealSeenFromItsStart());
        resumed = true;
      }
      std::string problem;
      const ClassicAutoplay::Outcome outcome = ClassicAutoplay::Act(run, problem);
      ASSERT_NE(outcome, ClassicAutoplay::Outcome::Failed) << problem;
      if (outcome != ClassicAutoplay::Outcome::Acted) Step(10);
    }
    ASSERT_GE(_manager->Statistics().GamesPlayed, games);
    EXPECT_TRUE(resumed);
  }
};

TEST_F(ClassicReplaySceneTest, EveryKeptBotGameReplaysToItsStoredScoreLinesAndBoard) {
  PlayGames(22, true);
  const std::vector<ClassicFinishedGame> kept = ClassicDataManager::GetFinishedGames();
  ASSERT_EQ(kept.size(), ClassicFinishedGame::Capacity) << "the oldest games beyond the bound are dropped";
  int revives = 0, tutorialBoards = 0;
  for (const ClassicFinishedGame& game : kept) {
    ASSERT_FALSE(game.MoveLog.empty());
    EXPECT_FALSE(game.GameCode.empty());
    const ClassicReplay::Result result = ClassicReplay::Run(game);
    EXPECT_EQ(result.Error, "") << game.EndTime;
    EXPECT_EQ(result.Final.Score, game.Score);
    EXPECT_EQ(result.Final.Lines, game.Lines);
    EXPECT_GT(game.Placements, 0);
    for (const std::string& entry : game.MoveLog) {
      revives += entry[0] == 'R' ? 1 : 0;
      tutorialBoards += entry[0] == 'G' ? 1 : 0;
    }
  }
  EXPECT_GT(revives, 0) << "some games were revived";
  // The first games (the tutorial's) are beyond the bound now; the statistics kept counting.
  EXPECT_EQ(tutorialBoards, 0);
}

TEST_F(ClassicReplaySceneTest, TheTutorialGameReplaysAndACutOrDamagedCopyIsRefusedLeavingTheRecordsAlone) {
  PlayGames(1, false);
  std::vector<ClassicFinishedGame> kept = ClassicDataManager::GetFinishedGames();
  ASSERT_EQ(kept.size(), 1u);
  const ClassicFinishedGame& game = kept.front();
  EXPECT_EQ(ClassicReplay::Run(game).Error, "");
  EXPECT_TRUE(std::any_of(game.MoveLog.begin(), game.MoveLog.end(), [](const std::string& e) { return e[0] == 'G'; }))
      << "the tutorial's boards are in the log";

  ASSERT_TRUE(SaveWriter::Flush(std::chrono::milliseconds(3000), "test"));
  const std::filesystem::path saveFile = SaveFile::BaseFolder() / "Classic" / "Classic.sav";
  const std::string before = ReadFileText(saveFile);
  ASSERT_FALSE(before.empty());
  auto write = [this](const std::string& name, const ClassicFinishedGame& copy) {
    const std::filesystem::path path = _dir.Path() / name;
    std::ofstream(path) << ToJsonValue(copy).dump();
    return path.string();
  };
  const ClassicReplay::Result whole = ClassicReplay::RunFile(write("whole.json", game));
  EXPECT_EQ(whole.Error, "");
  EXPECT_EQ(whole.Final.Score, game.Score);

  ClassicFinishedGame cut = game;
  cut.MoveLog.resize(cut.MoveLog.size() / 2);
  ClassicFinishedGame damaged = game;
  damaged.MoveLog[damaged.MoveLog.size() / 2] = "P9:9:9";
  for (const auto& [name, copy, message] :
       {std::tuple{"cut.json", cut, std::string("does not lead to the stored result")},
        std::tuple{"damaged.json", damaged, std::string("is damaged: \"P9:9:9\" is not a move")}}) {
    const std::string path = write(name, copy);
    const std::string file = ReadFileText(path);
    EXPECT_NE(ClassicReplay::RunFile(path).Error.find(message), std::string::npos) << name;
    EXPECT_EQ(ReadFileText(path), file) << "the replayed file is only read";
  }
  ASSERT_TRUE(SaveWriter::Flush(std::chrono::milliseconds(3000), "test"));
  EXPECT_EQ(ReadFileText(saveFile), before) << "no stored record changed";
  EXPECT_NE(ReadFileText(SaveFile::BaseFolder() / "Classic" / "FinishedGames.sav"), "");
  EXPECT_EQ(ClassicDataManager::GetFinishedGames(), kept);
  // Not a finished game, and not a regular file.
  EXPECT_EQ(ClassicReplay::RunFile(write("other.json", ClassicFinishedGame())).Error,
            "the game has no move log (it began before moves were kept)");
  std::ofstream(_dir.Path() / "list.json") << "[1, 2]";
  EXPECT_NE(ClassicReplay::RunFile((_dir.Path() / "list.json").string()).Error.find("not a finished classic game"),
            std::string::npos);
  EXPECT_NE(ClassicReplay::RunFile(_dir.Path().string()).Error, "");
}
}  // namespace
