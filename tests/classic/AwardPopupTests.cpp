// The records board's classic page: the five period bests as stored, periods that have ended
// cleared (and saved) before they show, and an empty period reads as such.
#include "ClassicUiTest.h"
#include "classic/AwardPopup.h"
#include "classic/ClassicDataManager.h"
#include "classic/ClassicGameStatistics.h"
#include "runtime/Clock.h"
#include "runtime/Text.h"
#include "ui/theme/UITheme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
class AwardPopupTest : public ClassicUiTest {
 protected:
  void TearDown() override {
    Clock::Reset();
    ClassicUiTest::TearDown();
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (Text* text : _popup->_classicScoreTexts) texts.push_back(text->String());
    return texts;
  }
  AwardPopup* _popup = nullptr;
};

TEST_F(AwardPopupTest, ShowsTheBestsOfPeriodsStillRunningAndClearsTheRest) {
  ClassicDataManager::Initialize();
  // A game on Wednesday 2026-12-23 set every best at once.
  Clock::Set(*Clock::FromFields(2026, 12, 23, 20, 0, 0));
  ClassicGameStatistics statistics;
  statistics.CheckNewRecord(248);
  ClassicDataManager::SaveStatistics(statistics);

  _popup = AwardPopup::Create(UITheme::CreatePopupLayer(&Root()));
  _popup->Initialize();
  Step();
  // The next day: today's best has expired, the week, month, year and all-time bests stand.
  Clock::Set(*Clock::FromFields(2026, 12, 24, 9, 0, 0));
  _popup->Show();
  Step();
  const std::string none = "ScoreRecord.NO_RECORD";
  EXPECT_EQ(Shown(), (std::vector<std::string>{none, "248", "248", "248", "248"}));
  EXPECT_EQ(ClassicDataManager::GetStatistics()->GetRecord(ScoreRecordType::BEST_TODAY), 0);

  // A new year: only the all-time best is left.
  _popup->Hide(false);
  StepSeconds(0.5f);
  Clock::Set(*Clock::FromFields(2027, 1, 2, 9, 0, 0));
  _popup->Show();
  Step();
  EXPECT_EQ(Shown(), (std::vector<std::string>{none, none, none, none, "248"}));
}
}  // namespace

TEST_F(AwardPopupTest, OpensOnTheDailyPageAndTheToggleSlidesTheClassicPageIn) {
  ClassicDataManager::Initialize();
  _popup = AwardPopup::Create(UITheme::CreatePopupLayer(&Root()));
  _popup->Initialize();
  Step();
  auto x = [](Node* node) { return node->LocalPosition().x; };
  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(showing);
    _popup->Show();
    Step(30);
    EXPECT_EQ(_popup->DisplayType(), PersonRecordPopupDisplayType::Daily);
    EXPECT_FLOAT_EQ(x(_popup->DailyPage()), 0);
    EXPECT_FLOAT_EQ(x(_popup->ClassicPage()), AwardPopup::PageSlideWidth);
    _popup->SwitchToggle();
    Step(6);  // 0.1 s: half way
    EXPECT_NEAR(x(_popup->ClassicPage()), AwardPopup::PageSlideWidth / 2, 40);
    Step(12);
    EXPECT_EQ(_popup->DisplayType(), PersonRecordPopupDisplayType::Classic);
    EXPECT_FLOAT_EQ(x(_popup->DailyPage()), -AwardPopup::PageSlideWidth);
    EXPECT_FLOAT_EQ(x(_popup->ClassicPage()), 0);
    _popup->Hide(false);
    Step(30);
  }
}
