// The daily game flow on the real scene: the first refill, the revive rule, a resumed record,
// completion waiting for running animations, the game-over popup's two pages, and the block
// widgets hearing the collect animations.
#include "DailySceneFixture.h"
#include "daily/DailyBlockCollectTarget.h"
#include "daily/DailyBlockCollectTargetBoard.h"
#include "support/MotionTrace.h"
#include "ui/animations/QuietMotion.h"
#include "ui/sounds/GameSetting.h"
#include "runtime/CanvasGroup.h"
#include "ui/popups/PopupManager.h"
#include "daily/DailyGameOverPopup.h"
#include "daily/PopupTitleReveal.h"
#include "engine/BlockAnimationEvent.h"
#include "engine/BoardDriver.h"
#include "engine/PlayEngine.h"
#include "engine/PlayEngineEvent.h"
#include "ui/UiScriptCommands.h"
#include "ui/animations/TweenAnimationManager.h"
#include "ui/screens/ScreenManager.h"

namespace {
constexpr const char* ClassicId = "4aba0672-29fd-4752-a86b-6d8aeec1b253";
// The level of the 24th collects this block, so its board has a widget under this id; the collect
// tests look it up by it.
constexpr const char* DropId = "10282588-7783-432a-92b1-ac5b83fc75ff";

// One authored piece in the level's JSON form: a shape of 25 cells with a block in cell 0 only and
// empty strings elsewhere. Being a single block, it fits wherever one cell is free.
nlohmann::json SingleBlockPiece() {
  nlohmann::json shape = nlohmann::json::array();
  for (int i = 0; i < 25; ++i) shape.push_back(i == 0 ? ClassicId : "");
  return {{"PieceShapeId", 1}, {"PieceShape", shape}};
}

class DailyGameManagerTest : public DailySceneTest {
 protected:
  // Places the first panel piece that fits where it first fits.
  void PlaceOne() {
    // A fatal assertion ends only this helper, not the test that called it, so a failed placement
    // shows up there as later failures too.
    std::optional<BoardDriver::DragCommand> move = BoardDriver::FindPlacement();
    ASSERT_TRUE(move.has_value());
    // The drag is played over real frames: the driver calls back to step the scene, and returns an
    // empty string on success or a message otherwise. Two more frames then let the effects of the
    // placement run.
    ASSERT_EQ(BoardDriver::Perform(*move, [this](int frames) { Step(frames); }), "");
    Step(2);
  }
};

TEST_F(DailyGameManagerTest, TheFirstRefillOffersTheTwoAuthoredPiecesThenAGeneratedOne) {
  // The callback edits a day's level before the scene reads it, so registering has to come before
  // BuildScene. Only the 23rd is changed; the other days keep the fixture's level.
  RegisterGroup([](int day, nlohmann::json& level) {
    if (day == 23) level["PieceSequence"] = {SingleBlockPiece(), SingleBlockPiece()};
  });
  BuildScene("2026-12-23");
  ASSERT_TRUE(_manager->IsRunning());
  GameInstanceData* game = _manager->CurrentGame();
  ASSERT_NE(game, nullptr);
  // Two authored pieces cannot fill three slots, so the third being present shows that the
  // generator took over once the sequence ran out.
  ASSERT_TRUE(game->PiecesOnPanel[0] && game->PiecesOnPanel[1] && game->PiecesOnPanel[2]);
  EXPECT_EQ(game->PiecesOnPanel[0]->PieceShapeId, 1);
  EXPECT_EQ(game->PiecesOnPanel[1]->PieceShapeId, 1);
  EXPECT_EQ(game->PiecesOnPanel[0]->PieceShape[0], ClassicId);
  std::optional<GameInstanceData> stored = DailyDataManager::GetGameInstance("2026-12-23");
  ASSERT_TRUE(stored.has_value());
  // The record was stored after the refill, with the used pieces taken off the sequence. Were they
  // still in it, a resumed game would offer them a second time.
  EXPECT_TRUE(stored->PieceSequence.empty());
  EXPECT_EQ(stored->PiecesOnPanel, game->PiecesOnPanel);
}

TEST_F(DailyGameManagerTest, ReviveIsOfferedWithAChanceLeftFromTheProgressThresholdAndAReadyAd) {
  struct Case {
    int Chances;
    float Progress;
    bool AdReady;
    bool Offered;
  };
  // Each refusal has one cause: progress just below the threshold, no ad ready, or no chance left.
  // Exactly 0.5 is enough, as the second case shows.
  const Case cases[] = {{1, 0.49f, true, false}, {1, 0.5f, true, true}, {1, 0.5f, false, false},
                        {0, 0.9f, true, false},  {2, 1.0f, true, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(DailyGameManager::CanOfferRevive(c.Chances, c.Progress, 0.5f, c.AdReady), c.Offered)
        << c.Chances << " chances, progress " << c.Progress << ", ad " << c.AdReady;
  }
  // The popup tests below are timed around this value: they look at 2.6 seconds, before the page
  // changes, and at 2.9, after it.
  EXPECT_FLOAT_EQ(DailyGameManager::FailAnimationSeconds(), 2.75f);
}

TEST_F(DailyGameManagerTest, ANewRecordGetsTheReviveAllowanceAndAResumedOneKeepsItsChancesAndAddsToItsDuration) {
  RegisterGroup();
  BuildScene("2026-12-23");
  ASSERT_NE(_manager->CurrentGame(), nullptr);
  EXPECT_TRUE(_manager->IsNewGame());
  // One chance is the allowance of a new record. The stored value is later set to 0 so that a
  // resumed game can be told from a fresh one.
  EXPECT_EQ(_manager->CurrentGame()->ReviveChances, 1);
  EXPECT_EQ(_manager->CurrentGame()->StartApplicationVersion, "test");
  StepSeconds(3);
  PlaceOne();
  // Leaving the daily screen stops the game and stores the stretch played.
  ScreenManager::Instance()->Back(DailyGameManager::CalendarScreenId);
  Step(2);
  EXPECT_FALSE(_manager->IsRunning());
  std::optional<GameInstanceData> stored = DailyDataManager::GetGameInstance("2026-12-23");
  ASSERT_TRUE(stored.has_value());
  const int firstStretch = stored->PlayDuration;
  // Only a lower bound, since the frames spent dragging the piece count as play as well.
  EXPECT_GE(firstStretch, 3);
  stored->ReviveChances = 0;
  DailyDataManager::SaveGameInstance("2026-12-23", *stored);

  StepSeconds(5);  // away from the game: not counted
  ScreenManager::Instance()->Show(DailyGameManager::ScreenId);
  // Showing the screen again does not by itself continue the day here; the start call finds the
  // stored record and resumes it.
  _manager->StartDailyGame("2026-12-23");
  Step(2);
  EXPECT_FALSE(_manager->IsNewGame());
  EXPECT_EQ(_manager->CurrentGame()->ReviveChances, 0);
  EXPECT_EQ(_manager->CurrentGame()->Score, stored->Score);
  StepSeconds(4);
  // Pausing writes the running stretch to the record, so the duration can be read from storage
  // while the game is still current.
  PlayEngine::Instance()->PausePlaying();
  stored = DailyDataManager::GetGameInstance("2026-12-23");
  ASSERT_TRUE(stored.has_value());
  EXPECT_GE(stored->PlayDuration, firstStretch + 4);
  // The upper bound catches time wrongly counted while away: those 5 seconds plus the 4 played
  // would give at least firstStretch + 9.
  EXPECT_LT(stored->PlayDuration, firstStretch + 6);
}

TEST_F(DailyGameManagerTest, CompletingWhileTheStreakAnimationPlaysWaitsForItBeforeTheResult) {
  RegisterGroup([](int day, nlohmann::json& level) {
    // The first target of the 23rd is its score, so requiring 1 makes the very first placement
    // complete the day.
    if (day == 23) level["TargetsToCollect"][0]["AmountRequire"] = 1;
  });
  BuildScene("2026-12-23");
  StepSeconds(3);
  TweenAnimationManager* animations = TweenAnimationManager::Instance();
  ASSERT_NE(animations, nullptr);
  // The animation is started by hand before the placement, so it is sure to be running when the
  // game completes.
  animations->PlayInSequence("Streak", {3, 30, Vector3{3, 3, 0}, std::string()},
                             animations->DailyGameAnimationContainerCenter());
  Step(1);
  ASSERT_TRUE(animations->IsAnimationPlaying("Streak"));
  PlaceOne();
  // Completion is stored at once and only the popup waits, so leaving during the animation would
  // not lose the result.
  ASSERT_TRUE(DailyDataManager::GetGameInstance("2026-12-23")->IsCompleted());
  EXPECT_TRUE(_manager->IsWaitingForCompletion());
  EXPECT_FALSE(PopupShowing(PopupName::DAILY_GAME_COMPLETE));
  int frames = 0;
  // The cap of 600 frames, ten seconds at 60 a second, keeps an animation that never ends from
  // hanging the test.
  while (animations->IsAnimationPlaying("Streak") && frames < 600) {
    EXPECT_FALSE(PopupShowing(PopupName::DAILY_GAME_COMPLETE));
    Step();
    ++frames;
  }
  StepSeconds(1);
  EXPECT_TRUE(PopupShowing(PopupName::DAILY_GAME_COMPLETE));
  EXPECT_EQ(DailyDataManager::GetMonthCompletedLevelCount("2026-12"), 1);
  // Once the result is shown the manager lets go of the game; the record stays in the month file
  // and is counted there.
  EXPECT_EQ(_manager->CurrentGame(), nullptr);
}

TEST_F(DailyGameManagerTest, WithoutReviveTheGameOverPageFollowsAfterTheFailAnimationAndDeletesTheRecord) {
  RegisterGroup();
  BuildScene("2026-12-23");
  StepSeconds(3);
  // The event is raised directly, so no full board has to be built. No ads were started in this
  // test, so revive cannot be offered.
  PlayEngineEvent::Trigger(PlayEngineEventType::NO_SPACE_FOR_EXISTING_PIECES);
  ASSERT_TRUE(PopupShowing(PopupName::DAILY_GAME_OVER));
  auto* popup = dynamic_cast<DailyGameOverPopup*>(PopupManager::Instance()->GetPopupById(PopupName::DAILY_GAME_OVER));
  ASSERT_NE(popup, nullptr);
  // Just short of the 2.75 second fail animation: no page has been chosen yet and the record is
  // still there. The next 0.3 seconds cross that point, and the record goes when the game-over
  // page comes.
  StepSeconds(2.6);
  EXPECT_EQ(popup->Page(), "");
  EXPECT_TRUE(DailyDataManager::GetGameInstance("2026-12-23").has_value());
  StepSeconds(0.3);
  EXPECT_EQ(popup->Page(), "gameover");
  EXPECT_FALSE(DailyDataManager::GetGameInstance("2026-12-23").has_value());
}

TEST_F(DailyGameManagerTest, WithReviveTheCountdownRunningOutDeletesTheRecordAndRetryStartsAfresh) {
  RegisterGroup([](int day, nlohmann::json& level) {
    if (day == 23) level["TargetsToCollect"][0]["AmountRequire"] = 1000;
  });
  // A ready ad is one of the conditions for revive, so the ads are started before the scene.
  StartAds();
  BuildScene("2026-12-23");
  StepSeconds(3);
  // Half the target reached: revive may be offered.
  _manager->CurrentGame()->AddScore(500);
  PlayEngineEvent::Trigger(PlayEngineEventType::NO_SPACE_FOR_EXISTING_PIECES);
  auto* popup = dynamic_cast<DailyGameOverPopup*>(PopupManager::Instance()->GetPopupById(PopupName::DAILY_GAME_OVER));
  ASSERT_NE(popup, nullptr);
  // At 2.9 seconds the fail animation is over. With one chance, progress 500 / 1000 = 0.5 and an
  // ad ready, the popup turns to the continue page, and the record is kept because the game may
  // still go on.
  StepSeconds(2.9);
  EXPECT_EQ(popup->Page(), "continue");
  EXPECT_TRUE(DailyDataManager::GetGameInstance("2026-12-23").has_value());
  // Long enough for the countdown to run out untouched; that gives up the revive, and only then is
  // the record deleted.
  StepSeconds(5.5);
  EXPECT_EQ(popup->Page(), "gameover");
  EXPECT_FALSE(DailyDataManager::GetGameInstance("2026-12-23").has_value());
  // The game-over page brings its buttons in after a while, so the press waits for them.
  StepSeconds(5);
  ASSERT_EQ(UiScriptCommands::Press("DailyRetryButton"), "");
  Step(3);
  ASSERT_NE(_manager->CurrentGame(), nullptr);
  // With the record gone, retry cannot resume anything: the score is back at 0 and the allowance
  // is full again.
  EXPECT_TRUE(_manager->IsNewGame());
  EXPECT_EQ(_manager->CurrentGame()->Score, 0);
  EXPECT_EQ(_manager->CurrentGame()->ReviveChances, 1);
}

TEST_F(DailyGameManagerTest, ARevivedGameGoesOnWithTwoRewardRefillsAndOneChanceLess) {
  RegisterGroup([](int day, nlohmann::json& level) {
    if (day == 23) level["TargetsToCollect"][0]["AmountRequire"] = 1000;
  });
  StartAds();
  BuildScene("2026-12-23");
  StepSeconds(3);
  // 600 of 1000 is past the half needed for revive, and the odd value makes it easy to see that
  // the score survives the ad.
  _manager->CurrentGame()->AddScore(600);
  PlayEngineEvent::Trigger(PlayEngineEventType::NO_SPACE_FOR_EXISTING_PIECES);
  // Play stops with the event itself, before the popup has chosen a page.
  EXPECT_FALSE(PlayEngine::Instance()->IsPlaying());
  StepSeconds(2.9);
  ASSERT_EQ(UiScriptCommands::Press("DailyReviveButton"), "");
  Step(2);
  ASSERT_TRUE(_network->IsShowingFullScreen());
  // The revive is granted by watching the ad to its end, not by pressing the button.
  _network->WatchShowingAdToEnd();
  Step(3);
  EXPECT_FALSE(PopupShowing(PopupName::DAILY_GAME_OVER));
  ASSERT_NE(_manager->CurrentGame(), nullptr);
  // The chance is spent on the running game and, as checked at the end, in the stored record, so
  // reloading the day does not give it back.
  EXPECT_EQ(_manager->CurrentGame()->ReviveChances, 0);
  EXPECT_EQ(_manager->CurrentGame()->Score, 600);
  // The revive's refill used one reward refill; the next refill uses the other.
  EXPECT_EQ(_manager->PieceRewardCount(), 1);
  EXPECT_FALSE(_manager->CurrentGame()->PieceInStack.has_value());
  StepSeconds(1.2);  // the pieces slide in, then play resumes
  EXPECT_TRUE(PlayEngine::Instance()->IsPlaying());
  std::optional<GameInstanceData> stored = DailyDataManager::GetGameInstance("2026-12-23");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->ReviveChances, 0);
}

TEST_F(DailyGameManagerTest, ReplayFromTheSettingsAsksFirstAndCancellingResumesTheSameGame) {
  RegisterGroup();
  BuildScene("2026-12-23");
  StepSeconds(3);
  PlaceOne();
  // A score above 0 is needed here: a game wrongly started afresh would otherwise look the same as
  // the resumed one.
  const int score = _manager->CurrentGame()->Score;
  ASSERT_GT(score, 0);
  ASSERT_EQ(UiScriptCommands::Press("DailySettingButton"), "");
  Step(2);
  ASSERT_TRUE(PopupShowing(PopupName::SETTING));
  // Opening the settings pauses play, and cancelling the confirmation has to undo that as well as
  // close the popups.
  EXPECT_FALSE(PlayEngine::Instance()->IsPlaying());
  ASSERT_EQ(UiScriptCommands::Press("ReplayButton"), "");
  Step(2);
  ASSERT_TRUE(PopupShowing(PopupName::CONFIRMATION));
  ASSERT_EQ(UiScriptCommands::Press("CancelButton"), "");
  StepSeconds(0.5);
  EXPECT_TRUE(PlayEngine::Instance()->IsPlaying());
  EXPECT_EQ(_manager->CurrentGame()->Score, score);
  // Confirmed, the day starts afresh.
  ASSERT_EQ(UiScriptCommands::Press("DailySettingButton"), "");
  Step(2);
  ASSERT_EQ(UiScriptCommands::Press("ReplayButton"), "");
  Step(2);
  ASSERT_EQ(UiScriptCommands::Press("ConfirmButton"), "");
  StepSeconds(0.5);
  ASSERT_NE(_manager->CurrentGame(), nullptr);
  // The record existed until the confirmation, so a score of 0 and a new game show that it was
  // dropped and not resumed.
  EXPECT_EQ(_manager->CurrentGame()->Score, 0);
  EXPECT_TRUE(_manager->IsNewGame());
}

TEST_F(DailyGameManagerTest, ACollectAnimationReachesItsWidgetWhichReportsStartAndFinishAndCountsDown) {
  RegisterGroup();
  BuildScene("2026-12-24");
  StepSeconds(3);
  DailyBlockCollectTarget* widget = _screen->BlockBoard()->GetChildComponetByBlockId(DropId);
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->Target().AmountCompleted, 0);
  int started = 0, finished = 0;
  BlockAnimation block(DropId, 3, 9, Vector3{0, 0, 0});
  // The callbacks count into local variables by reference, so the animation has to end before the
  // test does; the 1.8 seconds stepped below cover it.
  block.OnStart = [&] { ++started; };
  block.OnComplete = [&] { ++finished; };
  BlockAnimationEvent::Trigger(BlockAnimationType::Collect, block, 0.1f);
  // Another kind is not this widget's.
  BlockAnimationEvent::Trigger(BlockAnimationType::Collect, BlockAnimation(ClassicId, 0, 0, Vector3{}), 0);
  // The widget counts as playing straight after the event, before a single frame has been stepped.
  // Code that waits for running animations can therefore rely on it within the same frame.
  EXPECT_TRUE(widget->IsAnimationPlaying());
  StepSeconds(0.3);
  EXPECT_EQ(started, 1);
  // At 0.3 seconds the block is on its way: started, but not yet arrived.
  EXPECT_EQ(finished, 0);
  StepSeconds(1.5);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(widget->IsAnimationPlaying());
  // Two collect events were sent but the count rises by one, since the other block's event was not
  // taken.
  EXPECT_EQ(widget->Target().AmountCompleted, 1);
}

