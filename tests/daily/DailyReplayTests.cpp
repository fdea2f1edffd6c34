// Daily replays: the block-kind entry of the move log, a hand-written day replayed under the
// daily rules (fixed blocks, stacked tiles, collected blocks) with the ways a log is refused, the
// store of finished days, older records without a log, and days of the shipped content played by a greedy bot on the real
// daily scene (parks, revives, resumed runs, won and failed days) whose kept logs must replay to
// their stored result; a damaged copy is refused and every save file stays byte for byte as it was.
#include "DailySceneFixture.h"
#include "daily/DailyFinishedGame.h"
#include "daily/DailyGameOverPopup.h"
#include "daily/DailyReplay.h"
#include "daily/DailyStateDump.h"
#include "engine/BlockInstanceManager.h"
#include "engine/BoardDriver.h"
#include "engine/BoardInstance.h"
#include "engine/GameConstants.h"
#include "engine/GameMoveLog.h"
#include "engine/PieceInstance.h"
#include "engine/PlayEngine.h"
#include "runtime/SaveFile.h"
#include "runtime/SaveWriter.h"
#include "support/RemoteConfigTestSupport.h"
#include "ui/UiScriptCommands.h"
#include "ui/screens/ScreenManager.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {
namespace fs = std::filesystem;

// Tile 0 and tile 99 are the ends of the board, and 48 letters is the longest block id read back
// here. The same id with 49 letters stands among the refused entries below.
TEST(DailyMoveLogTest, BlockKindEntriesReadBackAndDamagedOnesAreRefused) {
  for (const auto& [tile, id] : std::vector<std::pair<int, std::string>>{
           {0, "a"}, {99, "10282588-7783-432a-92b1-ac5b83fc75ff"}, {42, "x_y.z-1"}, {7, std::string(48, 'b')}}) {
    GameMoveLog::Move move;
    move.Type = GameMoveLog::Kind::Block;
    move.Anchor = tile;
    move.BlockId = id;
    const std::string text = GameMoveLog::Encode(move);
    EXPECT_LE(text.size(), GameInstanceData::MaxMoveLogEntryBytes);
    std::string error;
    std::optional<GameMoveLog::Move> read = GameMoveLog::Decode(text, error);
    ASSERT_TRUE(read) << text << ": " << error;
    EXPECT_EQ(*read, move);
  }
  // The entries fail for a missing tile or id, a tile outside 0 to 99, or an id with a space,
  // semicolon, colon or too many letters. A colon or semicolon must stay out because the colon
  // parts an entry and the semicolon parts stacked blocks in a board tile.
  for (const std::string& entry : std::vector<std::string>{"T", "T1", "T:a", "T1:", "T100:a", "T-1:a", "T1:a b", "T1:a;b", "T1:a:b", "T123:a",
                                  "T1:" + std::string(49, 'b')}) {
    std::string error;
    EXPECT_FALSE(GameMoveLog::Decode(entry, error)) << entry;
    // The message quotes at most 64 characters of the entry. The longest one here has 52, so each
    // is quoted whole.
    EXPECT_EQ(error, "\"" + entry.substr(0, 64) + "\" is not a move");
  }
}

// A tile holding just one plain block gets no T entry, because the filled-tiles mask already tells
// it. Here tile 1 is left out, tile 0 is named for its stone, and tile 2 gets two entries, bottom
// block first, since a drop lies over its plain block.
TEST(DailyMoveLogTest, TheRecorderNamesTheLevelsBlocksAndThePiecesSpecialCells) {
  GameInstanceData game;
  game.BlocksOnBoard[0] = "stone";
  game.BlocksOnBoard[1] = "plain";
  game.BlocksOnBoard[2] = "plain;drop";
  GameMoveLog log;
  log.Begin(game, true);
  log.LayBoard(game, "plain");
  // An L of three whose top cell (grid cell 5, one row up) carries a drop, placed at tile 20.
  std::vector<std::string> shape(25);
  shape[0] = shape[1] = "plain";
  shape[5] = "drop";
  // Place is not told about tile 20, so the recorder has to find it from the board. The blocks
  // must therefore stand on the board before Place is called.
  game.BlocksOnBoard[20] = game.BlocksOnBoard[21] = "plain";
  game.BlocksOnBoard[30] = "drop";
  log.Place(game, shape, 1, 0, "plain");
  // G7 is a hex mask of tiles 0, 1 and 2. In P1:20:23 the piece from slot 1 lies at tile 20, and
  // 23 is hex for bits 0, 1 and 5 of the 5 by 5 shape grid. So the top cell is bit 5 there but
  // tile 30 on the board.
  EXPECT_EQ(*game.MoveLog, (std::vector<std::string>{"S", "T0:stone", "T2:plain", "T2:drop", "G7", "T30:drop",
                                                      "P1:20:23"}));
  // A kind no entry can hold stops the log.
  game.BlocksOnBoard[50] = "bad id";
  std::vector<std::string> odd(25);
  odd[0] = "bad id";
  log.Place(game, odd, 0, 0, "plain");
  // X is the mark of a log that stopped; the replay refuses a log that ends with it.
  EXPECT_EQ(game.MoveLog->back(), "X");
}

