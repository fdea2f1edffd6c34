/*
 * Drives the running score and the records board through the events the game sends, with no game
 * behind them, and checks the text, counters and nodes they show. Bests are put in the stored
 * statistics first, then a start or score change event makes the displays pick a target, and
 * stepped time carries the counts, rolls and introduction forward. The expected values depend on
 * the durations: a count takes 0.3 s, the crown's turn 0.6 s and a roll 1 s. The last tests add a
 * popup manager to check how the introduction and the statistics page give way to each other.
 */
#include "ClassicUiTest.h"
#include "classic/ClassicCurrentScoreDisplay.h"
#include "classic/ClassicDataManager.h"
#include "classic/ClassicGameStartEvent.h"
#include "classic/ClassicScoreDisplayChangeEvent.h"
#include "classic/ClassicScoreRecordsDisplay.h"
#include "runtime/Button.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "ui/animations/RecordTargetTextContent.h"
#include "ui/animations/TweenAnimationManager.h"
#include "ui/popups/PopupManager.h"
#include "ui/popups/StatisticsPopup.h"
#include "ui/theme/UITheme.h"
#include "support/MotionTrace.h"
#include "ui/animations/QuietMotion.h"
#include "ui/sounds/GameSetting.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Both displays already exist when a test stores its bests, so the bests can reach the board only
// through the store when a later event arrives, not at creation.
class ClassicScoreDisplayTest : public ClassicUiTest {
 protected:
  void SetUp() override {
    ClassicUiTest::SetUp();
    _animations = TweenAnimationManager::Create(&Root());
    Node* canvas = UITheme::CreatePopupLayer(&Root(), "Screen", 0);
    _score = ClassicCurrentScoreDisplay::Create(canvas);
    _records = ClassicScoreRecordsDisplay::Create(canvas);
    Step();
  }
  // Period bests as stored; a negative value marks the record as beaten in this game.
  static void StoreBests(int today, int week, int month, int year, int ever) {
    ClassicGameStatistics statistics;
    // The order must match ValidRecordTypes, since the two are paired by index. For example -120
    // is stored as the value 120 marked beaten, while 0 is stored as 0 and not beaten.
    const int values[] = {today, week, month, year, ever};
    for (size_t i = 0; i < 5; ++i) {
      ClassicPeroidRecord& record = statistics.Record(ClassicGameStatistics::ValidRecordTypes[i]);
      record.RecordValue = values[i] < 0 ? -values[i] : values[i];
      record.HasBreakedInThisGame = values[i] < 0;
    }
    ClassicDataManager::SaveStatistics(statistics);
  }
  std::string ShownScore() const { return _score->GetComponent<Text>()->String(); }
  // Looked up anew on each call because passing a target replaces the block; a pointer kept from
  // before a roll is the old block.
  RecordTargetTextContent* Board() const { return _records->_textContent; }
  std::string BoardNumber() const { return Board()->GetNode().Find("Number")->GetComponent<Text>()->String(); }
  std::string BoardTitle() const { return Board()->GetNode().Find("Title")->GetComponent<Text>()->String(); }

  TweenAnimationManager* _animations = nullptr;
  ClassicCurrentScoreDisplay* _score = nullptr;
  ClassicScoreRecordsDisplay* _records = nullptr;
};
}  // namespace

// Covers the count's whole course: an animated change leaves the old text until time is stepped,
// and a start or an unanimated change needs no step.
TEST_F(ClassicScoreDisplayTest, CurrentScoreWritesAStartAtOnceAndCountsUpToAChange) {
  ClassicGameStartEvent::Trigger(120, false);
  EXPECT_EQ(ShownScore(), "120");
  ClassicScoreDisplayChangeEvent::Trigger(180, true);
  EXPECT_EQ(ShownScore(), "120");
  Step(1, 0.15);
  EXPECT_EQ(ShownScore(), "150") << "halfway through 0.3 s, linearly";
  // 0.25 s of 0.3 s have now passed: 120 + 60 * 0.25 / 0.3 = 170.
  Step(1, 0.1);
  EXPECT_EQ(ShownScore(), "170") << "rounded down";
  Step(1, 0.1);
  EXPECT_EQ(ShownScore(), "180");

  // A start cuts a running count short; a change without animation writes at once.
  ClassicScoreDisplayChangeEvent::Trigger(400, true);
  // Stops the count from 180 to 400 about a third of the way, so the start that follows has a
  // running count to cut.
  Step(1, 0.1);
  ClassicGameStartEvent::Trigger(0, true);
  EXPECT_EQ(ShownScore(), "0");
  // One second in all, longer than a count, so a count left running would have written over the 0.
  Step(10, 0.1);
  EXPECT_EQ(ShownScore(), "0");
  ClassicScoreDisplayChangeEvent::Trigger(35, false);
  EXPECT_EQ(ShownScore(), "35");

  // Text that is not a number counts from 0.
  _score->GetComponent<Text>()->SetText("--");
  ClassicScoreDisplayChangeEvent::Trigger(100, true);
  Step(1, 0.15);
  EXPECT_EQ(ShownScore(), "50");

  // Switched off, it hears nothing.
  _score->SetEnabled(false);
  // Sent without animation, which would write at once, so the check needs no step.
  ClassicScoreDisplayChangeEvent::Trigger(999, false);
  EXPECT_NE(ShownScore(), "999");
}

