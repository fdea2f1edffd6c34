// The calendar: weeks from Monday, the day states and auto-selection read from storage, the month
// progress texts and fill, and the play button of the selected day.
#include "DailySceneFixture.h"
#include "common/DateUtil.h"
#include "daily/AwardPopupDailyShowcaseLayer.h"
#include "daily/DailyAwardPopup.h"
#include "daily/DailyMenuEntrance.h"
#include "daily/AwardPopupDailyPage.h"
#include "content/LoadUtils.h"
#include "runtime/SceneManager.h"
#include "ui/popups/ApplicationVersionUpdatePopup.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "daily/DailyTrophyUpgradePopup.h"
#include "engine/BoardDriver.h"
#include "ui/UiScriptCommands.h"
#include "ui/screens/ScreenManager.h"
#include "runtime/SaveFile.h"
#include "runtime/Text.h"
#include "ui/theme/UITheme.h"
#include "support/MotionTrace.h"
#include "ui/animations/QuietMotion.h"
#include "ui/sounds/GameSetting.h"

#include <fmt/format.h>
#include <filesystem>
#include "ui/screens/UIButton.h"

namespace {
// Adds short cuts for writing finished days into storage and for reading the play button. The
// calendar does not follow a stored change at once: a test that completes days calls SwitchMonth,
// even for the month already shown, to have the states and the selection read again.
class DailyCalendarTest : public DailySceneTest {
 protected:
  // Marks a day as won without playing it. It continues the stored record if there is one,
  // otherwise it creates one from the registered level, so the month's group has to be registered
  // first.
  void Complete(const std::string& day) {
    std::optional<GameInstanceData> game = DailyDataManager::GetGameInstance(day);
    if (!game) game = DailyDataManager::CreateGameInstance(day, _registry->GetDailyLevel(day));
    ASSERT_TRUE(game.has_value());
    // A day counts as done when its targets are met, so each is filled to exactly its required
    // amount.
    for (LevelTargetInfo& target : game->TargetInfo) target.AmountCompleted = target.AmountRequire;
    game->Score = 1000;
    // The record is saved first, so that the refresh of the month index after it can take the
    // finished day in.
    DailyDataManager::SaveGameInstance(day, *game);
    DailyDataManager::RefreshMonthIndexData(DateUtil::DayStringToMonth(day));
  }
  // Gives null when the node is missing; PlayLabel and the checks use the result directly and so
  // need the built calendar.
  UIButton* PlayButton() {
    Node* node = _calendar->GetNode().FindChild("DailyPlayButton");
    return node != nullptr ? node->GetComponent<UIButton>() : nullptr;
  }
  std::string PlayLabel() { return PlayButton()->GetNode().GetComponentInChildren<Text>()->String(); }
};

TEST_F(DailyCalendarTest, WeeksStartOnMonday) {
  struct Case {
    // Offset is the number of empty places before day 1 in a week that starts on Monday, so it
    // runs from 0 for Monday to 6 for Sunday. December 2026 starts on a Tuesday and has 1.
    int Year, Month, Offset, Days;
  };
  // 2026-06-01 is a Monday, 2026-03-01 a Sunday, 2024-02 a leap February from a Thursday.
  const Case cases[] = {{2026, 6, 0, 30}, {2026, 3, 6, 31}, {2024, 2, 3, 29}, {2026, 12, 1, 31}};
  for (const Case& c : cases) {
    EXPECT_EQ(DailyCalendarScreen::FirstWeekdayOffset(c.Year, c.Month), c.Offset) << c.Year << "-" << c.Month;
    EXPECT_EQ(DailyCalendarScreen::DaysInMonth(c.Year, c.Month), c.Days) << c.Year << "-" << c.Month;
  }
}

TEST_F(DailyCalendarTest, DayStatesAndAutoSelectionFollowStorage) {
  RegisterGroup();
  BuildScene();
  EXPECT_EQ(_calendar->ShownMonth(), "2026-12");
  EXPECT_EQ(_calendar->SelectedDay(), Today);
  // The day after today belongs to the same loaded month but is still locked.
  EXPECT_EQ(DailyCalendarScreen::SlotTypeOf("2026-12-25"), CalendarDaySlotDisplayType::Disable);
  EXPECT_EQ(DailyCalendarScreen::SlotTypeOf("2026-11-20"), CalendarDaySlotDisplayType::Disable);  // no month file
  EXPECT_EQ(DailyCalendarScreen::SlotTypeOf("2026-12-01"), CalendarDaySlotDisplayType::Default);

  // Today done and the later days in the future: the nearest open day before it.
  Complete(Today);
  EXPECT_EQ(DailyCalendarScreen::SlotTypeOf(Today), CalendarDaySlotDisplayType::Completed);
  // Today is the 24th and done, and the later days are locked, so the search goes back to the
  // 23rd.
  EXPECT_EQ(DailyCalendarScreen::AutoSelectDay("2026-12", ""), "2026-12-23");
  // A day in progress stays selectable and says so.
  std::optional<GameInstanceData> started = DailyDataManager::CreateGameInstance("2026-12-23", _registry->GetDailyLevel("2026-12-23"));
  // 30 points are half of what this level asks for, hence the progress of 0.5 below.
  started->AddScore(30);
  DailyDataManager::SaveGameInstance("2026-12-23", *started);
  float progress = 0;
  // The progress is handed back through the optional pointer, which the other calls leave out.
  EXPECT_EQ(DailyCalendarScreen::SlotTypeOf("2026-12-23", &progress), CalendarDaySlotDisplayType::InProgress);
  EXPECT_FLOAT_EQ(progress, 0.5f);
  // Switching to the month already shown makes the screen select again from storage.
  _calendar->SwitchMonth("2026-12");
  EXPECT_EQ(_calendar->SelectedDay(), "2026-12-23");
  EXPECT_TRUE(PlayButton()->IsInteractable());
  EXPECT_EQ(PlayLabel(), UITheme::Localized("Common.CONTINUE"));

  // Every earlier day done too: nothing to select, play inactive.
  for (int day = 1; day <= 23; ++day) Complete(fmt::format("2026-12-{:02}", day));
  EXPECT_EQ(DailyCalendarScreen::AutoSelectDay("2026-12", ""), "");
  _calendar->SwitchMonth("2026-12");
  EXPECT_EQ(_calendar->SelectedDay(), "");
  EXPECT_FALSE(PlayButton()->IsInteractable());
  // 23 days from the loop and today make 24, the same count at which FillAmount reaches 1.
  EXPECT_EQ(_calendar->ShownTrophy(), DailyTrophyType::Gold);  // 24 days
}

TEST_F(DailyCalendarTest, BackFromTheThirdCompletedDayTheMonthShowsBronzeAndTheUpgradePopupOpens) {
  RegisterGroup([](int day, nlohmann::json& level) {
    // Day 23 asks for a single unit, so one placement is enough to win it.
    if (day == 23) level["TargetsToCollect"][0]["AmountRequire"] = 1;
  });
  BuildScene();
  Complete("2026-12-01");
  Complete("2026-12-02");
  // Two finished days are still below the first trophy, which makes the day played next the one
  // that earns bronze.
  _calendar->SwitchMonth("2026-12");
  EXPECT_EQ(_calendar->ShownTrophy(), DailyTrophyType::None);
  // The play button starts the selected day, so the selection comes before the press.
  _calendar->SelectDay("2026-12-23");
  ASSERT_EQ(UiScriptCommands::Press("DailyPlayButton"), "");
  StepSeconds(3);
  std::optional<BoardDriver::DragCommand> move = BoardDriver::FindPlacement();
  ASSERT_TRUE(move.has_value());
  ASSERT_EQ(BoardDriver::Perform(*move, [this](int frames) { Step(frames); }), "");
  StepSeconds(8);
  ASSERT_TRUE(PopupShowing(PopupName::DAILY_GAME_COMPLETE));
  ASSERT_EQ(UiScriptCommands::Press("DailyCompleteContinueButton"), "");
  Step(3);
  EXPECT_EQ(ScreenManager::Instance()->CurrentScreenId(), DailyGameManager::CalendarScreenId);
  EXPECT_EQ(_calendar->ShownTrophy(), DailyTrophyType::Bronze);
  // The two stored days and the one just won. Coming back from a game writes the count with
  // spaces, unlike the month switch at the end of this test.
  EXPECT_EQ(_calendar->GetNode().FindChild("MonthProgress")->FindChild("ProgressCount")->GetComponent<Text>()->String(), "3 / 31");
  // The calendar shows the new count right away, while the popup opens some time later, within the
  // next 3.5 seconds.
  EXPECT_FALSE(PopupShowing(PopupName::DAILY_TROPHY_UPGRADE));
  StepSeconds(3.5);
  ASSERT_TRUE(PopupShowing(PopupName::DAILY_TROPHY_UPGRADE));
  auto* upgrade = dynamic_cast<DailyTrophyUpgradePopup*>(PopupManager::Instance()->GetPopupById(PopupName::DAILY_TROPHY_UPGRADE));
  ASSERT_NE(upgrade, nullptr);
  EXPECT_EQ(upgrade->Trophy(), DailyTrophyType::Bronze);
  // The showcase held no trophy; it fades out while the popup holds the new one centred.
  Image* none = _calendar->ShowcaseImage(DailyTrophyType::None);
  Image* bronze = _calendar->ShowcaseImage(DailyTrophyType::Bronze);
  // While the popup is up, the showcase still has its old image active and the bronze one hidden,
  // so the trophy is not seen twice.
  EXPECT_TRUE(none->GetNode().IsActiveSelf());
  EXPECT_FALSE(bronze->GetNode().IsActiveSelf());
  StepSeconds(3.2);
  EXPECT_TRUE(PopupShowing(PopupName::DAILY_TROPHY_UPGRADE));
  EXPECT_LT(none->GetColor().a, 0.05f);
  // Once the popup has closed the new trophy shows and the light flows over it, then goes.
  bool flowed = false;
  // Steps until the popup has closed and the light has been seen, in whichever frame that happens.
  // The bound of 600 frames, ten seconds at 60 a second, ends the loop if either never comes.
  for (int frame = 0; frame < 600 && (PopupShowing(PopupName::DAILY_TROPHY_UPGRADE) || !flowed); ++frame) {
    Step();
    if (_calendar->ShowcaseLightFlow()->IsActiveSelf()) {
      flowed = true;
      // Checked in each frame where the light is active, so even a short overlap with the popup
      // fails.
      EXPECT_FALSE(PopupShowing(PopupName::DAILY_TROPHY_UPGRADE));
    }
  }
  EXPECT_FALSE(PopupShowing(PopupName::DAILY_TROPHY_UPGRADE));
  EXPECT_TRUE(flowed);
  EXPECT_TRUE(bronze->GetNode().IsActiveSelf());
  EXPECT_FALSE(none->GetNode().IsActiveSelf());
  EXPECT_FLOAT_EQ(bronze->GetColor().a, 1.0f);
  // The light hides itself after its fixed time; the extra tenth of a second allows for frame
  // rounding.
  StepSeconds(DailyCalendarScreen::LightFlowSeconds + 0.1);
  EXPECT_FALSE(_calendar->ShowcaseLightFlow()->IsActiveSelf());
  // A month switch writes the count without spaces.
  _calendar->SwitchMonth("2026-12");
  EXPECT_EQ(_calendar->GetNode().FindChild("MonthProgress")->FindChild("ProgressCount")->GetComponent<Text>()->String(), "3/31");
}

TEST_F(DailyCalendarTest, MonthButtonsLeadToMonthsWithGroupsButNeverPastTheCurrentMonth) {
  RegisterGroup();
  // November 2026 and January 2027 groups beside December's.
  for (const char* month : {"2026-11", "2027-01"}) {
    nlohmann::json group = nlohmann::json::parse(ReadFileText(std::string(TESSERA_SOURCE_DIR) + "/tests/daily/fixtures/2026-12.json"));
    group["Month"] = month;
    // Days are looked up by level name, so changing Month alone is not enough; index 0 becomes
    // "2026-11-01".
    for (size_t i = 0; i < group["Levels"].size(); ++i) group["Levels"][i]["Name"] = fmt::format("{}-{:02}", month, i + 1);
    ASSERT_TRUE(_registry->LoadDailyLevelGroup(group.dump()));
  }
  BuildScene();
  Node* previous = _calendar->GetNode().FindChild("CalendarCard")->FindChild("CalendarPreviousMonthButton");
  Node* next = _calendar->GetNode().FindChild("CalendarCard")->FindChild("CalendarNextMonthButton");
  ASSERT_NE(previous, nullptr);
  ASSERT_NE(next, nullptr);
  // November has a group, so there is somewhere to go back to.
  EXPECT_TRUE(previous->IsActiveSelf());
  EXPECT_FALSE(next->IsActiveSelf()) << "the current month has no next month, even with January loaded";
  ASSERT_EQ(UiScriptCommands::Press("CalendarPreviousMonthButton"), "");
  Step(2);
  EXPECT_EQ(_calendar->ShownMonth(), "2026-11");
  // A past month: every day is before today, so its last open day is selected.
  EXPECT_EQ(_calendar->SelectedDay(), "2026-11-30");
  // No October group is loaded, so November is the earliest month that can be reached.
  EXPECT_FALSE(previous->IsActiveSelf());
  EXPECT_TRUE(next->IsActiveSelf());
  ASSERT_EQ(UiScriptCommands::Press("CalendarNextMonthButton"), "");
  Step(2);
  EXPECT_EQ(_calendar->ShownMonth(), "2026-12");
  // Going back to the current month selects today again instead of its last day.
  EXPECT_EQ(_calendar->SelectedDay(), Today);
}

TEST_F(DailyCalendarTest, ProgressTextsAndFill) {
  // The flag chooses the form with spaces; the numbers are the same.
  EXPECT_EQ(DailyCalendarScreen::ProgressText(5, 31, false), "5/31");
  EXPECT_EQ(DailyCalendarScreen::ProgressText(5, 31, true), "5 / 31");
  EXPECT_FLOAT_EQ(DailyCalendarScreen::FillAmount(0), 0);
  // The bar must grow with each of these counts, 2, 3, 10 and 23, and is full at 24. More days, up
  // to 31, leave it at 1 instead of overfilling it.
  EXPECT_LT(DailyCalendarScreen::FillAmount(2), DailyCalendarScreen::FillAmount(3));
  EXPECT_LT(DailyCalendarScreen::FillAmount(3), DailyCalendarScreen::FillAmount(10));
  EXPECT_LT(DailyCalendarScreen::FillAmount(10), DailyCalendarScreen::FillAmount(23));
  EXPECT_FLOAT_EQ(DailyCalendarScreen::FillAmount(24), 1);
  EXPECT_FLOAT_EQ(DailyCalendarScreen::FillAmount(31), 1);
}

TEST_F(DailyCalendarTest, ADamagedMonthFileIsKeptAsideAndTheCalendarStillOpens) {
  RegisterGroup();
  DailyDataManager::InitializeDataDir();
  // Base folder, month path and save extension are joined as the game would find the file, so the
  // calendar reads the broken text as its own data.
  const std::filesystem::path file =
      std::filesystem::path(SaveFile::BaseFolder()) / (DailyDataManager::GetMonthFilePath("2026-12") + std::string(SaveFile::Extension()));
  std::filesystem::create_directories(file.parent_path());
  // Written before BuildScene, so the damaged file is already there when the calendar first reads
  // the month.
  WriteFileText(file, "{ not json");
  BuildScene();
  EXPECT_EQ(_calendar->ShownMonth(), "2026-12");
  // The month behaves as if nothing had been stored: today is open and can be played.
  EXPECT_EQ(_calendar->SelectedDay(), Today);
  EXPECT_TRUE(PlayButton()->IsInteractable());
  bool keptAside = false;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
    // Looks for the marker anywhere in the name, among the files beside the original; the kept
    // file's content is not compared.
    keptAside = keptAside || entry.path().filename().string().find(".unreadable") != std::string::npos;
  }
  EXPECT_TRUE(keptAside);
}
TEST_F(DailyCalendarTest, ContentForANewerGameAsksForTheUpdateInsteadOfOpeningTheDailyScene) {
  RegisterGroup();
  BuildScene();
  // The popup is added to the manager's list by hand, so that it can be found by its id when the
  // version check asks for it.
  PopupManager::Instance()->popupInfos.push_back(
      {PopupName::APPLICATION_VERSION_UPDATE, ApplicationVersionUpdatePopup::Create(UITheme::CreatePopupLayer(&Root()), "")});
  DailyMenuEntrance::Create(&_calendar->GetNode(), {0.5f, 0.3f});
  Step(2);
  int loads = 0;
  // Registers a builder under the game scene's name that just counts, so an opening is noticed
  // without the real scene being built.
  SceneManager::Register(DailyGameScreen::SceneName, [&loads](Node&) { ++loads; });
  LoadUtils::SetApplicationVersion("1.4.0");
  struct Case {
    const char* MinVersion;
    const char* Button;
    bool Opens;
  };
  // 1.5.0 and 1.10.0 are both above the application's 1.4.0, the second because 10 is compared as
  // a number, and an equal version opens. The opening row has to stay last, because the load
  // replaces the scene whose buttons the other rows press.
  const Case cases[] = {{"1.5.0", "DailyMenuPlayButton", false}, {"1.10.0", "DailyCalendarButton", false},
                        {"1.4.0", "DailyMenuPlayButton", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.MinVersion) + " " + c.Button);
    // The basic minimum is the one value that changes between the rows.
    _registry->SetRemoteContentVersion(RemoteContentVersionSO{"2.0.0", c.MinVersion, "0.1.0"});
    ASSERT_EQ(UiScriptCommands::Press(c.Button), "");
    // The load waits for the end of the frame; the test's own scene builder only counts it.
    Step(2);
    // The counter is not reset between rows, so 0 also confirms that no earlier row opened the
    // scene.
    EXPECT_EQ(loads, c.Opens ? 1 : 0);
    if (!c.Opens) {  // (a load replaces this scene, its popups with it)
      EXPECT_TRUE(PopupShowing(PopupName::APPLICATION_VERSION_UPDATE));
      // Closed and given 30 frames to go, so that the popup seen in the next row was opened by
      // that row.
      PopupManager::Instance()->GetPopupById(PopupName::APPLICATION_VERSION_UPDATE)->Hide(false);
      Step(30);
    }
  }
  LoadUtils::SetApplicationVersion("");
}
TEST_F(DailyCalendarTest, TheTrophyPageShowsFourRowsAtATimeAndPagesThroughTheRest) {
  RegisterGroup();
  // A month of 2023 lists all twelve of that year: four rows, and December 2026's makes a fifth
  // (the tests load no string table, so month names read as their keys).
  DailyLevelGroup old;
  // The group has no levels; the month file alone is enough for its year to be listed.
  old.Month = "2023-05";
  DailyDataManager::CreateAndInitializeMonthFile(old);
  BuildScene();
  ASSERT_EQ(UiScriptCommands::Press("CalendarAwardsButton"), "");
  Step(3);
  auto* popup = dynamic_cast<DailyAwardPopup*>(PopupManager::Instance()->GetPopupById(PopupName::SCORE_BOARD));
  ASSERT_NE(popup, nullptr);
  AwardPopupDailyPage* page = popup->Page();
  // Twelve months of 2023 at three to a row make 4 rows, and December 2026 adds one.
  ASSERT_EQ(popup->Rows().size(), 5u);
  EXPECT_EQ(page->Pages(), 2);
  // Writes each visible row as year and first month, with "-" where the year tag is hidden, so a
  // single comparison covers paging, order and tags.
  auto shownRows = [&] {
    std::vector<std::string> shown;
    for (AwardPopupDailyShowcaseLayer* row : popup->Rows()) {
      if (!row->GetNode().IsActiveSelf()) continue;
      shown.push_back((row->yearTag->GetNode().IsActiveSelf() ? row->yearTag->String() : "-") + ":" +
                      row->monthTexts[0]->String());
    }
    return shown;
  };
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"2026:DateTime.DECEMBER", "2023:DateTime.DECEMBER", "-:DateTime.SEPTEMBER", "-:DateTime.JUNE"}));
  ASSERT_EQ(UiScriptCommands::Press("AwardDailyNextPageButton"), "");
  Step(2);
  EXPECT_EQ(page->Page(), 1);
  // The second page holds what is left, the fifth row, and it gets no year tag although it is the
  // first one visible there.
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"-:DateTime.MARCH"}));
  EXPECT_TRUE(popup->Rows()[4]->trophyImages[2]->GetNode().IsActiveSelf()) << "March, February, January";
  ASSERT_EQ(UiScriptCommands::Press("AwardDailyPreviousPageButton"), "");
  Step(2);
  EXPECT_EQ(page->Page(), 0);
  // No rows still make one page. Four rows fill one exactly, and nine need three: 4, 4 and 1.
  EXPECT_EQ(AwardPopupDailyPage::PageCount(0), 1);
  EXPECT_EQ(AwardPopupDailyPage::PageCount(4), 1);
  EXPECT_EQ(AwardPopupDailyPage::PageCount(9), 3);
}
}  // namespace

