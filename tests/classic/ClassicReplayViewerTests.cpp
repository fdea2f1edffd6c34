// The replay viewer on the real classic scene: bot-played games watched to their end leave their
// stored score, lines and final board on the board on screen; watching from the game-over popup
// puts the popup, the board, the score shown and the engine's pieces back as they were and leaves
// every save file byte for byte as it was; pause, step and speed; and games that cannot be
// watched say so and change nothing.
#include "ClassicFlowFixture.h"
#include "classic/ClassicAutoplay.h"
#include "classic/ClassicCurrentScoreDisplay.h"
#include "classic/ClassicFinishedGame.h"
#include "classic/ClassicReplayViewer.h"
#include "classic/GameOverPopup.h"
#include "engine/BoardInstance.h"
#include "engine/PlayEngine.h"
#include "runtime/SaveFile.h"
#include "runtime/SaveWriter.h"
#include "runtime/Text.h"
#include "ui/animations/TweenAnimationManager.h"
#include "ui/UiScriptCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {
class ClassicReplayViewerTest : public ClassicFlowTest {
 protected:
  // The greedy bot plays on the real scene, revives declined, until `games` have finished; it
  // stops at the last game's game-over popup.
  void PlayGames(int games) {
    BuildScene(-1, false);
    const BoardDriver::RunFrames run = [this](int frames) { Step(frames); };
    PopupManager* popups = PopupManager::Instance();
    for (int turn = 0; turn < 40000; ++turn) {
      if (_manager->Statistics().GamesPlayed >= games && popups->IsShowing(PopupName::GAME_OVER)) break;
      std::string problem;
      const ClassicAutoplay::Outcome outcome = ClassicAutoplay::Act(run, problem);
      ASSERT_NE(outcome, ClassicAutoplay::Outcome::Failed) << problem;
      if (outcome != ClassicAutoplay::Outcome::Acted) Step(10);
    }
    ASSERT_TRUE(popups->IsShowing(PopupName::GAME_OVER));
    _viewer = ClassicReplayViewer::Instance();
    ASSERT_NE(_viewer, nullptr);
  }

  // Runs frames until the viewer has played everything (bounded).
  void PlayToTheEnd() {
    for (int frame = 0; frame < 60 * 600 && !_viewer->IsAtEnd(); ++frame) Step(1);
    ASSERT_TRUE(_viewer->IsAtEnd());
  }
  void WaitWhileMoving() {
    for (int frame = 0; frame < 600 && _viewer->IsMoving(); ++frame) Step(1);
    ASSERT_FALSE(_viewer->IsMoving());
  }

  // Every save file, path by path, as bytes (after the background writer is done).
  static std::map<std::string, std::string> SaveFiles() {
    EXPECT_TRUE(SaveWriter::Flush(std::chrono::milliseconds(3000), "test"));
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SaveFile::BaseFolder())) {
      if (entry.is_regular_file()) files[entry.path().string()] = ReadFileText(entry.path());
    }
    return files;
  }
  BoardInstance* Board() const { return _manager->Board(); }
  int32_t ShownScore() const {
    auto* display = _screen->GetNode().GetComponentInChildren<ClassicCurrentScoreDisplay>(true);
    return display != nullptr ? display->ShownScore() : -1;
  }

  ClassicReplayViewer* _viewer = nullptr;
};