// Row 0 holds seven stones (which stay when the row clears) and, on tile 7, a drop over a plain
// block; a domino with a drop on its second cell fills tiles 8 and 9, and the row clears.
DailyFinishedGame HandWrittenDay() {
  // Builds the stored record by hand, both the log and the result it must lead to, so a test can
  // change one side and see the replay object. The log has 14 entries: S, seven stones, two blocks
  // on tile 7, the board mask, the deal, the drop and the placement.
  DailyFinishedGame game;
  game.Day = "2026-12-05";
  game.PlainBlockId = "plain";
  game.FixedBlockIds = {"stone"};
  LevelTargetInfo drops;
  drops.Type = LevelTargetType::Block;
  drops.CollectBlockId = "drop";
  drops.AmountRequire = 2;
  game.Targets = {drops};
  game.MoveLog = {"S"};
  for (int tile = 0; tile < 7; ++tile) game.MoveLog.push_back("T" + std::to_string(tile) + ":stone");
  // Block kinds stand before the move that lays them: T7 before the board mask Gff (tiles 0 to 7),
  // T9 before the placement. D3,1,- deals a domino to slot 0, a single block to slot 1 and nothing
  // to slot 2.
  for (const char* entry : {"T7:plain", "T7:drop", "Gff", "D3,1,-", "T9:drop", "P0:8:3"}) game.MoveLog.push_back(entry);
  game.Won = true;
  // The domino scores two placed blocks. The cleared row scores all ten tiles, although the seven
  // stones and the plain block under the drop stay on the board.
  game.Score = 2 * GameConstants::BlockPlacementScore + 10 * GameConstants::BlockDestroyScore;
  game.Lines = 1;
  game.Placements = 1;
  // This is the stored end count. The replay counts from zero by itself, as the case without the
  // second drop shows when it reports 1 of 2.
  game.Targets[0].AmountCompleted = 2;
  for (int tile = 0; tile < 7; ++tile) game.BlocksOnBoard[static_cast<size_t>(tile)] = "stone";
  game.BlocksOnBoard[7] = "plain";
  return game;
}