TEST(DailyMenuEntranceModes, TodaysRecordAndLevelPickThePanel) {
  using Mode = DailyMenuEntrance::Mode;
  struct Case {
    bool HasRecord, Complete, HasLevel;
    Mode Expected;
  };
  // A record for today decides before the level does: finished gives More, unfinished gives
  // Continue even when the level is missing. Without a record the level decides between Play and
  // NoData.
  const Case cases[] = {{true, true, true, Mode::More},   {true, false, true, Mode::Continue}, {false, false, true, Mode::Play},
                        {false, false, false, Mode::NoData}, {true, false, false, Mode::Continue}};
  for (const Case& c : cases) {
    EXPECT_EQ(DailyMenuEntrance::ModeFor(c.HasRecord, c.Complete, c.HasLevel), c.Expected)
        << c.HasRecord << c.Complete << c.HasLevel;
  }
}

TEST(DailyAwardRows, YearsAndMonthsNewestFirstThreeToARowTheYearTaggedOnce) {
  using Row = AwardPopupDailyShowcaseLayer::Row;
  const DailyTrophyType B = DailyTrophyType::Bronze, G = DailyTrophyType::Gold, N = DailyTrophyType::None;
  // Months go in oldest first and come out newest first: 12, 11, 10 and then 9, 8. The year 2025
  // begins a row of its own although the one before has a free place, and the last member marks
  // the first row of each year.
  std::vector<Row> rows = AwardPopupDailyShowcaseLayer::RowsFor({{2026, {{8, N}, {9, B}, {10, G}, {11, N}, {12, B}}}, {2025, {{12, G}}}});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (Row{2026, {{12, B}, {11, N}, {10, G}}, true}));
  EXPECT_EQ(rows[1], (Row{2026, {{9, B}, {8, N}}, false}));
  EXPECT_EQ(rows[2], (Row{2025, {{12, G}}, true}));
  EXPECT_TRUE(AwardPopupDailyShowcaseLayer::RowsFor({}).empty());
}

