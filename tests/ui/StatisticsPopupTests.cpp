// The statistics page: its figures in the summary and the period table, the bars of the last
// scores (scaled to the best, best and latest picked out, the average as a line), the daily months
// (newest twelve from the month source, oldest first) and the empty page.
#include "content/LocalizationManager.h"
#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/PictureLibrary.h"
#include "runtime/RectTransform.h"
#include "runtime/Text.h"
#include "runtime/TweenManager.h"
#include "support/TestSupport.h"
#include "ui/popups/StatisticsPopup.h"
#include "ui/screens/BarChart.h"
#include "ui/theme/UITheme.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {
// Each test gets a new popup on its own layer. Show hands it a page and runs the opening, and the
// other helpers read the result back from the node tree by path, so renaming a node in the popup
// breaks these tests.
class StatisticsPopupTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    TweenManager::Install(*_app);
    // The real string tables are loaded and English is chosen before the popup is built, because
    // the tests compare whole words such as "Today" and "This year".
    LocalizationManager::LoadStringTables(std::filesystem::path(TESSERA_SOURCE_DIR) / "content" / "strings");
    LocalizationManager::SelectLocale("en");
    PictureLibrary::AddGenerated();
    _popup = StatisticsPopup::Create(UITheme::CreatePopupLayer(&Root()));
    _popup->Initialize();
  }
  void TearDown() override {
    // The month source is static and outlives the popup, so one set by a test has to be taken out
    // again here.
    StatisticsPopup::SetMonthSource(nullptr);
    RuntimeTest::TearDown();
    LocalizationManager::Reset();
  }

  // The data is a local that lives through the thirty frames of the opening and ends with this
  // helper, so nothing may read it through the passed pointer later.
  void Show(const StatisticsPageData& page) {
    PopupData data{page};
    _popup->Show(&data, nullptr, nullptr);
    Step(30);
  }
  // A wrong path comes back as a marker text holding that path, so the comparison fails with a
  // readable message instead of a null access.
  std::string TextAt(const std::string& path) const {
    Node* node = _popup->GetNode().Find(path);
    return node != nullptr ? node->GetComponent<Text>()->String() : "<missing " + path + ">";
  }
  static float Height(Node* node) { return node->GetComponent<RectTransform>()->LocalRect().height; }
  static Color Fill(Node* node) { return node->GetComponent<Image>()->GetColor(); }
  // A node that does not exist counts as inactive, so a part that is hidden and one that was not
  // built read the same.
  bool IsActive(const std::string& path) const {
    Node* node = _popup->GetNode().Find(path);
    return node != nullptr && node->IsActiveInHierarchy();
  }

  StatisticsPopup* _popup = nullptr;
};

StatisticsPageData SamplePage() {
  StatisticsPageData page;
  page.GamesPlayed = 12;
  page.LinesCleared = 340;
  page.CombosMade = 21;
  page.Periods = {{"ScoreRecord.TODAY", 0, 0, 0},
                  {"ScoreRecord.THIS_WEEK", 900, 450, 2},
                  {"ScoreRecord.THIS_MONTH", 900, 300, 5},
                  {"ScoreRecord.THIS_YEAR", 1200, 410, 11},
                  {"ScoreRecord.ALL_TIME", 1200, 400, 12}};
  // Scores repeat 0, 100, up to 600, with a single best of 1200 at index 20. The last one would be
  // 0 (49 % 7), so it is set to 300 to give the latest game a bar of real height.
  for (int i = 0; i < 50; ++i) page.RecentScores.push_back(i == 20 ? 1200 : (i % 7) * 100);
  page.RecentScores.back() = 300;
  return page;
}
}  // namespace

TEST_F(StatisticsPopupTest, ShowsTheFiguresInTheSummaryAndTheTable) {
  Show(SamplePage());
  EXPECT_EQ(TextAt("Container/Card/Content/Summary0/Value"), "12");
  EXPECT_EQ(TextAt("Container/Card/Content/Summary1/Value"), "340");
  EXPECT_EQ(TextAt("Container/Card/Content/Summary2/Value"), "21");
  // A period without games reads as dashes, not as a score of 0.
  EXPECT_EQ(TextAt("Container/Card/Content/PeriodTable/Row0/Column0"), "Today");
  EXPECT_EQ(TextAt("Container/Card/Content/PeriodTable/Row0/Column1"), "-");
  EXPECT_EQ(TextAt("Container/Card/Content/PeriodTable/Row0/Column2"), "-");
  EXPECT_EQ(TextAt("Container/Card/Content/PeriodTable/Row0/Column3"), "0");
  // Row3 is the fourth entry of Periods, and its columns show the label followed by the entry's
  // three numbers in their order: 1200, 410, 11.
  EXPECT_EQ(TextAt("Container/Card/Content/PeriodTable/Row3/Column0"), "This year");
  EXPECT_EQ(TextAt("Container/Card/Content/PeriodTable/Row3/Column1"), "1200");
  EXPECT_EQ(TextAt("Container/Card/Content/PeriodTable/Row3/Column2"), "410");
  EXPECT_EQ(TextAt("Container/Card/Content/PeriodTable/Row3/Column3"), "11");
}