TEST(DailyReplayTest, AHandWrittenDayKeepsItsStonesCollectsItsDropsAndIsWon) {
  const DailyFinishedGame game = HandWrittenDay();
  const DailyReplay::Result result = DailyReplay::Run(game);
  EXPECT_EQ(result.Error, "");
  EXPECT_TRUE(result.Final.Completed);
  // Row 0 keeps tiles 0 to 7: the stones are fixed, and on tile 7 the clear takes only the drop
  // and leaves the plain block beneath it. Tiles 8 and 9 become empty.
  EXPECT_EQ(result.Final.Board, board_bits::RowMask(0) & ~(board_bits::One << 8) & ~(board_bits::One << 9));
  EXPECT_EQ(result.Final.Targets[0].AmountCompleted, 2);

  struct Case {
    std::function<void(DailyFinishedGame&)> Edit;
    std::string Error;
  };
  // Makes an edit that replaces the whole log. The inner lambda holds its own copy of the entries,
  // because it runs long after the argument is gone.
  auto entries = [](std::vector<std::string> log) { return [log](DailyFinishedGame& g) { g.MoveLog = log; }; };
  // Messages count entries from 1, and T entries count as moves too. In the case that appends two
  // entries, the 14 of the valid day become 16; the extra deal passes and the placement after it
  // is the one refused. The domino at tile 9 is refused because its second cell would run past the
  // end of the row.
  const std::vector<Case> refused = {
      {entries({}), "the game has no move log (it began before moves were kept)"},
      {entries({"D3,1,-", "S"}), "the log does not begin at the game's start"},
      {entries({"S", "D3,1,-", "P0:8:3"}), "move 3 of 3 cannot be played: no level board was laid before it"},
      {entries({"S", "T4:drop", "D3,1,-"}), "move 3 of 3 cannot be played: block kinds stand before a move that lays no blocks"},
      {entries({"S", "T4:drop", "G1"}), "move 3 of 3 cannot be played: a block kind names tile 4, which the board leaves empty"},
      {entries({"S", "G0", "D3,1,-", "T20:drop", "P0:8:3"}),
       "move 5 of 5 cannot be played: a block kind names tile 20, which the piece does not cover"},
      {entries({"S", "G0", "D3,1,-", "P1:8:3"}), "move 4 of 4 cannot be played: slot 1 held another piece"},
      {entries({"S", "G0", "D3,1,-", "P0:9:3"}), "move 4 of 4 cannot be played: the piece does not fit at tile 9"},
      {entries({"S", "G0", "B5"}), "move 3 of 3 cannot be played: a daily game has no bonus points"},
      {entries({"S", "G0", "T3"}), "move 3 of 3 is damaged: \"T3\" is not a move"},
      {entries({"S", "G0", "X"}), "the log was cut at its bound after 2 moves, so this game cannot be replayed"},
      {entries({"S", "G0", "D3,1,-", "T8:drop"}), "the log ends with block kinds no move lays"},
      {[](DailyFinishedGame& g) { g.MoveLog.insert(g.MoveLog.end(), {"D1,-,-", "P0:50:1"}); },
       "move 16 of 16 cannot be played: the level was already complete"},
      {[](DailyFinishedGame& g) { g.Won = false; }, "the log reaches every target, but the stored game failed"},
      {[](DailyFinishedGame& g) { g.BlocksOnBoard[7] = ""; },
       "the log does not lead to the stored final board, so it is cut short or damaged"},
  };
  for (const Case& c : refused) {
    // Each case starts from a fresh copy, so one edit cannot hide behind another.
    DailyFinishedGame bad = game;
    c.Edit(bad);
    EXPECT_EQ(DailyReplay::Run(bad).Error, c.Error);
  }
  // Without the drop on the domino only one block is collected: not the stored result.
  DailyFinishedGame lost = game;
  // The entry before the last is T9:drop. Without it the domino's second cell is a plain block:
  // the row still clears, but only the drop on tile 7 is collected.
  lost.MoveLog.erase(lost.MoveLog.end() - 2);
  EXPECT_NE(DailyReplay::Run(lost).Error.find("targets 1/2; stored: score"), std::string::npos) << DailyReplay::Run(lost).Error;
}

// The unedited record must read back equal first; otherwise the refusals below could come from
// something other than the edited field.
TEST(DailyReplayTest, AFinishedDayReadsStrictlyAndRefusesWhatIsOutOfBounds) {
  const DailyFinishedGame game = HandWrittenDay();
  JsonResult<DailyFinishedGame> read = FromJsonValue<DailyFinishedGame>(ToJsonValue(game), JsonReadOptions::StrictRecords());
  ASSERT_TRUE(read.IsOk()) << read.Error.Message;
  EXPECT_EQ(read.Value, game);
  struct Case {
    const char* Field;
    nlohmann::json Value;
  };
  const std::vector<Case> refused = {
      {"Mode", "Classic"},
      {"Day", "yesterday"},
      {"BlocksOnBoard", std::vector<std::string>(99)},
      {"MoveLog", std::vector<std::string>(GameInstanceData::MaxMoveLogEntries + 1, "S")},
      {"MoveLog", std::vector<std::string>{std::string(65, 'S')}},
      {"Targets", nlohmann::json::array()},
      {"PlainBlockId", ""},
      {"FixedBlockIds", std::vector<std::string>{"a b"}},
      {"FixedBlockIds", std::vector<std::string>(65, "a")},
      {"Score", -1},
      {"Extra", 1},
  };
  for (const Case& c : refused) {
    nlohmann::json json = ToJsonValue(game);
    // Replaces one field, or adds it in the case of Extra, which strict reading refuses as
    // unknown. The rest of the record stays valid, so the error has to name this field.
    json[c.Field] = c.Value;
    JsonResult<DailyFinishedGame> bad = FromJsonValue<DailyFinishedGame>(json, JsonReadOptions::StrictRecords());
    EXPECT_FALSE(bad.IsOk()) << c.Field;
    EXPECT_NE(bad.Error.Message.find(c.Field), std::string::npos) << bad.Error.Message;
  }
}

class DailyFinishedGamesTest : public RuntimeTest {};