// With reduced motion a collected block fades where it was cleared instead of flying: the widget
// still reports start and finish and counts it, sooner, and nothing under the fly layer moves,
// pops or flashes (the target's own block does not bounce).
TEST_F(DailyGameManagerTest, ReducedMotionACollectedBlockFadesInPlaceAndStillCounts) {
  RegisterGroup();
  BuildScene("2026-12-24");
  StepSeconds(3);
  // Set once the scene stands, so the setting must be read when the animation begins and not when
  // the widget is built.
  ASSERT_TRUE(GameSetting::SetReducedMotion(true));
  DailyBlockCollectTarget* widget = _screen->BlockBoard()->GetChildComponetByBlockId(DropId);
  ASSERT_NE(widget, nullptr);
  // Without a fly layer of its own the widget's parent is watched, so that blocks flying outside
  // the widget's node are seen too.
  Node* layer = widget->flyLayer != nullptr ? widget->flyLayer : widget->GetNode().Parent();
  int started = 0, finished = 0;
  BlockAnimation block(DropId, 3, 9, Vector3{0, 0, 0});
  block.OnStart = [&] { ++started; };
  block.OnComplete = [&] { ++finished; };
  BlockAnimationEvent::Trigger(BlockAnimationType::Collect, block, 0.1f);
  // Watched from here: the flying copy stands in for the board's block, which goes as it comes.
  MotionTrace trace(layer);
  // The first sample, with no time passed, is the baseline that later frames are compared with.
  trace.Sample(0);
  // Thirty frames are half a second, well under the time the flying version is given above, so
  // finishing here also shows that the fade is quicker.
  for (int frame = 0; frame < 30; ++frame) {
    Step();
    trace.Sample(1.0 / 60);
  }
  // The setting is global, so it is put back before the checks and not left on for what follows.
  GameSetting::Reset();
  EXPECT_EQ(started, 1);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(widget->Target().AmountCompleted, 1);
  EXPECT_FALSE(trace.HasMoved());
  // The 5 percent margin allows for rounding in a rate worked out from single frames.
  EXPECT_LE(trace.MaxAlphaRate(), QuietMotion::MaxAlphaPerSecond * 1.05f);
}
}  // namespace