TEST_F(ClassicReplayViewerTest, KeptBotGamesWatchedToTheEndLeaveTheStoredResultOnTheBoardAndChangeNoSaveFile) {
  PlayGames(6);
  const std::vector<ClassicFinishedGame> games = ClassicReplayViewer::GamesNewestFirst();
  ASSERT_EQ(games.size(), 6u);
  // The results roll in, and a treasure flight still on its way lands, before anything is taken.
  StepSeconds(5);
  const std::map<std::string, std::string> savesBefore = SaveFiles();
  ASSERT_FALSE(savesBefore.empty());
  const std::vector<std::string> boardBefore = Board()->GetBlocksOnBoard();
  const std::vector<std::string> colorsBefore = Board()->GetBlockColorsOnBoard();
  const int32_t scoreBefore = ShownScore();
  auto* gameOver = dynamic_cast<GameOverPopup*>(PopupManager::Instance()->GetPopupById(PopupName::GAME_OVER));
  ASSERT_NE(gameOver, nullptr);
  PlayEngine* engine = PlayEngine::Instance();
  std::vector<Node*> enginePieces;
  for (PieceInstance* piece : engine->PanelPieces()) {
    if (piece != nullptr) enginePieces.push_back(&piece->GetNode());
  }

  // The newest game, from the game-over popup's own button.
  ASSERT_EQ(UiScriptCommands::Press("WatchButton"), "");
  Step(2);
  ASSERT_TRUE(_viewer->IsOpen());
  EXPECT_FALSE(gameOver->GetNode().IsActiveSelf()) << "the popup is out of sight while watching";
  EXPECT_TRUE(PopupManager::Instance()->IsShowing(PopupName::GAME_OVER)) << "but still open beneath";
  for (Node* piece : enginePieces) EXPECT_FALSE(piece->IsActiveInHierarchy());

  for (size_t index = 0; index < games.size(); ++index) {
    const ClassicFinishedGame& game = games[index];
    if (index > 0) {
      ASSERT_EQ(_viewer->Watch(index), "") << index;
    }
    _viewer->SetSpeed(4);
    EXPECT_EQ(TweenAnimationManager::Instance()->Pace(), 4.0f);
    PlayToTheEnd();
    StepSeconds(1);  // the score's count and the last sweep end
    // On the board on screen: its tiles, its clears and the score it counts.
    EXPECT_EQ(Board()->Occupancy().Bits(), Bitboard::FromBlocksOnBoard(game.BlocksOnBoard).Bits()) << game.EndTime;
    EXPECT_EQ(_viewer->OutOfStep(), 0) << "every move landed and cleared on the board itself";
    EXPECT_EQ(_viewer->LinesOnBoard(), game.Lines) << game.EndTime;
    EXPECT_EQ(_viewer->Score(), game.Score) << game.EndTime;
    EXPECT_EQ(ShownScore(), game.Score) << game.EndTime;
    EXPECT_EQ(_viewer->MovesPlayed(), _viewer->MoveCount());
    EXPECT_GE(_viewer->MoveCount(), game.Placements);
    _viewer->Close();
    Step(2);
  }

  // Everything as it was: the popup, the board and its looks, the score shown, the pieces.
  EXPECT_FALSE(_viewer->IsOpen());
  EXPECT_EQ(TweenAnimationManager::Instance()->Pace(), 1.0f);
  EXPECT_TRUE(gameOver->GetNode().IsActiveSelf());
  EXPECT_EQ(Board()->GetBlocksOnBoard(), boardBefore);
  EXPECT_EQ(Board()->GetBlockColorsOnBoard(), colorsBefore);
  EXPECT_EQ(ShownScore(), scoreBefore);
  for (Node* piece : enginePieces) EXPECT_TRUE(piece->IsActiveInHierarchy());
  EXPECT_EQ(SaveFiles(), savesBefore) << "watching never writes a save file";
  // And the game goes on from its popup as before.
  ASSERT_EQ(UiScriptCommands::Press("NewGameButton"), "");
  Step(3);
  EXPECT_TRUE(engine->IsPlaying());
  // A game in play keeps its board: watching waits.
  EXPECT_EQ(_viewer->Watch(0), UITheme::Localized("Replay.CANNOT_WATCH_NOW"));
  EXPECT_FALSE(_viewer->IsOpen());
  EXPECT_TRUE(engine->IsPlaying());
}

