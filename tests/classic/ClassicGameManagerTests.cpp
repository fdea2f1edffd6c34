/*
 * Drives the classic game through a built scene: launch, scoring, revive offers, fair deals,
 * restart, play time and treasures. Tests mostly call the manager's scoring and game-over parts
 * directly or trigger events, then step frames, because gold, popups and animations arrive later
 * than the call that causes them. Popups that record what they were shown and answer on demand
 * stand in for the player. Many checks compare the running game with its stored copy, as both have
 * to agree after a change. Remote config and ads are set up before the scene is built.
 */
#include "ClassicFlowFixture.h"
#include "classic/ClassicFairDeal.h"
#include "classic/ClassicGameStartEvent.h"
#include "classic/ClassicFinishedGame.h"
#include "classic/NoRoomMark.h"
#include "engine/PieceInstance.h"
#include "ui/sounds/GameSetting.h"
#include "classic/ClassicPlacementScoring.h"
#include "classic/TreasureBox.h"
#include "classic/TreasureEvent.h"
#include "ui/screens/ProgressBar.h"
#include "engine/BoardInstance.h"
#include "engine/GameEvent.h"
#include "engine/PlayEngine.h"
#include "runtime/Clock.h"
#include "runtime/EventBus.h"
#include "runtime/Log.h"
#include "ui/screens/ScreenManager.h"

#include <gtest/gtest.h>