TEST(PopupTitleRevealSteps, TheMaskWidensThirtyEveryTwentiethOfASecondUpToSixHundred) {
  // Only whole steps count: 0.049 seconds is still 0, 0.99 seconds is 19 steps and gives 19 * 30 =
  // 570, and 1 second is 20 steps and gives 600. Beyond that the width is held, so 3 seconds gives
  // 600 too.
  const std::pair<float, float> cases[] = {{0, 0}, {0.049f, 0}, {0.05f, 30}, {0.5f, 300}, {0.99f, 570}, {1.0f, 600}, {3, 600}};
  for (const auto& [seconds, width] : cases) EXPECT_FLOAT_EQ(PopupTitleReveal::WidthAt(seconds), width) << seconds;
}

TEST_F(DailyGameManagerTest, TheCompletePopupsFireworksGoOffOnBothSidesAfterTheTitleReveal) {
  RegisterGroup([](int day, nlohmann::json& level) {
    if (day == 23) level["TargetsToCollect"][0]["AmountRequire"] = 1;
  });
  BuildScene("2026-12-23");
  StepSeconds(3);
  PlaceOne();
  int frames = 0;
  while (!PopupShowing(PopupName::DAILY_GAME_COMPLETE) && frames++ < 600) Step();
  ASSERT_TRUE(PopupShowing(PopupName::DAILY_GAME_COMPLETE));
  // The firework nodes are found although they are still switched off; what changes later is
  // whether they are active.
  Node* left = Root().Find("FireworkLeft");
  Node* right = Root().Find("FireworkRight");
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  // Both sides must stay dark while the title is being revealed, so this check comes shortly
  // before the first shells are due.
  StepSeconds(2.4);
  EXPECT_FALSE(left->IsActiveInHierarchy());
  EXPECT_FALSE(right->IsActiveInHierarchy());
  StepSeconds(0.5);  // both have fired their first shell (the right one a moment later)
  EXPECT_TRUE(left->IsActiveInHierarchy());
  EXPECT_TRUE(right->IsActiveInHierarchy());
  EXPECT_NE(left->Find("Spark"), nullptr);
  EXPECT_NE(right->Find("Spark"), nullptr);
  StepSeconds(3);  // every shell has burnt out
  // Burnt-out sparks are removed from the tree and not merely hidden, which is why the search
  // comes back empty.
  EXPECT_EQ(left->Find("Spark"), nullptr);
  EXPECT_EQ(right->Find("Spark"), nullptr);
}