// Scores 0 to 24 are added twice each. With repeats ignored, the last twenty are scores 5 to 24;
// if repeats were kept, the list would begin at score 15.
TEST_F(DailyFinishedGamesTest, TheStoreKeepsTheLastTwentyOnceEachAndSetsAnUnreadableListAside) {
  EXPECT_TRUE(DailyDataManager::GetFinishedGames().empty());
  DailyFinishedGame game = HandWrittenDay();
  for (int i = 0; i < 25; ++i) {
    game.Score = i;
    DailyDataManager::AddFinishedGame(game);
    DailyDataManager::AddFinishedGame(game);  // the same ending again: no change
  }
  std::vector<DailyFinishedGame> kept = DailyDataManager::GetFinishedGames();
  ASSERT_EQ(kept.size(), DailyFinishedGame::Capacity);
  EXPECT_EQ(kept.front().Score, 5);
  EXPECT_EQ(kept.back().Score, 24);
  // A game that would not read back is left out, and the list stays readable.
  DailyFinishedGame odd = game;
  // An empty plain block id fails the strict read. One such entry in the saved list would make the
  // whole list unreadable, so it must be turned away when it is added.
  odd.PlainBlockId.clear();
  DailyDataManager::AddFinishedGame(odd);
  EXPECT_EQ(DailyDataManager::GetFinishedGames(), kept);

  // A damaged list reads as none and is kept aside once.
  nlohmann::json damaged = ToJsonValue(kept);
  damaged[3]["Won"] = "yes";
  // Writes straight to the file, past AddFinishedGame, because that call would not let a bad
  // record in. One wrong field in one entry is enough to make all twenty read as none.
  ASSERT_TRUE(SaveFile::SaveJson(DailyDataManager::FinishedGamesKey, damaged, DailyDataManager::FinishedGamesFilePath()).IsOk());
  EXPECT_TRUE(DailyDataManager::GetFinishedGames().empty());
  // Reading the damaged list is what set it aside, under a second key in the same file. The copy
  // must equal the damaged JSON exactly, so nothing of it is lost.
  StorageValue<nlohmann::json> aside = SaveFile::LoadJson("FinishedGames.unreadable", DailyDataManager::FinishedGamesFilePath());
  ASSERT_TRUE(aside.IsOk());
  EXPECT_EQ(aside.Value, damaged);
  DailyDataManager::AddFinishedGame(game);
  // The list starts again from empty: the new game is its only entry.
  EXPECT_EQ(DailyDataManager::GetFinishedGames().size(), 1u);
}

// A saved game whose pieces fit nowhere is already over. Asking for it must give nothing to
// resume, and the day must appear among the finished ones as failed, with its log unchanged.
TEST_F(DailyFinishedGamesTest, ALostRecordFoundOnDiskIsKeptAsAFailedDay) {
  // The default block id is shared static state, so the old value is remembered here and put back
  // at the end.
  const std::string plain = BlockInstanceManager::DefaultBlockId();
  BlockInstanceManager::SetDefaultBlockId("plain");
  // Only two tiles side by side are free and both panel pieces are two blocks tall.
  GameInstanceData game;
  game.BlocksOnBoard.assign(100, "plain");
  game.BlocksOnBoard[0] = game.BlocksOnBoard[1] = "";
  PieceInfo tall;
  // Grid cells 0 and 5 lie one above the other, so the piece needs tiles ten apart. Tiles 0 and 1
  // are free, but 10 and 11 above them are filled.
  tall.PieceShape[0] = tall.PieceShape[5] = "plain";
  game.PiecesOnPanel = {tall, tall, std::nullopt};
  game.TargetInfo = HandWrittenDay().Targets;
  // The borrowed target carries the finished count of 2 out of 2. Left so, the day would look won
  // instead of lost.
  game.TargetInfo[0].AmountCompleted = 0;
  game.MoveLog = std::vector<std::string>{"S"};
  DailyDataManager::SaveGameInstance("2026-12-09", game);
  EXPECT_FALSE(DailyDataManager::GetGameInstance("2026-12-09"));
  const std::vector<DailyFinishedGame> kept = DailyDataManager::GetFinishedGames();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].Day, "2026-12-09");
  EXPECT_FALSE(kept[0].Won);
  EXPECT_EQ(kept[0].MoveLog, *game.MoveLog);
  BlockInstanceManager::SetDefaultBlockId(plain);
}

