// The daily replay viewer on the real daily scene: bot-played days (won and failed, revived,
// parked) watched to their end from their result popups and from the records board leave the
// stored score, targets and final board on the board and target boards on screen, put the scene
// back as it was and change no save file; pause holds and a step plays exactly one move; a day
// that cannot be watched says so and opens nothing.
#include "DailyBotDayFixture.h"
#include "daily/DailyAwardPopup.h"
#include "daily/DailyBlockCollectTargetBoard.h"
#include "daily/DailyGameCompletePopup.h"
#include "daily/DailyReplayViewer.h"
#include "daily/DailyScoreTargetBoard.h"
#include "runtime/StateDump.h"
#include "ui/theme/UITheme.h"

#include <gtest/gtest.h>

namespace {

class DailyReplayViewerTest : public DailyReplaySceneTest {
 protected:
  void SetUp() override {
    DailyReplaySceneTest::SetUp();
    _viewer = DailyReplayViewer::Instance();
    ASSERT_NE(_viewer, nullptr);
  }

  // Plays the open replay to its end at 4x; false if it does not get there.
  bool WatchToTheEnd() {
    _viewer->SetSpeed(4);
    for (int frame = 0; frame < 20000 && !_viewer->IsAtEnd(); ++frame) Step();
    // The last blocks still fly into their targets.
    Step(120);
    return _viewer->IsAtEnd();
  }

  // What the screen shows when the replay has ended must be the day as it was kept.
  void ExpectTheStoredDayOnScreen(const DailyFinishedGame& game) {
    BoardInstance* board = PlayEngine::Instance()->Board();
    EXPECT_EQ(board->GetBlocksOnBoard(), game.BlocksOnBoard) << game.Day;
    EXPECT_EQ(_viewer->Score(), game.Score) << game.Day;
    EXPECT_EQ(_viewer->LinesOnBoard(), game.Lines) << game.Day;
    EXPECT_EQ(_viewer->OutOfStep(), 0) << game.Day << ": every move landed and cleared on the board as the log says";
    EXPECT_EQ(_viewer->MovesPlayed(), _viewer->MoveCount()) << game.Day;
    int targetScore = 0;
    std::vector<LevelTargetInfo> blocks;
    for (const LevelTargetInfo& target : game.Targets) {
      if (target.Type == LevelTargetType::Score) targetScore = target.AmountRequire;
      if (target.Type == LevelTargetType::Block) blocks.push_back(target);
    }
    if (targetScore > 0) {
      EXPECT_EQ(_screen->ScoreBoard()->ShownScore(), std::min(game.Score, targetScore)) << game.Day;
    }
    if (!blocks.empty()) {
      EXPECT_TRUE(_screen->BlockBoard()->IsShowing());
      EXPECT_EQ(_screen->BlockBoard()->Targets(), blocks) << game.Day;
    }
    const nlohmann::json state = StateDump::Collect()["replay"];
    EXPECT_EQ(state["mode"], "daily");
    EXPECT_EQ(state["day"], game.Day);
    EXPECT_EQ(state["atEnd"], true);
    EXPECT_EQ(state["score"], game.Score);
  }