// With reduced motion the complete page comes in whole with the popup's fade and stays still: no
// part of it brightens faster than a fade, nothing grows, flies or bursts, and Continue shows
// within a short fade instead of after six seconds.
TEST_F(DailyGameManagerTest, ReducedMotionTheCompletePageFadesInWholeAndStill) {
  RegisterGroup([](int day, nlohmann::json& level) {
    if (day == 23) level["TargetsToCollect"][0]["AmountRequire"] = 1;
  });
  BuildScene("2026-12-23");
  StepSeconds(3);
  // Set before the placement that completes the day, so that the popup already opens in its
  // reduced form.
  ASSERT_TRUE(GameSetting::SetReducedMotion(true));
  PlaceOne();
  int frames = 0;
  while (!PopupShowing(PopupName::DAILY_GAME_COMPLETE) && frames++ < 600) Step();
  ASSERT_TRUE(PopupShowing(PopupName::DAILY_GAME_COMPLETE));
  auto* popup = dynamic_cast<Popup*>(PopupManager::Instance()->GetPopupById(PopupName::DAILY_GAME_COMPLETE));
  ASSERT_NE(popup, nullptr);
  Node* button = Root().Find("DailyCompleteContinueButton");
  ASSERT_NE(button, nullptr);
  // The animated container is watched where the popup has one, otherwise the popup's whole node.
  MotionTrace trace(popup->animContainer != nullptr ? popup->animContainer : &popup->GetNode());
  trace.Sample(0);
  // Three seconds is past the moment the fireworks normally start, about 2.4 to 2.9 seconds in,
  // and yet well before Continue would normally show.
  for (int frame = 0; frame < 3 * 60; ++frame) {
    Step();
    trace.Sample(1.0 / 60);
  }
  GameSetting::Reset();
  EXPECT_FALSE(trace.HasMoved());
  // Fireworks would add nodes after the baseline sample, so a new node under the page gives them
  // away even if it never moves.
  EXPECT_FALSE(trace.HasNewNodes()) << "fireworks";
  EXPECT_LE(trace.MaxAlphaRate(), QuietMotion::MaxAlphaPerSecond * 1.05f);
  EXPECT_TRUE(button->IsActiveInHierarchy());
  EXPECT_EQ(button->LocalScale(), Vector3(1, 1, 1));
  EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(*button), 1);
  // Searches the whole scene, since sparks could also be placed outside the watched container.
  EXPECT_EQ(Root().Find("Spark"), nullptr);
}