// Today and the week tie at 100 above the score of 80, and the target is named after the wider
// period, the week.
TEST_F(ClassicScoreDisplayTest, AResumedGameShowsItsTargetAtOnceWithASweep) {
  StoreBests(100, 100, 300, 0, 900);
  ClassicGameStartEvent::Trigger(80, false);
  EXPECT_EQ(_records->RecordType(), ScoreRecordType::BEST_WEEK);
  EXPECT_EQ(BoardTitle(), UITheme::Localized("ScoreRecord.THIS_WEEK"));
  EXPECT_FALSE(_animations->IsAnimationPlaying("RecordTargetShowing")) << "no introduction on resume";
  EXPECT_EQ(_records->LightSweepCount(), 1);
  EXPECT_TRUE(Board()->GetNode().IsActiveSelf());
  Step(30, 0.02);
  EXPECT_EQ(BoardNumber(), "100");
}

// The crown and the board stay hidden while the introduction plays and return when it ends. The
// target is today's 50, the lowest best above the score of 0.
TEST_F(ClassicScoreDisplayTest, ANewGameIntroducesTheTargetAndShowsTheBoardWhenItEnds) {
  StoreBests(50, 200, 200, 600, 900);
  ClassicGameStartEvent::Trigger(0, true);
  EXPECT_EQ(_records->RecordType(), ScoreRecordType::BEST_TODAY);
  ASSERT_TRUE(_animations->IsAnimationPlaying("RecordTargetShowing"));
  EXPECT_FALSE(_records->_crownIcon->IsActiveSelf());
  EXPECT_FALSE(Board()->GetNode().IsActiveSelf());
  EXPECT_EQ(_records->StarBurstCount(), 0);
  // At most 600 steps of 0.02 s, or 12 s, so an introduction that never ends fails the next check
  // instead of hanging the test.
  for (int i = 0; i < 600 && _animations->IsAnimationPlaying("RecordTargetShowing"); ++i) Step(1, 0.02);
  EXPECT_FALSE(_animations->IsAnimationPlaying("RecordTargetShowing"));
  EXPECT_TRUE(_records->_crownIcon->IsActiveSelf());
  EXPECT_TRUE(Board()->GetNode().IsActiveSelf());
  EXPECT_EQ(_records->StarBurstCount(), 1) << "the stars burst as the board comes back";
  EXPECT_EQ(BoardNumber(), "50");
  EXPECT_EQ(BoardTitle(), UITheme::Localized("ScoreRecord.TODAY"));
}

// With nothing stored the score is itself the all-time best, so the board's number follows it:
// halfway through the 0.3 s count from 0 to 40 it reads 20.
TEST_F(ClassicScoreDisplayTest, WithNoBestsTheAllTimeTargetCountsUpWithTheScore) {
  ClassicGameStartEvent::Trigger(0, false);
  EXPECT_EQ(_records->RecordType(), ScoreRecordType::BEST_EVER);
  EXPECT_EQ(BoardNumber(), "0");
  ClassicScoreDisplayChangeEvent::Trigger(40, true);
  EXPECT_EQ(_records->CrownSpinCount(), 0) << "still the same target";
  EXPECT_FALSE(_records->IsRolling());
  Step(1, 0.15);
  EXPECT_EQ(BoardNumber(), "20");
  Step(1, 0.2);
  EXPECT_EQ(BoardNumber(), "40");
}