namespace {
using Selection = AnalyticsManager::GameContinueSelection;

// `lines` whole rows of cleared-block records starting at row 0, at the tiles' world positions.
std::vector<BlockAnimation> ClearedRows(int lines, float x = 0) {
  std::vector<BlockAnimation> records;
  // Each row gives ten records, one for each column. They all share the same x, so a test can know
  // beforehand where the clear counts as having happened.
  for (int row = 0; row < lines; ++row) {
    for (int y = 0; y < 10; ++y) records.emplace_back(row, y, Vector3{x, static_cast<float>(row), 0});
  }
  return records;
}

// The first piece on the panel (tutorial steps leave slots empty).
PieceInstance* AnyPanelPiece() {
  for (int slot = 0; slot < 3; ++slot) {
    if (PieceInstance* piece = PlayEngine::Instance()->PanelPiece(slot)) return piece;
  }
  return nullptr;
}

// Null when that showing never happened, carried no arguments, or had a first argument of another
// type, since the pointer form of any_cast does not throw. The result points into the popup's own
// record.
const SecondChancePopupInData* Offer(const RecordingPopup* popup, size_t showing) {
  if (popup->Shown.size() <= showing || popup->Shown[showing].empty()) return nullptr;
  return std::any_cast<SecondChancePopupInData>(&popup->Shown[showing][0]);
}

TEST_F(ClassicFlowTest, FirstLaunchAfterTheImportResumesTheEmptyGameWithTheConfiguredChances) {
  std::vector<ClassicGameStartEvent> starts;
  // Subscribed before the scene is built, because the start event is sent during the build. The
  // local variable keeps the subscription for the rest of the test.
  Subscription listen = EventBus::Subscribe<ClassicGameStartEvent>([&](const ClassicGameStartEvent& e) { starts.push_back(e); });
  BuildScene();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_FALSE(starts[0].NewGame);
  EXPECT_EQ(starts[0].Score, 0);
  EXPECT_EQ(_manager->CurrentGame()->ReviveChances, 2);
  // The stored game is the one being played, with its refilled panel.
  std::optional<GameInstanceData> stored = ClassicDataManager::GetGameInstance();
  ASSERT_TRUE(stored.has_value());
  // Equality covers the whole record, so the panel refill during launch must have been saved as
  // well.
  EXPECT_EQ(*stored, *_manager->CurrentGame());
  EXPECT_TRUE(stored->PiecesOnPanel[0].has_value());
}

TEST_F(ClassicFlowTest, ComboGoldIsPaidOnlyForThreeLinesAndOnlyAfterTheTutorial) {
  struct Case {
    // A tutorial index of -1 means the tutorial is over, while 0 is a step inside it. From three
    // lines on, the gold equals the number of lines.
    int Lines;
    int TutorialIndex;
    int Gold;
  };
  BuildScene();
  for (const Case& c : std::vector<Case>{{3, -1, 3}, {4, -1, 4}, {2, -1, 0}, {3, 0, 0}}) {
    ClassicGameStatistics statistics = _manager->Statistics();
    statistics.TutorialIndex = c.TutorialIndex;
    // Saved before the restart so that the new game starts under this tutorial state. The restart
    // also sets the combo and line counts back to zero for each case.
    ClassicDataManager::SaveStatistics(statistics);
    _manager->RestartClassicGame();
    const int before = _wallet->GetCurrencyAccount(CurrencyType::GoldCoin)->Balance;
    std::vector<BlockAnimation> cleared = ClearedRows(c.Lines);
    // The clear is made up and handed straight to the scoring, so no blocks have to be arranged on
    // the board.
    _manager->Scoring().OnPiecePlaced(AnyPanelPiece(), &cleared);
    EXPECT_EQ(_wallet->GetCurrencyAccount(CurrencyType::GoldCoin)->Balance, before) << "paid in the next frame";
    Step(3);
    EXPECT_EQ(_wallet->GetCurrencyAccount(CurrencyType::GoldCoin)->Balance - before, c.Gold)
        << c.Lines << " lines, tutorial " << c.TutorialIndex;
    // The combo counts during the tutorial too: the case of three lines at index 0 expects a count
    // of 1 but no gold.
    EXPECT_EQ(_manager->CurrentGame()->ComboCount, c.Lines >= 3 ? 1 : 0);
    EXPECT_EQ(_manager->CurrentGame()->LineClearCount, c.Lines);
  }
}

TEST_F(ClassicFlowTest, TwoClearsInARowPayTheStreakBonusAndTheTextStaysOverTheBoard) {
  BuildScene();
  PlayEngine* engine = PlayEngine::Instance();
  // 7.5 lies beyond the largest x at which the streak text may be shown, so the same value also
  // serves the check of the raw clear position.
  std::vector<BlockAnimation> first = ClearedRows(1, 7.5f);
  PieceInstance* piece = engine->PanelPiece(0);
  const int firstBlocks = piece->BlockCount();
  _manager->Scoring().OnPiecePlaced(piece, &first);
  // One point for each block of the piece and 10 for the line; the first clear has no streak to
  // pay for.
  EXPECT_EQ(_manager->CurrentGame()->Score, firstBlocks + 10);
  std::vector<BlockAnimation> second = ClearedRows(1, 7.5f);
  piece = engine->PanelPiece(1);
  const int secondBlocks = piece->BlockCount();
  _manager->Scoring().OnPiecePlaced(piece, &second);
  // Streak count 1 pays (1 + 1) x 10.
  EXPECT_EQ(_manager->CurrentGame()->Score, firstBlocks + 10 + secondBlocks + 10 + 20);
  // A new player starts with nothing accumulated, so after this one game the lifetime figure
  // equals its score.
  EXPECT_EQ(_manager->Statistics().ScoreAccumulation, _manager->CurrentGame()->Score);
  EXPECT_FLOAT_EQ(_manager->LastClearPosition().x, 7.5f);
  EXPECT_EQ(ClassicDataManager::GetGameInstance()->Score, _manager->CurrentGame()->Score);

  struct Case {
    float X, Shown;
  };
  // The x is held between 1 and 6: 7.5 becomes 6, 0.2 and -3 become 1, and 3.5 stays as it is.
  for (const Case& c : std::vector<Case>{{7.5f, 6}, {6, 6}, {0.2f, 1}, {-3, 1}, {3.5f, 3.5f}}) {
    EXPECT_FLOAT_EQ(ClassicPlacementScoring::StreakTextPosition({c.X, 4, 0}).x, c.Shown) << c.X;
  }
}

TEST_F(ClassicFlowTest, ReviveCostsTenThenAHundredThenTheGameEnds) {
  BuildScene();
  _wallet->IncreaseCurrency(CurrencyType::GoldCoin, CurrencyChangeSource::IAPSystem, 100);  // 200
  BoardInstance* board = _manager->Board();
  std::vector<std::string> tiles(100, std::string(ClassicBlockId));
  // One free corner leaves 99 blocks, which sets the length of the notice below.
  tiles[0] = "";
  board->GenerateBlocksOnBoard(tiles);
  // The board and the game record hold the tiles separately, so the record has to be brought in
  // line by hand.
  _manager->CurrentGame()->UpdateBlocksOnBoard(board->GetBlocksOnBoard());

  const std::vector<int> costs = {10, 100};
  auto marks = [this] {
    int shown = 0;
    for (Node* container : _manager->MarkedContainers()) shown += NoRoomMark::IsShown(container) ? 1 : 0;
    return shown;
  };
  for (size_t revive = 0; revive < costs.size(); ++revive) {
    _manager->GameOverFlow().OnNoSpace();
    EXPECT_FALSE(PlayEngine::Instance()->IsPlaying());
    EXPECT_EQ(marks(), 3) << "every panel piece is marked as having no room";
    StepSeconds(0.25);
    EXPECT_EQ(_revive->Shown.size(), revive) << "the notice waits 0.3 s";
    // The notice takes 0.02 s for each block after its first delay. With 99 blocks this waits 0.2
    // + 1.98 + 0.2 = 2.38 s on top of the 0.25 s already gone.
    StepSeconds(0.2 + 0.02 * board->GetNonEmptyBlocksCountOnBoard() + 0.2);
    const SecondChancePopupInData* offer = Offer(_revive, revive);
    ASSERT_NE(offer, nullptr) << "revive " << revive;
    EXPECT_EQ(offer->ReviveGoldCost, costs[revive]);
    EXPECT_TRUE(offer->GoldButtonInteractable);
    // Ads were not started in this test, so gold is the only way on.
    EXPECT_FALSE(offer->AdsButtonInteractable);
    EXPECT_EQ(offer->CountDownTicks, 5);
    const int balance = _wallet->GetCurrencyAccount(CurrencyType::GoldCoin)->Balance;
    _revive->Answer(false, {Selection::Gold, costs[revive]});
    // The balance goes from 200 to 190 and then to 90.
    EXPECT_EQ(_wallet->GetCurrencyAccount(CurrencyType::GoldCoin)->Balance, balance - costs[revive]);
    // The two configured chances go down to 1 after the first revive and 0 after the second.
    EXPECT_EQ(_manager->CurrentGame()->ReviveChances, 1 - static_cast<int>(revive));
    EXPECT_TRUE(PlayEngine::Instance()->IsPlaying());
    EXPECT_EQ(marks(), 0) << "play goes on: the marks go";
    // Rows 3 to 6 are cleared; the others keep their blocks; the stored game shows it.
    for (int x = 0; x < 10; ++x) {
      for (int y = 0; y < 10; ++y) {
        // Tile (0, 0) was free from the start, so it is empty although row 0 is not cleared.
        const bool cleared = (x >= 3 && x <= 6) || (x == 0 && y == 0);
        EXPECT_EQ(board->GetTile(x, y)->HasBlocks(), !cleared) << x << "," << y;
      }
    }
    EXPECT_EQ(ClassicDataManager::GetGameInstance()->BlocksOnBoard, board->GetBlocksOnBoard());
    // Fills the board again, in both places, so the second revive meets the same 99 blocks and the
    // same timing.
    board->GenerateBlocksOnBoard(tiles);
    _manager->CurrentGame()->UpdateBlocksOnBoard(tiles);
  }
  // No chance is left, so the flow goes to the game-over popup and the number of revive showings
  // stays at 2.
  _manager->GameOverFlow().OnNoSpace();
  StepSeconds(0.5 + 0.02 * 99 + 0.2);
  EXPECT_EQ(_revive->Shown.size(), 2u);
  ASSERT_EQ(_gameOver->Shown.size(), 1u);
  // The popup's arguments are untyped and known by position: the score is at index 0 and the
  // broken record at index 2. A change in their order or type makes any_cast throw here.
  EXPECT_EQ(std::any_cast<int>(_gameOver->Shown[0][0]), _manager->CurrentGame()->Score);
  EXPECT_EQ(std::any_cast<ScoreRecordType>(_gameOver->Shown[0][2]), _manager->Statistics().GetHighestRecordBreakInGame());
  EXPECT_EQ(_games.Submitted, std::vector<long long>{_manager->CurrentGame()->Score});
}

TEST_F(ClassicFlowTest, WithFairDealsOnEveryRefillPassesAndTheGameRemembersItWasPlayedSo) {
  BuildScene();
  EXPECT_FALSE(_manager->CurrentGame()->FairDeals) << "off by default";
  // The setting is global rather than part of the game, so it is reset at the end of the test.
  ASSERT_TRUE(GameSetting::SetFairDeals(true));
  _manager->RestartClassicGame();
  EXPECT_TRUE(_manager->CurrentGame()->FairDeals) << "a new game with the setting on";
  // Two free tiles in every row and column, none touching: only single blocks fit at first.
  BoardInstance* board = _manager->Board();
  std::vector<std::string> tiles(100, std::string(ClassicBlockId));
  for (int k = 0; k < 100; ++k) {
    // Adding 50 keeps the left side of % from going negative; its lowest value is 0 - 18 + 50 =
    // 32. Row 0 gets columns 0 and 5 free, row 1 columns 2 and 7, row 2 columns 4 and 9.
    if ((k % 10 - 2 * (k / 10) + 50) % 5 == 0) tiles[static_cast<size_t>(k)] = "";
  }
  board->GenerateBlocksOnBoard(tiles);
  _manager->CurrentGame()->UpdateBlocksOnBoard(tiles);
  PlayEngine* engine = PlayEngine::Instance();
  for (int refill = 0; refill < 5; ++refill) {
    // The panel is emptied without placing anything, so all five refills are judged against the
    // same board.
    engine->RemoveAllPiecesFromGame();
    engine->RefreshPiecePanel();
    ClassicPieceGenerator::PieceList offered;
    for (PieceInstance* piece : engine->PanelPieces()) {
      ASSERT_NE(piece, nullptr);
      // Fairness is judged for the three pieces together, so they are gathered into one list
      // before the check.
      offered.emplace_back(PieceInfo(*piece->GetPieceSO(), ClassicBlockId));
    }
    EXPECT_TRUE(ClassicFairDeal::IsFair(board->Occupancy(), offered)) << "refill " << refill;
  }
  EXPECT_TRUE(_manager->CurrentGame()->FairDeals);
  // One refill without the check, and the game no longer counts as played with fair deals.
  ASSERT_TRUE(GameSetting::SetFairDeals(false));
  engine->RemoveAllPiecesFromGame();
  engine->RefreshPiecePanel();
  EXPECT_FALSE(_manager->CurrentGame()->FairDeals);
  GameSetting::Reset();
}

TEST_F(ClassicFlowTest, WithThreeChancesTheThirdOfferHasOnlyTheAd) {
  UseRemoteConfig(R"({"classic_continue_chances": 3})");
  StartAds();
  BuildScene();
  _wallet->IncreaseCurrency(CurrencyType::GoldCoin, CurrencyChangeSource::IAPSystem, 1000);
  ASSERT_EQ(_manager->CurrentGame()->ReviveChances, 3);
  // The chances used come from the configured 3 minus the 1 left, which gives the 2 revives
  // expected below.
  _manager->CurrentGame()->ReviveChances = 1;  // two revives used
  EXPECT_EQ(_manager->GameOverFlow().RevivedTimes(), 2);
  std::optional<SecondChancePopupInData> offer = _manager->GameOverFlow().BuildReviveOffer();
  ASSERT_TRUE(offer.has_value());
  // There are gold prices for the first two revives only, 10 and 100. The third has a cost of 0
  // and its button is hidden, although the wallet holds plenty.
  EXPECT_FALSE(offer->GoldButtonInteractable);
  EXPECT_EQ(offer->ReviveGoldCost, 0);
  EXPECT_TRUE(offer->HideInvalidGoldButton);
  EXPECT_TRUE(offer->AdsButtonInteractable);
  // No ad and no gold option: no offer.
  _manager->CurrentGame()->ReviveChances = 0;
  // With no chances left there is no offer at all, even though an ad is available.
  EXPECT_FALSE(_manager->GameOverFlow().BuildReviveOffer().has_value());
}

TEST_F(ClassicFlowTest, DecliningEndsTheGameAFifthOfASecondLaterWithoutAContinueEvent) {
  BuildScene();
  // Capturing starts after the build, so only lines from the end of the game are searched.
  LogCapture log;
  _manager->GameOverFlow().OnNoSpace();
  StepSeconds(0.5);
  ASSERT_EQ(_revive->Shown.size(), 1u);
  _revive->Answer(true, {Selection::Cancel, 10});
  StepSeconds(0.1);
  // 0.1 s after the answer is still too early; the second wait brings the total to 0.25 s, just
  // past the 0.2 s delay.
  EXPECT_TRUE(_gameOver->Shown.empty());
  StepSeconds(0.15);
  ASSERT_EQ(_gameOver->Shown.size(), 1u);
  // Declining uses up no chance, so the count stays at the configured 2.
  EXPECT_EQ(_manager->CurrentGame()->ReviveChances, 2);
  EXPECT_FALSE(log.Contains("Analytics: game_continue"));
  EXPECT_TRUE(log.Contains("Analytics: post_score"));
  EXPECT_EQ(_games.Submitted.size(), 1u);
}

TEST_F(ClassicFlowTest, AnAdClosedEarlyShowsTheGameOverWithoutPostingTheScore) {
  StartAds();
  BuildScene();
  LogCapture log;
  _manager->GameOverFlow().OnNoSpace();
  StepSeconds(0.5);
  const SecondChancePopupInData* offer = Offer(_revive, 0);
  ASSERT_NE(offer, nullptr);
  EXPECT_TRUE(offer->AdsButtonInteractable);
  _revive->Answer(false, {Selection::Advertisement, 10});
  // The ad opens in a later frame than the answer, so frames must pass before it can be closed.
  Step(2);
  ASSERT_TRUE(_network->IsShowingFullScreen());
  _network->CloseShowingAd();
  Step(5);
  ASSERT_EQ(_gameOver->Shown.size(), 1u);
  // Here the game ends without its score being sent to the games service, unlike after a declined
  // offer.
  EXPECT_TRUE(_games.Submitted.empty());
  EXPECT_FALSE(log.Contains("Analytics: post_score"));
  EXPECT_TRUE(log.Contains("Analytics: game_continue"));
  // Choosing the ad uses up a chance even when the ad is closed early and no revive follows.
  EXPECT_EQ(_manager->CurrentGame()->ReviveChances, 1);
}

TEST_F(ClassicFlowTest, AnAdWatchedToTheEndRevives) {
  StartAds();
  BuildScene();
  _manager->GameOverFlow().OnNoSpace();
  StepSeconds(0.5);
  _revive->Answer(false, {Selection::Advertisement, 10});
  Step(2);
  // The full watch is what earns the revive; the same steps with an early close lead to the
  // game-over popup.
  ASSERT_TRUE(_network->WatchShowingAdToEnd());
  Step(5);
  EXPECT_TRUE(_gameOver->Shown.empty());
  EXPECT_TRUE(PlayEngine::Instance()->IsPlaying());
  EXPECT_EQ(_manager->CurrentGame()->ReviveChances, 1);
}

TEST(ClassicAwardBar, OpensTheBoxOnlyWhenTheAccumulationPassesAMultiple) {
  struct Case {
    int Accumulation, Target;
    float Current, Progress;
    bool Opens;
  };
  // The bar shows the remainder over the target, and the box opens when that falls below what the
  // bar showed before. For 510 and 500 the remainder is 10, so 0.02 comes after 0.98 and the box
  // opens; for 990 it is 490, again 0.98, so nothing opens.
  const std::vector<Case> cases = {
      {510, 500, 0.98f, 0.02f, true},    // 490 + 20
      {990, 500, 0.98f, 0.98f, false},   // 490 + exactly 500
      {1510, 500, 0.98f, 0.02f, true},   // past two multiples: one box
      {250, 500, 0.2f, 0.5f, false},     // within one target
      {510, 0, 0.98f, 0.02f, true},      // 0 or less: the default target
      {510, -7, 0.98f, 0.02f, true},
      {500, 500, 0.98f, 0.0f, true},
  };
  for (const Case& c : cases) {
    auto step = ClassicPlacementScoring::AwardBarStep(c.Accumulation, c.Target, c.Current);
    EXPECT_NEAR(step.Progress, c.Progress, 1e-6) << c.Accumulation << "/" << c.Target;
    EXPECT_EQ(step.OpensBox, c.Opens) << c.Accumulation << "/" << c.Target;
    // The bar refills from empty exactly when a box opens; otherwise it moves on from where it
    // stood.
    EXPECT_EQ(step.FromEmpty, c.Opens);
  }
}

TEST_F(ClassicFlowTest, RestartAsksFirstAndOnlyOnTheGameScreen) {
  BuildScene();
  PlayEngine* engine = PlayEngine::Instance();
  // A restart request names the screen it comes from, and the classic game ignores one that is not
  // from "game".
  GameEvent::Trigger(GameEventType::RequestGameRestart, "DailyChallenge");
  EXPECT_FALSE(PopupManager::Instance()->IsShowing(PopupName::CONFIRMATION));
  std::vector<BlockAnimation> cleared = ClearedRows(1);
  _manager->Scoring().OnPiecePlaced(engine->PanelPiece(0), &cleared);
  // The score must be above zero so that the checks below can tell a kept game from a new one.
  ASSERT_GT(_manager->CurrentGame()->Score, 0);

  GameEvent::Trigger(GameEventType::RequestGameRestart, "game");
  // Play is paused while the question is open.
  EXPECT_FALSE(engine->IsPlaying());
  Popup* confirmation = PopupManager::Instance()->GetPopupById(PopupName::CONFIRMATION);
  ASSERT_TRUE(PopupManager::Instance()->IsShowing(PopupName::CONFIRMATION));
  // Hiding with true keeps the current game and resumes it, while hiding with false, as below,
  // starts a new one.
  confirmation->Hide(true);
  EXPECT_TRUE(engine->IsPlaying());
  EXPECT_GT(_manager->CurrentGame()->Score, 0);

  std::vector<ClassicGameStartEvent> starts;
  // Subscribed only now, so the start event from building the scene is not counted.
  Subscription listen = EventBus::Subscribe<ClassicGameStartEvent>([&](const ClassicGameStartEvent& e) { starts.push_back(e); });
  GameEvent::Trigger(GameEventType::RequestGameRestart, "game");
  confirmation->Hide(false);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_TRUE(starts[0].NewGame);
  EXPECT_EQ(_manager->CurrentGame()->Score, 0);
  EXPECT_TRUE(engine->IsPlaying());
}

TEST_F(ClassicFlowTest, PlayTimeCountsWhileTheEngineRunsAndLeavingTheScreenStopsTheGame) {
  // A fixed start time keeps the measured play time independent of the machine's clock. The clock
  // is global, hence the reset at the end.
  Clock::Set(*Clock::FromFields(2026, 6, 1, 12, 0, 0));
  BuildScene();
  StepSeconds(5);
  PlayEngine::Instance()->PausePlaying();
  const int played = _manager->CurrentGame()->PlayDuration;
  // Play time is kept in whole seconds, so 5 s of play may be recorded as 4 or 5.
  EXPECT_GE(played, 4);
  EXPECT_LE(played, 5);
  // Pausing also stores the play time, so it is kept even if the game is not resumed.
  EXPECT_EQ(ClassicDataManager::GetGameInstance()->PlayDuration, played);
  StepSeconds(3);  // paused: not counted
  PlayEngine::Instance()->ResumePlaying();
  StepSeconds(2);
  // The scene's screen service tells the manager when "game" gives way.
  ScreenManager::Instance()->OnSwitchingScreens.Invoke("game", "menu");
  EXPECT_FALSE(_manager->IsRunning());
  EXPECT_GE(ClassicDataManager::GetGameInstance()->PlayDuration, played + 1);
  // Two seconds of play after the pause add 1 or 2. Had the 3 paused seconds been counted, the sum
  // would be above this limit.
  EXPECT_LE(ClassicDataManager::GetGameInstance()->PlayDuration, played + 2);
  Clock::Reset();
}
}  // namespace