// Lets a bot play days on the real scene so that tests can check the logs the game itself records.
// PlayDay drives one day to its result and ChooseMove picks each move; Leave must follow before
// the next day starts. The counters add up over all days of a test and prove that revives, parks
// and resumes did take place.
class DailyReplaySceneTest : public DailySceneTest {
 protected:
  // Also serves as a marker: PlayDay knows an unwinnable day by finding exactly this amount in its
  // first target.
  static constexpr int OutOfReach = 900000;
  // The base set-up comes first because the level registry is used here. The config and the
  // changed levels are loaded before the scene is built.
  void SetUp() override {
    DailySceneTest::SetUp();
    // Revive is offered at any progress, twice a day, so bot days get revived too.
    UseRemoteConfigDocument(Root(), _files.Path(),
                            R"({"daily_revive_progress_threshold": 0, "daily_revive_max_count": 2})", [this] { Step(); });
    // Every third day of October and November asks for more than any game reaches, so it ends
    // out of space.
    for (const char* month : {"2026-10", "2026-11", "2026-12"}) {
      nlohmann::json group = nlohmann::json::parse(
          ReadFileText(fs::path(TESSERA_SOURCE_DIR) / "content" / "daily" / ("LevelGroup-Daily-" + std::string(month) + ".json")));
      // Indices 2, 5, 8 and so on are the third, sixth and ninth levels of the month. December
      // skips the loop and keeps its shipped targets. Only the parsed copy is changed, not the
      // content file.
      for (size_t i = 2; month != std::string("2026-12") && i < group["Levels"].size(); i += 3) {
        for (nlohmann::json& target : group["Levels"][i]["TargetsToCollect"]) target["AmountRequire"] = OutOfReach;
      }
      ASSERT_TRUE(_registry->LoadDailyLevelGroup(group.dump()));
    }
    StartAds();
    BuildScene();
  }