TEST_F(ClassicReplayViewerTest, PauseHoldsBeforeTheNextMoveAStepPlaysExactlyOneAndSpeedIsThePace) {
  PlayGames(1);
  ASSERT_EQ(_viewer->Watch(0), "");
  ASSERT_GE(_viewer->MoveCount(), 4);
  ASSERT_TRUE(_viewer->IsMoving());
  // Paused mid-move: the move in flight lands, then nothing more.
  _viewer->Pause();
  WaitWhileMoving();
  EXPECT_EQ(_viewer->MovesPlayed(), 1);
  StepSeconds(3);
  EXPECT_EQ(_viewer->MovesPlayed(), 1);

  // A step while paused: exactly one move, and still paused; a second step while it is in
  // flight does nothing. Timed at 1x, then at 4x.
  auto timedStep = [this]() {
    const int before = _viewer->MovesPlayed();
    _viewer->StepOnce();
    EXPECT_TRUE(_viewer->IsMoving());
    _viewer->StepOnce();
    int frames = 0;
    for (; frames < 600 && _viewer->IsMoving(); ++frames) Step(1);
    EXPECT_EQ(_viewer->MovesPlayed(), before + 1);
    EXPECT_TRUE(_viewer->IsPaused());
    StepSeconds(2);
    EXPECT_EQ(_viewer->MovesPlayed(), before + 1);
    return frames;
  };
  const int slow = timedStep();
  _viewer->SetSpeed(4);
  const int fast = timedStep();
  // A move is its flight and its rest (longer after a clear, and a look at a fresh deal first):
  // at 1x at least the short one, at 4x at most a quarter of the longest (a frame of slack).
  using Viewer = ClassicReplayViewer;
  const float longest = Viewer::DealSeconds + Viewer::RestSeconds / 2 + Viewer::FlightSeconds + Viewer::RestSeconds +
                        Viewer::ClearRestSeconds;
  EXPECT_GE(slow, static_cast<int>((Viewer::FlightSeconds + Viewer::RestSeconds) * 60) - 1);
  EXPECT_LE(fast, static_cast<int>(longest * 60 / 4) + 2) << "4x plays a move in a quarter of the time";
  _viewer->SetSpeed(3);  // not a speed: ignored
  EXPECT_EQ(_viewer->Speed(), 4);

  // Resumed, it plays on by itself to the end; stepping there does nothing.
  _viewer->Resume();
  PlayToTheEnd();
  _viewer->Pause();
  _viewer->StepOnce();
  EXPECT_FALSE(_viewer->IsMoving());
  EXPECT_EQ(_viewer->MovesPlayed(), _viewer->MoveCount());
  _viewer->Close();
}

TEST_F(ClassicReplayViewerTest, AGameWithoutAWholeLogIsRefusedWithTheMessageAndNothingChanges) {
  PlayGames(1);
  StepSeconds(5);  // a treasure flight still on its way lands first
  const ClassicFinishedGame played = ClassicReplayViewer::GamesNewestFirst().front();
  ClassicFinishedGame noLog = played;
  noLog.MoveLog.clear();
  ClassicFinishedGame cut = played;
  cut.MoveLog.resize(cut.MoveLog.size() / 2);
  cut.MoveLog.push_back("X");
  ClassicFinishedGame damaged = played;
  damaged.MoveLog[damaged.MoveLog.size() / 2] = "P9:9:9";
  auto* gameOver = dynamic_cast<GameOverPopup*>(PopupManager::Instance()->GetPopupById(PopupName::GAME_OVER));
  ASSERT_NE(gameOver, nullptr);
  const std::string message = UITheme::Localized("Replay.CANNOT_WATCH");
  for (const ClassicFinishedGame& bad : {noLog, cut, damaged}) {
    ClassicDataManager::AddFinishedGame(bad);
    EXPECT_EQ(ClassicReplayViewer::CanWatch(bad), message);
    const std::vector<std::string> board = Board()->GetBlocksOnBoard();
    const std::map<std::string, std::string> saves = SaveFiles();
    // From the game-over popup: the note says why, in place of the game code.
    gameOver->OnEventWatch();
    Step(2);
    EXPECT_FALSE(_viewer->IsOpen());
    ASSERT_NE(gameOver->_watchNote, nullptr);
    EXPECT_TRUE(gameOver->_watchNote->GetNode().IsActiveSelf());
    EXPECT_EQ(gameOver->_watchNote->String(), message);
    EXPECT_TRUE(gameOver->GetNode().IsActiveSelf());
    EXPECT_EQ(Board()->GetBlocksOnBoard(), board);
    EXPECT_EQ(SaveFiles(), saves);
  }
  // The popup's Watch never shows another game in place of the one that ended (its keeping
  // failed, say), even one that could be watched.
  ClassicFinishedGame other = played;
  other.GameCode = "ANOTHER-GAME";
  ClassicDataManager::AddFinishedGame(other);
  ASSERT_EQ(ClassicReplayViewer::CanWatch(other), "");
  gameOver->OnEventWatch();
  Step(2);
  EXPECT_FALSE(_viewer->IsOpen());
  EXPECT_EQ(gameOver->_watchNote->String(), message);
  // The whole game kept earlier still plays; an index past the kept games is refused.
  EXPECT_EQ(_viewer->Watch(4), "");
  _viewer->Close();
  EXPECT_EQ(_viewer->Watch(5), UITheme::Localized("Replay.NO_GAMES"));
  EXPECT_FALSE(_viewer->IsOpen());
}
}  // namespace