// With reduced motion the daily game-over page's buttons fade in when they are due instead of
// popping, the board turns grey in one crossfade, and nothing on the page moves.
TEST_F(DailyGameManagerTest, ReducedMotionTheGameOverButtonsFadeInWithoutAPop) {
  RegisterGroup();
  BuildScene("2026-12-23");
  StepSeconds(3);
  ASSERT_TRUE(GameSetting::SetReducedMotion(true));
  PlayEngineEvent::Trigger(PlayEngineEventType::NO_SPACE_FOR_EXISTING_PIECES);
  ASSERT_TRUE(PopupShowing(PopupName::DAILY_GAME_OVER));
  auto* popup = dynamic_cast<DailyGameOverPopup*>(PopupManager::Instance()->GetPopupById(PopupName::DAILY_GAME_OVER));
  ASSERT_NE(popup, nullptr);
  MotionTrace trace(popup->animContainer != nullptr ? popup->animContainer : &popup->GetNode());
  trace.Sample(0);
  // Eight seconds cover the 2.75 seconds up to the game-over page and the later arrival of its
  // buttons, so their fade falls inside the trace.
  for (int frame = 0; frame < 8 * 60; ++frame) {
    Step();
    trace.Sample(1.0 / 60);
  }
  GameSetting::Reset();
  // No ads were started, so the popup goes straight to this page without the continue page in
  // between.
  EXPECT_EQ(popup->Page(), "gameover");
  Node* retry = Root().Find("DailyRetryButton");
  ASSERT_NE(retry, nullptr);
  EXPECT_TRUE(retry->IsActiveInHierarchy());
  // Full alpha shows that the fade has finished, while the rate limit below shows that it was not
  // a sudden jump.
  EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(*retry), 1);
  EXPECT_FALSE(trace.HasMoved());
  EXPECT_LE(trace.MaxAlphaRate(), QuietMotion::MaxAlphaPerSecond * 1.05f);
}