// At 250 the next best is the week's 300; 310 passes it, which leaves the month's 500 as the
// nearest target.
TEST_F(ClassicScoreDisplayTest, PassingATargetSpinsTheCrownAndRollsInTheNextOne) {
  StoreBests(0, 300, 500, 800, 1000);
  ClassicGameStartEvent::Trigger(250, false);
  ASSERT_EQ(_records->RecordType(), ScoreRecordType::BEST_WEEK);
  Step(30, 0.02);
  RecordTargetTextContent* weekBlock = Board();
  // The reference tells whether the old block's node still exists; the plain pointer is only
  // compared once the roll is over, never followed.
  NodeRef weekNode(&weekBlock->GetNode());
  // The start has already made a sweep, so the one for passing the target is counted from here.
  const int sweeps = _records->LightSweepCount();

  ClassicScoreDisplayChangeEvent::Trigger(310, true);
  EXPECT_EQ(_records->RecordType(), ScoreRecordType::BEST_MONTH);
  EXPECT_EQ(_records->CrownSpinCount(), 1);
  EXPECT_EQ(_records->StarBurstCount(), 1);
  EXPECT_EQ(_records->LightSweepCount(), sweeps + 1);
  EXPECT_TRUE(_records->IsRolling());
  // During the roll the mask holds the incoming block as its last child.
  Node* incoming = _records->_mask->GetChild(_records->_mask->ChildCount() - 1);
  EXPECT_EQ(incoming->Find("Number")->GetComponent<Text>()->String(), "500") << "the new target rolls in written";
  Step(1, 0.3);
  // Halfway in time, three quarters of the turn (it eases out): the crown shows its edge.
  EXPECT_NEAR(_records->_crownIcon->LocalEulerAngles().y, 270, 1);
  EXPECT_NEAR(_records->_crownIcon->LocalScale().x, 0, 0.02f);
  // 0.65 s have passed since the change, just beyond the crown's 0.6 s turn but still within the 1
  // s roll.
  Step(1, 0.35);
  EXPECT_FLOAT_EQ(_records->_crownIcon->LocalEulerAngles().y, 360) << "one whole turn in 0.6 s";
  EXPECT_NEAR(_records->_crownIcon->LocalScale().x, 1, 1e-4);
  // Another 0.4 s brings the total to 1.05 s, just past the end of the roll.
  Step(20, 0.02);
  EXPECT_FALSE(_records->IsRolling()) << "the roll takes 1 s";
  Step();
  EXPECT_FALSE(weekNode.IsAlive()) << "the old block goes once it has rolled out";
  ASSERT_NE(Board(), weekBlock);
  EXPECT_EQ(BoardTitle(), UITheme::Localized("ScoreRecord.THIS_MONTH"));
  EXPECT_EQ(BoardNumber(), "500");
  EXPECT_NEAR(Board()->GetNode().LocalPosition().y, 0, 1e-3);

  // A score change below the new target changes nothing on the board.
  ClassicScoreDisplayChangeEvent::Trigger(330, true);
  EXPECT_EQ(_records->CrownSpinCount(), 1);
  // 0.6 s is twice the length of a count, so a number wrongly following the score would show by
  // now.
  Step(30, 0.02);
  EXPECT_EQ(BoardNumber(), "500");
}

// With reduced motion passing a target still counts the sweep, the stars and the crown's turn,
// but the records board keeps still: the next target crossfades in place over the old one, and
// nothing under the board moves or flashes.
TEST_F(ClassicScoreDisplayTest, ReducedMotionPassingATargetCrossfadesTheNextOneInPlace) {
  StoreBests(0, 300, 500, 800, 1000);
  ASSERT_TRUE(GameSetting::SetReducedMotion(true));
  ClassicGameStartEvent::Trigger(250, false);
  // 1.2 s for the start's own effects to settle, so the trace records only what passing the target
  // causes.
  Step(60, 0.02);
  RecordTargetTextContent* weekBlock = Board();
  NodeRef weekNode(&weekBlock->GetNode());
  MotionTrace trace(&_records->GetNode());
  // Takes the resting state as the baseline; it has to come before the change.
  trace.Sample(0);
  ClassicScoreDisplayChangeEvent::Trigger(310, true);
  EXPECT_EQ(_records->RecordType(), ScoreRecordType::BEST_MONTH);
  EXPECT_EQ(_records->CrownSpinCount(), 1);
  // 90 frames of 1/60 s make 1.5 s, longer than an ordinary roll.
  for (int frame = 0; frame < 90; ++frame) {
    Step(1, 1.0 / 60);
    trace.Sample(1.0 / 60);
    // Looked for on each frame, since a short-lived effect node could be gone by the end of the
    // loop.
    EXPECT_EQ(_records->GetNode().Find("LightSweep"), nullptr);
    EXPECT_EQ(_records->GetNode().Find("StarsSurroundTargetBoard"), nullptr);
  }
  // The checks in the loop do not stop the test when they fail, so the setting is still put back
  // after them.
  GameSetting::Reset();
  EXPECT_FALSE(_records->IsRolling());
  EXPECT_FALSE(weekNode.IsAlive());
  EXPECT_EQ(BoardNumber(), "500");
  EXPECT_FALSE(trace.HasMoved());
  // The 5 percent allows for rounding in the measured rate.
  EXPECT_LE(trace.MaxAlphaRate(), QuietMotion::MaxAlphaPerSecond * 1.05f);
}