TEST_F(DailyCalendarTest, TheAwardsButtonShowsTheMonthsTrophiesAndARowRefusesTooManyMonths) {
  RegisterGroup();
  BuildScene();
  // Completed after the scene was built; the popup still lists them, as the check on the first row
  // shows.
  Complete("2026-12-01");
  Complete("2026-12-02");
  Complete("2026-12-03");
  ASSERT_EQ(UiScriptCommands::Press("CalendarAwardsButton"), "");
  Step(3);
  ASSERT_TRUE(PopupShowing(PopupName::SCORE_BOARD));
  auto* popup = dynamic_cast<DailyAwardPopup*>(PopupManager::Instance()->GetPopupById(PopupName::SCORE_BOARD));
  ASSERT_NE(popup, nullptr);
  ASSERT_FALSE(popup->Rows().empty());
  EXPECT_FALSE(popup->IsEmptyStateShown());
  // The newest row holds December 2026 with its bronze trophy.
  AwardPopupDailyShowcaseLayer* first = popup->Rows().front();
  EXPECT_TRUE(first->yearTag->GetNode().IsActiveSelf());
  EXPECT_EQ(first->yearTag->String(), "2026");
  // Slot 0 is the newest month of the row, here December, whose three finished days earn bronze.
  EXPECT_TRUE(first->trophyImages[0]->GetNode().IsActiveSelf());
  EXPECT_EQ(first->trophyImages[0]->GetColor(), DailyTrophyUpgradePopup::TrophyColor(DailyTrophyType::Bronze));
  LogCapture log;
  // A row has three places. Four months are refused as a whole: an error is logged and the trophy
  // that was showing is hidden, instead of the first three being shown.
  first->Setup(2026, {{1, DailyTrophyType::None}, {2, DailyTrophyType::None}, {3, DailyTrophyType::None}, {4, DailyTrophyType::None}}, true);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Setup error, the number of initialized trophies is: 4"));
  EXPECT_FALSE(first->trophyImages[0]->GetNode().IsActiveSelf());
}