namespace {
TEST_F(ClassicFlowTest, TheAwardBarFollowsTheAccumulationAndTheBoxOpensPastAMultiple) {
  BuildScene();
  ProgressBar* bar = _manager->AwardBar();
  TreasureBox* box = _manager->Box();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(box, nullptr);
  // Written straight into the statistics, so the bar can be tested without scoring: 490 / 500 =
  // 0.98.
  _manager->Statistics().ScoreAccumulation = 490;
  _manager->Scoring().UpdateAwardBar();
  // Gives the bar's movement time to finish before its value is read.
  Step(60);
  EXPECT_NEAR(bar->Progress, 0.98f, 1e-5);
  EXPECT_FALSE(box->IsOpen());
  // Exactly one target more: the bar stands still and no box opens.
  _manager->Statistics().ScoreAccumulation = 990;
  _manager->Scoring().UpdateAwardBar();
  EXPECT_NEAR(bar->Progress, 0.98f, 1e-5);
  EXPECT_FALSE(box->IsOpen());
  // 20 more pass the multiple: the bar refills from empty to 0.02 and the box opens.
  _manager->Statistics().ScoreAccumulation = 1010;
  _manager->Scoring().UpdateAwardBar();
  // 1010 is 10 past the second multiple of 500, and 10 / 500 = 0.02.
  EXPECT_NEAR(bar->Progress, 0.02f, 1e-5);
  EXPECT_TRUE(box->IsOpen());
}
}  // namespace

