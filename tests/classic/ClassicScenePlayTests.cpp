// The classic scene played the way a finger plays it: real drags on the real engine, the real
// revive and game-over popups answered through their buttons; and a game killed at random moments
// that must resume from its last acknowledged save.
#include "ClassicFlowFixture.h"
#include "classic/ClassicBotPlayer.h"
#include "classic/ClassicTutorialManager.h"
#include "engine/BoardDriver.h"
#include "engine/PlayEngine.h"
#include "runtime/SaveFile.h"
#include "runtime/SaveWriter.h"
#include "ui/UiScriptCommands.h"
#include "ui/popups/SettingPopup.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
class ClassicScenePlayTest : public ClassicFlowTest {
 protected:
  // One drag chosen by `policy` from the engine's panel and stack; false when none is possible.
  bool PlayOne(bool greedy) {
    GameInstanceData* game = _manager->CurrentGame();
    Bitboard board = _manager->Board()->Occupancy();
    ClassicBotPlayer::Panel panel{game->PiecesOnPanel[0], game->PiecesOnPanel[1], game->PiecesOnPanel[2]};
    std::optional<ClassicBotPlayer::Move> move;
    if (greedy) {
      move = ClassicBotPlayer::ChooseMove(board, panel, game->PieceInStack);
    } else {
      // The first place the first piece fits: a quick, careless player.
      for (int slot = 0; slot < 3 && !move; ++slot) {
        if (!panel[static_cast<size_t>(slot)]) continue;
        BoardBits anchors = board.LegalAnchors(ShapeMask::FromPieceShape(panel[static_cast<size_t>(slot)]->PieceShape));
        for (int k = 0; k < 100 && !move; ++k) {
          if ((anchors >> k) & 1) move = ClassicBotPlayer::Move{false, slot, false, k};
        }
      }
    }
    // Nothing fits: park a piece in the stack, or use the stacked one.
    if (!move) move = ClassicBotPlayer::ChooseMove(board, panel, game->PieceInStack);
    if (!move) return false;
    BoardDriver::DragCommand drag;
    drag.FromStack = move->FromStack;
    drag.Slot = move->Slot;
    drag.ToStack = move->ToStack;
    drag.TileX = move->Anchor / 10;
    drag.TileY = move->Anchor % 10;
    std::string problem = BoardDriver::Perform(drag, [this](int frames) { Step(frames); });
    EXPECT_EQ(problem, "");
    Step(3);
    return problem.empty();
  }
  void Press(const std::string& button) {
    ASSERT_EQ(UiScriptCommands::Press(button), "") << button;
    Step(2);
  }
  bool PopupShowing(PopupName name) { return PopupManager::Instance()->IsShowing(name); }
  // Plays until the revive popup or the game-over popup shows.
  void PlayUntilNoSpace() {
    for (int move = 0; move < 400; ++move) {
      if (PopupShowing(PopupName::SECOND_CHANCE_CONTINUE) || PopupShowing(PopupName::GAME_OVER)) return;
      if (!PlayOne(false)) StepSeconds(0.5);
    }
    StepSeconds(3);
  }
};