  // The greedy bot's move: the placement (panel or stack) that clears the most lines, then
  // touches the most filled tiles and edges; every sixth turn a panel piece is parked when the
  // stack is free.
  std::optional<BoardDriver::DragCommand> ChooseMove(int turn, bool firstFit) {
    PlayEngine* engine = PlayEngine::Instance();
    // On turns 5, 11, 17 and so on even a first-fit day goes on to the parking step below, so
    // careless days use the stack too. If the stack is taken then, the greedy choice is made
    // instead.
    if (firstFit && turn % 6 != 5) return BoardDriver::FindPlacement();
    const Bitboard board = engine->Board()->Occupancy();
    const std::vector<PieceInstance*> panel = engine->PanelPieces();
    PieceInstance* stacked = engine->StackPiece();
    if (stacked == nullptr && turn % 6 == 5) {
      for (size_t i = 0; i < panel.size(); ++i) {
        if (panel[i] != nullptr) return BoardDriver::DragCommand{false, static_cast<int>(i), true, 0, 0};
      }
    }
    std::optional<BoardDriver::DragCommand> best;
    // Starting below zero lets a placement worth 0 still be chosen. If no piece fits anywhere, the
    // result stays empty and the caller waits.
    int bestValue = -1;
    auto consider = [&](PieceInstance* piece, bool fromStack, int slot) {
      if (piece == nullptr) return;
      const ShapeMask& mask = piece->PreparedShape();
      // One bit for each tile where the shape may lie. This check has to come before the shift
      // below, which by itself would carry a shape over the end of a row, as with a domino from
      // tile 9 to tile 10.
      const BoardBits anchors = board.LegalAnchors(mask);
      for (int anchor = 0; anchor < board_bits::CellCount; ++anchor) {
        if (((anchors >> anchor) & 1) == 0) continue;
        const BoardBits cells = mask.Cells() << anchor;
        const BoardBits bits = board.Bits() | cells;
        int value = 0;
        for (int i = 0; i < board_bits::Side; ++i) {
          // A line is worth 1000 so that touching sides cannot outweigh it: a shape has at most 25
          // cells with four sides each, which makes 100.
          value += (bits & board_bits::RowMask(i)) == board_bits::RowMask(i) ? 1000 : 0;
          value += (bits & board_bits::ColumnMask(i)) == board_bits::ColumnMask(i) ? 1000 : 0;
        }
        for (int tile = 0; tile < board_bits::CellCount; ++tile) {
          if (((cells >> tile) & 1) == 0) continue;
          const int x = tile / 10, y = tile % 10;
          for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = x + dx, ny = y + dy;
            const bool edge = nx < 0 || nx > 9 || ny < 0 || ny > 9;
            // Counts a side that meets the wall or a block already on the board; the piece's own
            // cells are not in these bits. A single block in the corner of an empty board scores
            // 2. The edge test comes first, so the shift is not done with a tile outside the
            // board.
            value += edge || ((board.Bits() >> (10 * nx + ny)) & 1) != 0 ? 1 : 0;
          }
        }
        // Only a better value replaces the choice, so on a tie the first one found wins: lower
        // panel slots before higher ones, the panel before the stack, and lower tiles before
        // higher.
        if (value > bestValue) {
          bestValue = value;
          best = BoardDriver::DragCommand{fromStack, slot, false, anchor / 10, anchor % 10};
        }
      }
    };
    for (size_t i = 0; i < panel.size(); ++i) consider(panel[i], false, static_cast<int>(i));
    consider(stacked, true, 0);
    return best;
  }

  // Stuck means that 4000 turns passed without a result popup.
  enum class End { Won, Failed, Stuck };
  // Plays the day to its end: revives when `revive` (while chances last), otherwise lets the
  // revive countdown run out; with `resumeAfter` > 0 the game is left and resumed once after
  // that many placements.
  End PlayDay(const std::string& day, bool revive, int resumeAfter) {
    ScreenManager::Instance()->Show(DailyGameManager::ScreenId);
    _manager->StartDailyGame(day);
    Step(3);
    const BoardDriver::RunFrames run = [this](int frames) { Step(frames); };
    int placements = 0;
    // Each turn handles one thing and then looks at the scene afresh. The order matters: an ad
    // covers everything, and the two result popups must be recognised before the step that closes
    // any other popup, or the day's result would be closed unseen.
    for (int turn = 0; turn < 4000; ++turn) {
      if (_network->IsShowingFullScreen()) {
        _network->CloseShowingAd();
        Step(3);
        continue;
      }
      if (PopupShowing(PopupName::DAILY_GAME_COMPLETE)) return End::Won;
      if (PopupShowing(PopupName::DAILY_GAME_OVER)) {
        auto* popup = dynamic_cast<DailyGameOverPopup*>(PopupManager::Instance()->GetPopupById(PopupName::DAILY_GAME_OVER));
        if (popup->Page() == "gameover") return End::Failed;
        // An empty answer from Press means the button was pressed. If it could not be pressed, or
        // no revive is wanted, the loop waits ten frames at a time until the popup turns to its
        // game-over page.
        if (popup->Page() == "continue" && revive && UiScriptCommands::Press("DailyReviveButton").empty()) {
          Step(3);
          // The revive ad is watched to its end, unlike other ads, which are simply closed at the
          // top of the loop.
          if (_network->IsShowingFullScreen()) _network->WatchShowingAdToEnd();
          ++_revives;
          Step(80);
          continue;
        }
        Step(10);
        continue;
      }
      // Any other popup (a trophy, an award) is closed first.
      if (PopupManager::Instance()->CloseActivePopup()) {
        Step(5);
        continue;
      }
      PlayEngine* engine = PlayEngine::Instance();
      if (!_manager->IsRunning() || !engine->IsPlaying() || _manager->IsWaitingForCompletion()) {
        Step(5);
        continue;
      }
      if (resumeAfter > 0 && placements == resumeAfter) {
        // Cleared at once so that the day is left only one time; the placement count is still the
        // same on the next turn.
        resumeAfter = 0;
        ScreenManager::Instance()->Back(DailyGameManager::CalendarScreenId);
        Step(2);
        ScreenManager::Instance()->Show(DailyGameManager::ScreenId);
        _manager->StartDailyGame(day);
        Step(3);
        ++_resumed;
        continue;
      }
      // A day no one can win is played carelessly (first fit), so it ends soon.
      const GameInstanceData* game = _manager->CurrentGame();
      const bool hopeless = game != nullptr && !game->TargetInfo.empty() && game->TargetInfo[0].AmountRequire == OutOfReach;
      std::optional<BoardDriver::DragCommand> move = ChooseMove(turn, hopeless);
      // No piece fits, so the bot waits for the game to show its popup rather than ending the day
      // itself.
      if (!move) {
        Step(10);
        continue;
      }
      EXPECT_EQ(BoardDriver::Perform(*move, run), "");
      // Parking a piece puts nothing on the board, so it does not bring the resume point nearer.
      placements += move->ToStack ? 0 : 1;
      _parks += move->ToStack ? 1 : 0;
      Step(10);
    }
    return End::Stuck;
  }

  // Closes the day's result and goes back to the calendar.
  void Leave() {
    while (PopupManager::Instance()->CloseActivePopup()) Step(2);
    Step(20);
    DailyGameManager::BackToCalendar();
    Step(3);
  }

  // The config document and the copied replays are written here, apart from the save folder, since
  // a new file there would upset the comparison of save files.
  TempDir _files;
  int _revives = 0;
  int _resumed = 0;
  int _parks = 0;
};