// With reduced motion the trophy's upgrade is one fade in and out at the centre: it never
// brightens faster than a fade, nothing pops, turns or flies, and the popup closes itself soon.
TEST_F(DailyCalendarTest, ReducedMotionFadesTheTrophyUpgradeInPlace) {
  RegisterGroup();
  BuildScene();
  ASSERT_TRUE(GameSetting::SetReducedMotion(true));
  auto* upgrade = dynamic_cast<DailyTrophyUpgradePopup*>(PopupManager::Instance()->GetPopupById(PopupName::DAILY_TROPHY_UPGRADE));
  ASSERT_NE(upgrade, nullptr);
  // Passed by address and kept as a local, so it outlives the loop in which the popup is showing.
  PopupData inData{DailyTrophyType::Silver};
  PopupManager::Instance()->Show(PopupName::DAILY_TROPHY_UPGRADE, &inData);
  // Watches the trophy's parent, so that what appears beside the trophy is measured along with it.
  MotionTrace trace(upgrade->GetNode().FindChild("Trophy")->Parent());
  // A first sample with no time passed gives the later ones something to be compared with.
  trace.Sample(0);
  int frames = 0;
  while (PopupShowing(PopupName::DAILY_TROPHY_UPGRADE) && frames < 600) {
    Step();
    // The time given has to match the length of one Step, or the rates worked out from it would be
    // wrong.
    trace.Sample(1.0 / 60);
    ++frames;
  }
  // Put back before the checks, so the reduced motion setting does not reach other tests.
  GameSetting::Reset();
  EXPECT_LE(frames / 60.0, QuietMotion::MaxSeconds + 0.5) << "the popup's own fade included";
  // Guards against a pass by showing nothing: a trophy that never appeared would meet the limits
  // on speed and movement too.
  EXPECT_GT(trace.PeakAlpha(), 0.9f);
  // Five percent of slack for measuring in whole frames.
  EXPECT_LE(trace.MaxAlphaRate(), QuietMotion::MaxAlphaPerSecond * 1.05f);
  // One turn from brightening to dimming is a single fade in and out; a pulse would add more.
  EXPECT_EQ(trace.MaxReversals(), 1);
  EXPECT_FALSE(trace.HasMoved());
}