TEST_F(ClassicScenePlayTest, TheTutorialThenAGameIsPlayedToItsEndRevivedOnceEndedAndReplayed) {
  BuildScene(0, false);
  ClassicTutorialManager* tutorial = ClassicTutorialManager::Instance();
  ASSERT_NE(tutorial, nullptr);
  ASSERT_TRUE(tutorial->IsRunning());
  EXPECT_TRUE(PopupShowing(PopupName::TUTORIAL));
  // Each step is played where its hand points: from the panel slot to the tile, or to the stack.
  const size_t steps = tutorial->tutorialSOList.size();
  ASSERT_GE(steps, 4u);
  for (size_t step = 0; step < steps; ++step) {
    ASSERT_EQ(tutorial->CurrentIndex(), static_cast<int>(step));
    const ClassicTutorialSO& so = tutorial->tutorialSOList[step];
    BoardDriver::DragCommand drag;
    drag.Slot = static_cast<int>(so.HandStartPosType);
    drag.ToStack = so.HandEndPosType == ClassicTutorialPositionType::Stack;
    drag.TileX = so.HandEndPos.x;
    drag.TileY = so.HandEndPos.y;
    ASSERT_EQ(BoardDriver::Perform(drag, [this](int frames) { Step(frames); }), "") << "step " << step;
    // The feedback, the celebrations, the next step.
    for (int wait = 0; wait < 150 && tutorial->CurrentIndex() == static_cast<int>(step) && tutorial->IsRunning(); ++wait) {
      StepSeconds(0.1);
    }
    EXPECT_EQ(ClassicDataManager::GetStatistics()->TutorialIndex, step + 1 < steps ? static_cast<int>(step + 1) : -1);
  }
  StepSeconds(3);
  EXPECT_FALSE(tutorial->IsRunning());
  EXPECT_TRUE(_manager->IsTutorialFinished());
  EXPECT_FALSE(PopupShowing(PopupName::TUTORIAL));
  EXPECT_TRUE(PlayEngine::Instance()->GetConfig().UsePieceGenerator);
  EXPECT_EQ(_wallet->GetCurrencyAccount(CurrencyType::GoldCoin)->Balance, 100) << "the tutorial pays no gold";
  const int tutorialScore = _manager->CurrentGame()->Score;
  EXPECT_GT(tutorialScore, 0) << "the tutorial's moves are scored";
  // The game goes on from the board the tutorial left, and the save holds that board, so a quit
  // now resumes what the player saw.
  const std::vector<std::string> shown = _manager->Board()->GetBlocksOnBoard();
  EXPECT_NE(std::count(shown.begin(), shown.end(), std::string()), static_cast<long>(shown.size()));
  ASSERT_TRUE(SaveWriter::Flush(std::chrono::seconds(2), "tutorial end"));
  EXPECT_EQ(ClassicDataManager::GetGameInstance()->BlocksOnBoard, shown);

  PlayUntilNoSpace();
  StepSeconds(1.5);
  ASSERT_TRUE(PopupShowing(PopupName::SECOND_CHANCE_CONTINUE))
      << "chances " << _manager->CurrentGame()->ReviveChances << " playing " << PlayEngine::Instance()->IsPlaying() << "game over shown: " << PopupShowing(PopupName::GAME_OVER) << ", placements " << _manager->CurrentGame()->PiecePlaceCount
      << ", handling " << _manager->GameOverFlow().IsHandlingNoSpace() << ", occupied " << _manager->Board()->GetNonEmptyBlocksCountOnBoard();
  const int placed = _manager->CurrentGame()->PiecePlaceCount;
  EXPECT_GE(placed, 4);
  const int gold = _wallet->GetCurrencyAccount(CurrencyType::GoldCoin)->Balance;
  Press("GoldButton");
  EXPECT_EQ(_wallet->GetCurrencyAccount(CurrencyType::GoldCoin)->Balance, gold - 10);
  EXPECT_EQ(_manager->CurrentGame()->ReviveChances, 1);
  StepSeconds(1);
  ASSERT_TRUE(PlayEngine::Instance()->IsPlaying());
  EXPECT_TRUE(PlayOne(false)) << "rows 3 to 6 were cleared";

  // The second revive costs 100: enough gold for the offer, which the player declines.
  _wallet->IncreaseCurrency(CurrencyType::GoldCoin, CurrencyChangeSource::IAPSystem, 100);
  PlayUntilNoSpace();
  StepSeconds(1.5);
  ASSERT_TRUE(PopupShowing(PopupName::SECOND_CHANCE_CONTINUE));
  Press("NoThanksButton");
  StepSeconds(0.5);
  ASSERT_TRUE(PopupShowing(PopupName::GAME_OVER));
  const int finalScore = _manager->CurrentGame()->Score;
  EXPECT_EQ(_games.Submitted, std::vector<long long>{finalScore});
  EXPECT_GE(_manager->Statistics().GetRecord(ScoreRecordType::BEST_EVER), finalScore);
  StepSeconds(4);  // the score and statistics roll in, then the replay button grows
  Press("NewGameButton");
  StepSeconds(0.5);
  EXPECT_FALSE(PopupShowing(PopupName::GAME_OVER));
  EXPECT_TRUE(_manager->IsNewGame());
  EXPECT_EQ(_manager->CurrentGame()->Score, 0);
  EXPECT_EQ(_manager->CurrentGame()->ReviveChances, 2);
  EXPECT_TRUE(PlayOne(true));
  EXPECT_GT(_manager->CurrentGame()->Score, 0);
}