namespace {
TEST_F(ClassicFlowTest, AScoreTreasureCountsWhenItLandsAndGoldTreasuresAreNotTheFlowsToPay) {
  BuildScene();
  const int score = _manager->CurrentGame()->Score;
  const int accumulation = _manager->Statistics().ScoreAccumulation;
  // Neither the value event nor the start of the flight may change the score, and a gold
  // treasure's landing must not add points either.
  TreasureEvent::Trigger(TreasureEventType::TreasureValue, TreasureType::ClassicModeScore, 50);
  TreasureEvent::Trigger(TreasureEventType::TreasureUiStart, TreasureType::ClassicModeScore, 50);
  TreasureEvent::Trigger(TreasureEventType::TreasureUiEnd, TreasureType::GoldCoin, 50);
  EXPECT_EQ(_manager->CurrentGame()->Score, score);
  // Only the landing of a score treasure pays. It adds to the game's score and to the lifetime
  // figure, and both are saved at once.
  TreasureEvent::Trigger(TreasureEventType::TreasureUiEnd, TreasureType::ClassicModeScore, 50);
  EXPECT_EQ(_manager->CurrentGame()->Score, score + 50);
  EXPECT_EQ(_manager->Statistics().ScoreAccumulation, accumulation + 50);
  EXPECT_EQ(ClassicDataManager::GetGameInstance()->Score, score + 50);
  EXPECT_EQ(ClassicDataManager::GetStatistics()->ScoreAccumulation, accumulation + 50);
}

TEST_F(ClassicFlowTest, AScoreTreasureLandingAfterTheGameEndedLeavesTheFinishedGameAsKept) {
  BuildScene();
  // Without chances the game ends with no offer to answer.
  _manager->CurrentGame()->ReviveChances = 0;
  _manager->GameOverFlow().OnNoSpace();
  // Long enough for the notice even on a full board: 0.5 + 0.02 x 100 + 0.2 = 2.7 s.
  StepSeconds(0.5 + 0.02 * 100 + 0.2);
  ASSERT_EQ(_gameOver->Shown.size(), 1u);
  ASSERT_FALSE(ClassicDataManager::GetFinishedGames().empty());
  const int score = _manager->CurrentGame()->Score;
  // A copy, not a reference, so a later change to the kept entry would show in the comparison.
  const ClassicFinishedGame kept = ClassicDataManager::GetFinishedGames().back();
  // The treasure was still on its way when the game ended. Its points must reach neither the
  // running record, the stored one, the kept game nor the score the popup was given, or these
  // would disagree.
  TreasureEvent::Trigger(TreasureEventType::TreasureUiEnd, TreasureType::ClassicModeScore, 200);
  EXPECT_EQ(_manager->CurrentGame()->Score, score);
  EXPECT_EQ(ClassicDataManager::GetGameInstance()->Score, score);
  EXPECT_EQ(ClassicDataManager::GetFinishedGames().back(), kept);
  EXPECT_EQ(std::any_cast<int>(_gameOver->Shown[0][0]), score);
}
}  // namespace