TEST_F(DailyReplaySceneTest, EveryKeptBotDayReplaysToItsStoredResult) {
  int won = 0, failed = 0;
  // 36 days, each replayed as soon as it ends; the kept 20 are the last ones.
  std::vector<std::string> days;
  for (const char* month : {"2026-10", "2026-11", "2026-12"}) {
    for (int d = 1; d <= 12; ++d) days.push_back(fmt::format("{}-{:02d}", month, d));
  }
  for (size_t i = 0; i < days.size(); ++i) {
    // Every second day is revived when it can be. The days at indices 3, 12, 21 and 30 are left
    // and resumed after six placements, which gives the four resumes expected below.
    const End end = PlayDay(days[i], i % 2 == 0, i % 9 == 3 ? 6 : 0);
    ASSERT_NE(end, End::Stuck) << days[i];
    (end == End::Won ? won : failed) += 1;
    const std::vector<DailyFinishedGame> sofar = DailyDataManager::GetFinishedGames();
    ASSERT_FALSE(sofar.empty());
    EXPECT_EQ(sofar.back().Day, days[i]);
    EXPECT_EQ(sofar.back().Won, end == End::Won) << days[i];
    EXPECT_EQ(DailyReplay::Run(sofar.back()).Error, "") << days[i];
    Leave();
  }
  EXPECT_GT(won, 0);
  EXPECT_GT(failed, 0);
  EXPECT_GT(_revives, 0);
  EXPECT_GT(_parks, 0);
  EXPECT_EQ(_resumed, 4);
  const std::vector<DailyFinishedGame> kept = DailyDataManager::GetFinishedGames();
  ASSERT_EQ(kept.size(), DailyFinishedGame::Capacity) << "the oldest days beyond the bound are dropped";
  // Of 36 days the last 20 are kept, so the oldest kept one is at index 16, which is 2026-11-05.
  EXPECT_EQ(kept.front().Day, days[days.size() - DailyFinishedGame::Capacity]);
  EXPECT_EQ(DailyStateDump::Describe()["FinishedGames"], DailyFinishedGame::Capacity);
  int specialBlocks = 0, revived = 0, keptWon = 0;
  for (const DailyFinishedGame& game : kept) {
    const DailyReplay::Result result = DailyReplay::Run(game);
    EXPECT_EQ(result.Error, "") << game.Day;
    EXPECT_EQ(result.Final.Score, game.Score) << game.Day;
    EXPECT_EQ(result.Final.Completed, game.Won) << game.Day;
    EXPECT_GT(game.Placements, 0) << game.Day;
    keptWon += game.Won ? 1 : 0;
    for (const std::string& entry : game.MoveLog) {
      // The first letter tells the kind of entry: T names a block and R is a revive. Counting them
      // shows that the kept logs really exercise these rules and do not pass only because they are
      // plain.
      specialBlocks += entry[0] == 'T' ? 1 : 0;
      revived += entry[0] == 'R' ? 1 : 0;
    }
  }
  EXPECT_GT(keptWon, 0);
  // Together with the line above, this makes sure the kept days include both wins and failures.
  EXPECT_LT(keptWon, static_cast<int>(kept.size()));
  EXPECT_GT(specialBlocks, 0) << "the levels' special blocks are in the logs";
  EXPECT_GT(revived, 0);
}