// ---- killed at random moments ----

bool WriteAll(int fd, const std::string& text) {
  const uint32_t size = static_cast<uint32_t>(text.size());
  return ::write(fd, &size, sizeof(size)) == sizeof(size) &&
         ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

std::vector<std::string> ReadAll(int fd) {
  std::vector<std::string> messages;
  std::string buffer;
  char chunk[4096];
  for (ssize_t n; (n = ::read(fd, chunk, sizeof(chunk))) > 0;) buffer.append(chunk, static_cast<size_t>(n));
  size_t at = 0;
  while (at + 4 <= buffer.size()) {
    uint32_t size = 0;
    std::memcpy(&size, buffer.data() + at, 4);
    if (at + 4 + size > buffer.size()) break;  // cut off by the kill
    messages.push_back(buffer.substr(at + 4, size));
    at += 4 + size;
  }
  return messages;
}

GameInstanceData Parse(const std::string& text) {
  GameInstanceData game;
  EXPECT_EQ(GameInstanceData::FromJson(nlohmann::json::parse(text), game), "");
  return game;
}

TEST_F(ClassicScenePlayTest, AGameKilledAtRandomMomentsResumesFromItsLastAcknowledgedSave) {
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> delayMilliseconds(40, 400);
  std::optional<GameInstanceData> lastAcknowledged;
  int resumed = 0, kills = 0;
  for (int round = 0; round < 16; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      // As in the game: saves go through the background writer; a save is acknowledged once
      // the writer has put it on disk.
      SaveWriter::Start();
      BuildScene(-1, false);
      // "R" + the game as it resumed, then "A" + the stored game after each finished placement.
      if (!WriteAll(fds[1], "R" + _manager->CurrentGame()->ToJson().dump())) ::_exit(3);
      for (;;) {
        if (PopupShowing(PopupName::SECOND_CHANCE_CONTINUE)) Press("NoThanksButton");
        if (PopupShowing(PopupName::GAME_OVER)) {
          StepSeconds(4);
          Press("NewGameButton");
        }
        if (!PlayOne(true)) StepSeconds(0.5);
        if (!SaveWriter::Flush(std::chrono::seconds(2), "acknowledge")) ::_exit(5);
        std::optional<GameInstanceData> stored = ClassicDataManager::GetGameInstance();
        if (!stored || !WriteAll(fds[1], "A" + stored->ToJson().dump())) ::_exit(4);
      }
    }
    ::close(fds[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMilliseconds(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;
    ++kills;
    std::vector<std::string> messages = ReadAll(fds[0]);
    ::close(fds[0]);

    // What this round resumed from must be what the last round left on disk.
    if (!messages.empty() && messages[0][0] == 'R' && lastAcknowledged) {
      GameInstanceData resumedGame = Parse(messages[0].substr(1));
      GameInstanceData onDisk = *lastAcknowledged;
      if (!onDisk.IsDeadGame()) {
        const bool emptyPanel = !onDisk.PiecesOnPanel[0] && !onDisk.PiecesOnPanel[1] && !onDisk.PiecesOnPanel[2];
        if (emptyPanel) {
          // Refilled at the start: the pieces, and the preset the strategy moved to for them.
          onDisk.PiecesOnPanel = resumedGame.PiecesOnPanel;
          onDisk.PieceShapeProbabilityPresetName = resumedGame.PieceShapeProbabilityPresetName;
        }
        // The resumed run marks its start in the move log, followed by the refill of an empty panel.
        if (onDisk.MoveLog && resumedGame.MoveLog && resumedGame.MoveLog->size() > onDisk.MoveLog->size()) {
          const std::vector<std::string> added(resumedGame.MoveLog->begin() + static_cast<std::ptrdiff_t>(onDisk.MoveLog->size()),
                                               resumedGame.MoveLog->end());
          EXPECT_EQ(added.front(), "S") << "round " << round;
          EXPECT_LE(added.size(), emptyPanel ? 2u : 1u) << "round " << round;
          for (const std::string& entry : added) onDisk.MoveLog->push_back(entry);
        }
        EXPECT_EQ(resumedGame.ToJson(), onDisk.ToJson()) << "round " << round;
        ++resumed;
      }
    }
    std::optional<GameInstanceData> acknowledged;
    for (const std::string& message : messages) {
      if (message[0] == 'A') acknowledged = Parse(message.substr(1));
    }
    SaveFile::SetBaseFolder(SaveFile::BaseFolder());  // forget copies kept before the fork
    std::optional<GameInstanceData> stored = ClassicDataManager::GetGameInstance();
    ASSERT_TRUE(stored.has_value()) << "round " << round << ": the save does not read";
    if (acknowledged) {
      // The last acknowledged save, or the one move (a placement, a stack move, a revive) being
      // saved when the kill came, or a game just begun after the last one ended.
      const bool same = stored->ToJson() == acknowledged->ToJson();
      const bool sameGame = stored->StartTime == acknowledged->StartTime;
      const bool oneAhead = (sameGame && (stored->PiecePlaceCount == acknowledged->PiecePlaceCount ||
                                          stored->PiecePlaceCount == acknowledged->PiecePlaceCount + 1)) ||
                            (stored->PiecePlaceCount <= 1 && stored->StartTime >= acknowledged->StartTime);
      EXPECT_TRUE(same || oneAhead) << "round " << round << ": stored " << stored->PiecePlaceCount << " placements, acknowledged "
                                    << acknowledged->PiecePlaceCount;
    }
    lastAcknowledged = stored;
  }
  EXPECT_EQ(kills, 16);
  EXPECT_GT(resumed, 8);
}
}  // namespace

TEST_F(ClassicScenePlayTest, TheSettingsButtonPausesTheGameAndOffersRateReplayAndHome) {
  BuildScene(-1, false);
  PlayEngine* engine = PlayEngine::Instance();
  ASSERT_TRUE(engine->IsPlaying());
  auto* setting = dynamic_cast<SettingPopup*>(PopupManager::Instance()->GetPopupById(PopupName::SETTING));
  ASSERT_NE(setting, nullptr);
  using ButtonType = SettingPopup::ButtonType;
  // Closed either way, the game plays on.
  for (const char* close : {"CloseButton", "RateButton"}) {
    SCOPED_TRACE(close);
    Press("SettingButton");
    StepSeconds(0.5);
    ASSERT_TRUE(PopupShowing(PopupName::SETTING));
    EXPECT_FALSE(engine->IsPlaying());
    EXPECT_TRUE(setting->IsButtonShown(ButtonType::RATE));
    EXPECT_TRUE(setting->IsButtonShown(ButtonType::REPLAY));
    EXPECT_TRUE(setting->IsButtonShown(ButtonType::HOME));
    EXPECT_FALSE(setting->IsButtonShown(ButtonType::LEADERBOARD));
    Press(close);
    StepSeconds(0.5);
    EXPECT_FALSE(PopupShowing(PopupName::SETTING));
    EXPECT_TRUE(engine->IsPlaying());
  }
  // Replay hands over to the game's own confirmation, which keeps the game waiting.
  Press("SettingButton");
  StepSeconds(0.5);
  Press("ReplayButton");
  StepSeconds(0.5);
  EXPECT_TRUE(PopupShowing(PopupName::CONFIRMATION));
  EXPECT_FALSE(engine->IsPlaying());
}