TEST_F(StatisticsPopupTest, TheScoreChartScalesToTheBestAndPicksOutBestAndLatest) {
  const StatisticsPageData page = SamplePage();
  Show(page);
  BarChart* chart = _popup->ScoreChart();
  ASSERT_EQ(chart->Bars().size(), 50u);
  EXPECT_FLOAT_EQ(chart->Top(), 1200);
  const float full = Height(chart->Bars()[20]);
  for (size_t i = 0; i < page.RecentScores.size(); ++i) {
    SCOPED_TRACE(i);
    // The best bar is the yardstick: the latest score of 300 must be a quarter of its height. A
    // score of 0, as at index 7, would have no height at all and gets the fixed sliver instead.
    const float expected = page.RecentScores[i] > 0 ? full * static_cast<float>(page.RecentScores[i]) / 1200
                                                    : BarChart::SliverHeight;
    EXPECT_NEAR(Height(chart->Bars()[i]), expected, 0.01f);
    // Left to right in the order played.
    if (i > 0) {
      EXPECT_GT(chart->Bars()[i]->GetComponent<RectTransform>()->AnchoredPosition().x,
                chart->Bars()[i - 1]->GetComponent<RectTransform>()->AnchoredPosition().x);
    }
  }
  EXPECT_EQ(Fill(chart->Bars()[20]), UITheme::Gold);
  EXPECT_EQ(Fill(chart->Bars()[49]), UITheme::Accent);
  EXPECT_EQ(Fill(chart->Bars()[1]), UITheme::Header);
  EXPECT_TRUE(IsActive("Container/Card/Content/ScoreChart/Plot/Marker"));
  // A result of 0 from rfind with start 0 means the label begins with "Average ". The scores add
  // up to 15600 over 50 games, an average of 312, but how that number is written is left open.
  EXPECT_EQ(TextAt("Container/Card/Content/ScoreChart/Plot/MarkerLabel").rfind("Average ", 0), 0u);
  EXPECT_FALSE(IsActive("Container/Card/Content/ScoreChartEmpty"));
}

TEST_F(StatisticsPopupTest, TheMonthChartShowsTheNewestTwelveMonthsOldestFirst) {
  // The source answers in no particular order and with more months than fit.
  StatisticsPopup::SetMonthSource([] {
    // Fourteen months are offered: 2025 from December down to January, then February 2026 before
    // January 2026. Keeping the newest twelve drops January and February 2025, so the result runs
    // from March 2025 to February 2026. Each month of 2025 has as many days done as its number,
    // which makes a misplaced bar easy to spot.
    std::vector<StatisticsMonth> months;
    for (int m = 12; m >= 1; --m) months.push_back({2025, m, m, 31});
    months.push_back({2026, 2, 28, 28});
    months.push_back({2026, 1, 0, 0});
    return months;
  });
  const std::vector<StatisticsMonth> months = StatisticsPopup::DailyMonths();
  ASSERT_EQ(months.size(), StatisticsPageData::MonthLimit);
  // Year and month are folded into one number that sorts by date: 2025 * 100 + 3 is 202503.
  EXPECT_EQ(months.front().Year * 100 + months.front().Month, 202503);
  EXPECT_EQ(months.back().Year * 100 + months.back().Month, 202602);
  StatisticsPageData page;
  page.Months = months;
  Show(page);
  BarChart* chart = _popup->MonthChart();
  ASSERT_EQ(chart->Bars().size(), 12u);
  // The bars show the share of each month that is done, so the top is 1 whatever the counts: 3 of
  // 31 is about 0.097 and 28 of 28 reaches the top.
  EXPECT_FLOAT_EQ(chart->Top(), 1);
  // March 2025: 3 of 31 days; January 2026 has no level count and shows a sliver; February is full.
  EXPECT_NEAR(Height(chart->Bars()[0]), chart->BarHeight(3.0f / 31), 0.01f);
  EXPECT_FLOAT_EQ(Height(chart->Bars()[10]), BarChart::SliverHeight);
  EXPECT_EQ(Fill(chart->Bars()[11]), UITheme::Gold);
  EXPECT_EQ(Fill(chart->Bars()[0]), UITheme::Primary);
  EXPECT_EQ(TextAt("Container/Card/Content/MonthChart/Plot/Caption0"), "3");
  EXPECT_EQ(TextAt("Container/Card/Content/MonthChart/Plot/Value0"), "3/31");
  EXPECT_EQ(TextAt("Container/Card/Content/MonthChart/Plot/Value11"), "28/28");
  // Captions under the bars carry the month number alone, so this line names the first and last
  // year shown.
  EXPECT_EQ(TextAt("Container/Card/Content/MonthChartYears"), "2025 – 2026");
  EXPECT_FALSE(IsActive("Container/Card/Content/MonthChartEmpty"));
}

TEST_F(StatisticsPopupTest, AnEmptyPageSaysSoAndAShowingAfterAFullOneLeavesNoBars) {
  Show(SamplePage());
  // The same popup is used again on purpose: after thirty frames to close, the second Show has to
  // clear the 50 score bars and the table rows that the first page left behind.
  _popup->Hide(false);
  Step(30);
  Show(StatisticsPageData{});
  EXPECT_TRUE(_popup->ScoreChart()->Bars().empty());
  EXPECT_TRUE(_popup->MonthChart()->Bars().empty());
  EXPECT_TRUE(IsActive("Container/Card/Content/ScoreChartEmpty"));
  EXPECT_TRUE(IsActive("Container/Card/Content/MonthChartEmpty"));
  EXPECT_FALSE(IsActive("Container/Card/Content/PeriodTable/Row0"));
  EXPECT_EQ(TextAt("Container/Card/Content/Summary0/Value"), "0");
  // A popup opened with no in-data at all is the same empty page.
  _popup->Hide(false);
  Step(30);
  _popup->Show(nullptr, nullptr, nullptr);
  Step(2);
  EXPECT_TRUE(_popup->ScoreChart()->Bars().empty());
}