// With no start event there is no earlier target to keep, so even a score of 10, below today's
// 100, brings a block in by rolling.
TEST_F(ClassicScoreDisplayTest, AChangeBeforeAnyStartRollsInABlock) {
  StoreBests(100, 0, 0, 0, 0);
  ClassicScoreDisplayChangeEvent::Trigger(10, true);
  EXPECT_EQ(_records->RecordType(), ScoreRecordType::BEST_TODAY);
  EXPECT_TRUE(_records->IsRolling());
  Step(60, 0.02);
  EXPECT_EQ(BoardNumber(), "100");

  // Past every best the board chases a higher all-time score: it rolls to it at the score.
  StoreBests(-120, -120, -120, -120, -120);
  // 130 is above the 120 stored for every period, so the number reached is the score, not the
  // stored best.
  ClassicScoreDisplayChangeEvent::Trigger(130, true);
  EXPECT_EQ(_records->RecordType(), ScoreRecordType::BEST_EVER);
  Step(60, 0.02);
  EXPECT_EQ(BoardNumber(), "130");
}

// What counts is the order: a popup shown before the start event leaves the introduction playing,
// one shown after it ends the introduction within a step.
TEST_F(ClassicScoreDisplayTest, TheIntroductionGivesWayToAPopupOpenedOverTheGameButNotToOneAlreadyOpen) {
  auto* popups = Root().CreateChild("Popups")->AddComponent<PopupManager>();
  popups->popupInfos = {{PopupName::STATISTICS, StatisticsPopup::Create(UITheme::CreatePopupLayer(&Root()))}};
  Step(2);
  // A popup still open as the game starts (the game-over popup closing) leaves it playing.
  popups->Show(PopupName::STATISTICS);
  ClassicGameStartEvent::Trigger(0, true);
  Step(3, 0.02);
  EXPECT_TRUE(_animations->IsAnimationPlaying("RecordTargetShowing"));
  popups->CloseActivePopup();
  // The first introduction has to run out and the popup finish closing, so the second start meets
  // no open popup.
  for (int i = 0; i < 600 && _animations->IsAnimationPlaying("RecordTargetShowing"); ++i) Step(1, 0.02);
  Step(30, 0.02);

  ClassicGameStartEvent::Trigger(0, true);
  Step(3, 0.02);
  ASSERT_TRUE(_animations->IsAnimationPlaying("RecordTargetShowing"));
  popups->Show(PopupName::STATISTICS);
  Step(1, 0.02);
  EXPECT_FALSE(_animations->IsAnimationPlaying("RecordTargetShowing")) << "it would cover the popup";
  // An introduction cut short must bring back the crown and the board just as one that ends by
  // itself does.
  EXPECT_TRUE(_records->_crownIcon->IsActiveSelf());
  EXPECT_TRUE(Board()->GetNode().IsActiveSelf());
}

TEST_F(ClassicScoreDisplayTest, ATapOnTheRecordBoardOpensTheStatisticsPageButNotUnderTheIntroduction) {
  auto* popups = Root().CreateChild("Popups")->AddComponent<PopupManager>();
  popups->popupInfos = {{PopupName::STATISTICS, StatisticsPopup::Create(UITheme::CreatePopupLayer(&Root()))}};
  ClassicGameStatistics statistics;
  // One finished game with a score of 420 and 7 lines cleared, the figures looked for on the page
  // below.
  statistics.RecordGameEnd(420, 7, 2);
  ClassicDataManager::SaveStatistics(statistics);
  Step(2);
  auto* tap = _records->GetComponent<Button>();
  ASSERT_NE(tap, nullptr);

  ClassicGameStartEvent::Trigger(0, true);
  ASSERT_TRUE(_animations->IsAnimationPlaying("RecordTargetShowing"));
  // The button accepts the click even now; it is the page that does not open. The accepted click
  // also starts the block time waited out below.
  EXPECT_TRUE(tap->Click());
  EXPECT_FALSE(popups->IsShowing(PopupName::STATISTICS)) << "the introduction would cover the page";
  for (int i = 0; i < 600 && _animations->IsAnimationPlaying("RecordTargetShowing"); ++i) Step(1, 0.02);
  Step(30, 0.02);  // past the button's block time

  EXPECT_TRUE(tap->Click());
  ASSERT_TRUE(popups->IsShowing(PopupName::STATISTICS));
  auto* page = dynamic_cast<StatisticsPopup*>(popups->GetPopupById(PopupName::STATISTICS));
  ASSERT_NE(page, nullptr);
  // Without a game running the page reads the stored statistics.
  EXPECT_EQ(page->Shown().GamesPlayed, 1);
  EXPECT_EQ(page->Shown().RecentScores, std::vector<int32_t>{420});
  EXPECT_EQ(page->Shown().LinesCleared, 7);
}