  DailyReplayViewer* _viewer = nullptr;
};

TEST_F(DailyReplayViewerTest, BotDaysWatchedFromTheirResultToTheEndShowTheStoredDayAndChangeNoSaveFile) {
  int won = 0, failed = 0;
  for (const char* day : {"2026-10-03", "2026-11-01", "2026-10-06", "2026-11-02", "2026-12-03", "2026-12-04"}) {
    const End end = PlayDay(day, std::string(day) == "2026-10-06", 0);
    ASSERT_NE(end, End::Stuck) << day;
    (end == End::Won ? won : failed) += 1;
    const std::vector<DailyFinishedGame> kept = DailyReplayViewer::GamesNewestFirst();
    ASSERT_FALSE(kept.empty());
    ASSERT_EQ(kept.front().Day, day);
    // The result's buttons are in by now.
    Step(400);
    BoardInstance* board = PlayEngine::Instance()->Board();
    const std::vector<std::string> boardBefore = board->GetBlocksOnBoard();
    const PopupName result = end == End::Won ? PopupName::DAILY_GAME_COMPLETE : PopupName::DAILY_GAME_OVER;
    Popup* popup = PopupManager::Instance()->GetPopupById(result);
    const std::map<std::filesystem::path, std::string> savesBefore = SaveFiles();

    ASSERT_EQ(UiScriptCommands::Press(end == End::Won ? "DailyCompleteWatchButton" : "DailyWatchButton"), "") << day;
    Step(2);
    ASSERT_TRUE(_viewer->IsOpen()) << day;
    EXPECT_FALSE(popup->GetNode().IsActiveSelf()) << "the result is out of sight while watching";
    ASSERT_TRUE(WatchToTheEnd()) << day;
    ExpectTheStoredDayOnScreen(kept.front());

    _viewer->Close();
    Step(2);
    EXPECT_FALSE(_viewer->IsOpen());
    EXPECT_TRUE(PopupShowing(result)) << "the result comes back as it was";
    EXPECT_TRUE(popup->GetNode().IsActiveSelf());
    EXPECT_EQ(board->GetBlocksOnBoard(), boardBefore) << "the board is put back";
    EXPECT_EQ(ScreenManager::Instance()->CurrentScreenId(), DailyGameManager::ScreenId);
    EXPECT_EQ(SaveFiles(), savesBefore) << day << ": watching never writes a save file";
    Leave();
  }
  EXPECT_GT(won, 0);
  EXPECT_GT(failed, 0);
}

TEST_F(DailyReplayViewerTest, TheRecordsBoardPicksAKeptDayPauseHoldsAndAStepPlaysOneMove) {
  for (const char* day : {"2026-12-03", "2026-12-04"}) {
    ASSERT_NE(PlayDay(day, false, 0), End::Stuck) << day;
    Leave();
  }
  ASSERT_EQ(ScreenManager::Instance()->CurrentScreenId(), DailyGameManager::CalendarScreenId);
  PopupManager::Instance()->Show(PopupName::SCORE_BOARD);
  Step(30);
  auto* records = dynamic_cast<DailyAwardPopup*>(PopupManager::Instance()->GetPopupById(PopupName::SCORE_BOARD));
  ASSERT_NE(records, nullptr);
  ASSERT_EQ(UiScriptCommands::Press("WatchOlderButton"), "");
  Step(2);
  EXPECT_EQ(records->WatchCard().Picked(), 1u);
  const DailyFinishedGame older = DailyReplayViewer::GamesNewestFirst()[1];
  EXPECT_EQ(older.Day, "2026-12-03");
  const std::map<std::filesystem::path, std::string> savesBefore = SaveFiles();
  ASSERT_EQ(UiScriptCommands::Press("WatchGameButton"), "");
  Step(2);
  ASSERT_TRUE(_viewer->IsOpen());
  EXPECT_EQ(_viewer->Index(), 1u);
  EXPECT_EQ(ScreenManager::Instance()->CurrentScreenId(), DailyGameManager::ScreenId) << "watched on the real board";

  // Pause holds after the move in flight lands; a step plays exactly one more.
  Step(20);
  _viewer->Pause();
  for (int frame = 0; frame < 600 && _viewer->IsMoving(); ++frame) Step();
  ASSERT_FALSE(_viewer->IsMoving());
  const int held = _viewer->MovesPlayed();
  ASSERT_GT(held, 0);
  Step(300);
  EXPECT_EQ(_viewer->MovesPlayed(), held) << "paused";
  _viewer->StepOnce();
  EXPECT_TRUE(_viewer->IsMoving());
  Step(300);
  EXPECT_EQ(_viewer->MovesPlayed(), held + 1) << "one step, one move";
  _viewer->SetSpeed(3);
  EXPECT_EQ(_viewer->Speed(), 1) << "only 1x, 2x and 4x";
  _viewer->Resume();
  ASSERT_TRUE(WatchToTheEnd());
  ExpectTheStoredDayOnScreen(older);

  _viewer->Close();
  Step(2);
  EXPECT_EQ(ScreenManager::Instance()->CurrentScreenId(), DailyGameManager::CalendarScreenId) << "back where it was opened";
  EXPECT_TRUE(records->GetNode().IsActiveSelf()) << "the records board comes back";
  EXPECT_EQ(SaveFiles(), savesBefore) << "watching never writes a save file";

  // A kept day whose log was damaged is refused with the player's message, and nothing opens.
  DailyFinishedGame cut = DailyDataManager::GetFinishedGames().back();
  cut.Day = "2026-12-05";
  cut.MoveLog.resize(cut.MoveLog.size() / 2);
  DailyDataManager::AddFinishedGame(cut);
  PopupManager::Instance()->CloseActivePopup();
  Step(10);
  PopupManager::Instance()->Show(PopupName::SCORE_BOARD);
  Step(30);
  EXPECT_EQ(_viewer->Watch(0), UITheme::Localized("Replay.CANNOT_WATCH"));
  EXPECT_EQ(records->WatchCard().CaptionShown(), UITheme::Localized("Replay.LAST_DAYS"));
  records->WatchCard().WatchPicked();
  EXPECT_EQ(records->WatchCard().CaptionShown(), UITheme::Localized("Replay.CANNOT_WATCH")) << "said where the player looks";
  EXPECT_FALSE(_viewer->IsOpen());
  EXPECT_EQ(ScreenManager::Instance()->CurrentScreenId(), DailyGameManager::CalendarScreenId);
}

}  // namespace