TEST_F(DailyReplaySceneTest, ADamagedOrCutCopyIsRefusedAndNoSaveFileChanges) {
  ASSERT_NE(PlayDay("2026-12-02", false, 0), End::Stuck);
  Leave();
  const std::vector<DailyFinishedGame> kept = DailyDataManager::GetFinishedGames();
  ASSERT_EQ(kept.size(), 1u);
  const DailyFinishedGame& game = kept.front();
  ASSERT_EQ(DailyReplay::Run(game).Error, "");

  // Saves still waiting to be written must reach the disk before the snapshot; a late one would
  // look like a change made by the replay.
  ASSERT_TRUE(SaveWriter::Flush(std::chrono::milliseconds(3000), "test"));
  std::map<fs::path, std::string> before;
  for (const auto& entry : fs::recursive_directory_iterator(SaveFile::BaseFolder())) {
    if (entry.is_regular_file()) before[entry.path()] = ReadFileText(entry.path());
  }
  // Guards against an empty comparison: the file with the finished days has to be in the snapshot.
  ASSERT_TRUE(before.count(SaveFile::BaseFolder() / "Daily" / "FinishedGames.sav"));
  auto write = [this](const std::string& name, const DailyFinishedGame& copy) {
    const fs::path path = _files.Path() / name;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before its path is handed to the replay.
    std::ofstream(path) << ToJsonValue(copy).dump();
    return path.string();
  };
  const DailyReplay::Result whole = DailyReplay::RunFile(write("whole.json", game));
  EXPECT_EQ(whole.Error, "");
  EXPECT_EQ(whole.Final.Score, game.Score);

  DailyFinishedGame cut = game;
  cut.MoveLog.resize(cut.MoveLog.size() / 2);
  DailyFinishedGame damaged = game;
  const size_t middle = damaged.MoveLog.size() / 2;
  // P9:9 lacks the shape part that a placement such as P0:8:3 has. The index counts from 0 and the
  // message from 1, hence middle + 1 below.
  damaged.MoveLog[middle] = "P9:9";
  DailyFinishedGame swapped = game;
  swapped.Won = !swapped.Won;
  for (const auto& [name, copy, message] :
       {std::tuple{"cut.json", cut, std::string("does not lead to the stored result")},
        std::tuple{"damaged.json", damaged, fmt::format("move {} of {} is damaged: \"P9:9\" is not a move", middle + 1, game.MoveLog.size())},
        std::tuple{"swapped.json", swapped, std::string("but the stored game")}}) {
    const std::string path = write(name, copy);
    EXPECT_NE(DailyReplay::RunFile(path).Error.find(message), std::string::npos) << name << ": " << DailyReplay::RunFile(path).Error;
  }
  // A folder instead of a file must give an error and not an empty success.
  EXPECT_NE(DailyReplay::RunFile(_files.Path().string()).Error, "");
  std::ofstream(_files.Path() / "classic.json") << R"({"Score": 1})";
  EXPECT_NE(DailyReplay::RunFile((_files.Path() / "classic.json").string()).Error.find("not a finished daily game"),
            std::string::npos);
  // Flushed again, so that any write the replays had caused would be on disk and show up in the
  // second snapshot.
  ASSERT_TRUE(SaveWriter::Flush(std::chrono::milliseconds(3000), "test"));
  std::map<fs::path, std::string> after;
  for (const auto& entry : fs::recursive_directory_iterator(SaveFile::BaseFolder())) {
    if (entry.is_regular_file()) after[entry.path()] = ReadFileText(entry.path());
  }
  EXPECT_EQ(after, before) << "no save file changed";
}
}  // namespace

namespace {
// A log must begin at the game's start to be replayed, so it cannot be started halfway. The first
// record has a score and three placements and stays without a log; the second is an untouched
// level and gets one when it is opened.
TEST_F(DailyReplaySceneTest, AnOlderRecordPlaysOnWithoutALogUnlessNothingHappenedInItYet) {
  const Level* level = _registry->GetDailyLevel("2026-12-05");
  ASSERT_NE(level, nullptr);
  GameInstanceData played(*level);
  played.Score = 12;
  played.PiecePlaceCount = 3;
  DailyDataManager::SaveGameInstance("2026-12-05", played);
  DailyDataManager::SaveGameInstance("2026-12-06", GameInstanceData(*_registry->GetDailyLevel("2026-12-06")));

  ScreenManager::Instance()->Show(DailyGameManager::ScreenId);
  _manager->StartDailyGame("2026-12-05");
  Step(3);
  ASSERT_NE(_manager->CurrentGame(), nullptr);
  EXPECT_FALSE(_manager->CurrentGame()->MoveLog) << "a game begun before the log gets none";
  EXPECT_EQ(_manager->CurrentGame()->Score, 12);

  DailyGameManager::BackToCalendar();
  Step(3);
  ScreenManager::Instance()->Show(DailyGameManager::ScreenId);
  _manager->StartDailyGame("2026-12-06");
  Step(3);
  const GameInstanceData* fresh = _manager->CurrentGame();
  ASSERT_NE(fresh, nullptr);
  ASSERT_TRUE(fresh->MoveLog);
  const std::vector<std::string>& log = *fresh->MoveLog;
  // The shortest possible beginning is S, the board and the first deal; a level with special
  // blocks has T entries as well.
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.front(), "S");
  // The level's board comes first (its special blocks, then the filled tiles), then the deal.
  const auto board = std::find_if(log.begin(), log.end(), [](const std::string& e) { return e[0] == 'G'; });
  ASSERT_NE(board, log.end());
  EXPECT_TRUE(std::all_of(log.begin() + 1, board, [](const std::string& e) { return e[0] == 'T'; }));
  // The board entry must not be the last one, or reading the deal after it would run past the end
  // of the log.
  ASSERT_NE(board + 1, log.end());
  EXPECT_EQ((board + 1)->at(0), 'D');
}
}  // namespace
