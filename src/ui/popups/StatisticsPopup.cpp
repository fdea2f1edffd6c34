/*
 * Builds the statistics card once and fills it from a StatisticsPageData each time it opens.
 * Create lays the sections out from top to bottom and leaves the values blank or zero; OnShowing
 * copies the in-data into _shown, and the four Show methods read only that copy. The table is tied
 * to its nodes by name, so the names given in Create and looked up in ShowTable must agree.
 * Separately, a source shared by all instances supplies the daily months through DailyMonths.
 */
#include "ui/popups/StatisticsPopup.h"

#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "ui/screens/BarChart.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace {
constexpr Vector2 CardSize{660, 1180};
constexpr float ContentWidth = CardSize.x - 56;
constexpr float SummaryHeight = 104;
constexpr float RowHeight = 46;
constexpr float ChartHeight = 186;
constexpr float CaptionHeight = 36;
// Column centres of the period table, from the left edge: period, best, average, games.
constexpr std::array<float, 4> ColumnAt = {118, 306, 432, 548};
// Centre and width together keep the columns apart within the 604 of ContentWidth: 0 to 236, 244
// to 368, 370 to 494 and 494 to 602.
constexpr std::array<float, 4> ColumnWidth = {236, 124, 124, 108};

constexpr Color ScoreBar = UITheme::Header;
constexpr Color BestBar = UITheme::Gold;
constexpr Color LatestBar = UITheme::Accent;
constexpr Color AverageLine = UITheme::PrimaryLip;
constexpr Color MonthBar = UITheme::Primary;
constexpr Color FullMonthBar = UITheme::Gold;

// One source for the whole program, held in a function-local static so that it is constructed at
// first use, whatever the order in which other statics start.
StatisticsPopup::MonthSource& Source() {
  static StatisticsPopup::MonthSource source;
  return source;
}

std::string Count(long long value) { return std::to_string(value); }

// A caption line over a chart, left-aligned.
Text* Caption(Node* parent, const std::string& name, const std::string& key, float top) {
  // Room is left on the right for a note (the years of the month chart).
  return UITheme::Label(parent, name, UITheme::Localized(key), {0.5f, 1}, {ContentWidth - 190, CaptionHeight},
                        {-95, top - CaptionHeight / 2}, UITheme::BodySize, UITheme::Ink, TextAlign::MiddleLeft, true);
}
}  // namespace

// Replaces the earlier source; an empty one makes DailyMonths return an empty list.
void StatisticsPopup::SetMonthSource(MonthSource source) { Source() = std::move(source); }

// Returns the newest months, oldest first, whatever order the source delivers. OnShowing does not
// call this: the chart shows the months found in the in-data.
std::vector<StatisticsMonth> StatisticsPopup::DailyMonths() {
  std::vector<StatisticsMonth> months = Source() ? Source()() : std::vector<StatisticsMonth>{};
  // Comparing year and month as a pair puts December 2023 before January 2024, which the month
  // number alone would not.
  std::sort(months.begin(), months.end(), [](const StatisticsMonth& a, const StatisticsMonth& b) {
    return std::pair(a.Year, a.Month) < std::pair(b.Year, b.Month);
  });
  if (months.size() > StatisticsPageData::MonthLimit) {
    // After the sort the oldest months are in front, so the surplus is cut there: of 15 months the
    // first 3 go and the newest 12 stay.
    months.erase(months.begin(), months.end() - static_cast<std::ptrdiff_t>(StatisticsPageData::MonthLimit));
  }
  return months;
}

StatisticsPopup* StatisticsPopup::Create(Node* layer) {
  PopupFrame frame = UITheme::BuildPopupFrame(layer, "StatisticsPopup", CardSize, UITheme::Localized("Statistics.TITLE"));
  auto* popup = Popup::AttachTo<StatisticsPopup>(frame);
  Node* content = frame.content;
  popup->_content = content;

  // Summary: three tiles with a big number over a caption.
  const std::array<const char*, 3> summaryKeys = {"Statistics.GAMES_PLAYED", "Statistics.LINES_CLEARED",
                                                  "Statistics.COMBOS"};
  // Three tiles with two gaps of 14 fill the width: (604 - 28) / 3 = 192, which puts the centres
  // at x = -206, 0 and 206.
  const float tileWidth = (ContentWidth - 2 * 14) / 3;
  for (size_t i = 0; i < summaryKeys.size(); ++i) {
    const float x = -ContentWidth / 2 + tileWidth / 2 + static_cast<float>(i) * (tileWidth + 14);
    Node* tile = UITheme::UiNode(content, "Summary" + std::to_string(i), {0.5f, 1}, {tileWidth, SummaryHeight},
                                 {x, -SummaryHeight / 2});
    UITheme::Panel(tile, UITheme::CardInset, 0.6f)->SetRaycastTarget(false);
    // Pushed in the order of summaryKeys; ShowSummary pairs the labels with its figures by this
    // index alone.
    popup->_summaryValues.push_back(UITheme::Label(tile, "Value", "0", {0.5f, 1}, {tileWidth - 16, 52}, {0, -32},
                                                   UITheme::HeadingSize, UITheme::HeaderDark, TextAlign::MiddleCenter,
                                                   true));
    UITheme::Label(tile, "Caption", UITheme::Localized(summaryKeys[i]), {0.5f, 0}, {tileWidth - 12, 40}, {0, 26},
                   UITheme::CaptionSize, UITheme::InkSoft);
  }

  // The period table: a header line and five rows on alternating stripes.
  float top = -SummaryHeight - 16;
  // Six row heights, one for the header line and five for periods. The pivot at the top edge lets
  // top be used directly, where the other sections subtract half their height.
  popup->_table = UITheme::UiNode(content, "PeriodTable", {0.5f, 1}, {ContentWidth, RowHeight * 6}, {0, top},
                                  {0.5f, 1});
  const std::array<const char*, 4> headKeys = {"Statistics.PERIOD", "Statistics.BEST", "Statistics.AVERAGE",
                                               "Statistics.GAMES"};
  Node* head = UITheme::UiNode(popup->_table, "Head", {0, 1}, {ContentWidth, RowHeight}, {ContentWidth / 2, -RowHeight / 2});
  for (size_t c = 0; c < headKeys.size(); ++c) {
    UITheme::Label(head, "Column" + std::to_string(c), UITheme::Localized(headKeys[c]), {0, 0.5f},
                   {ColumnWidth[c] - 8, RowHeight - 6}, {ColumnAt[c], 0}, UITheme::CaptionSize, UITheme::InkSoft,
                   c == 0 ? TextAlign::MiddleLeft : TextAlign::MiddleRight, true);
  }
  for (int r = 0; r < 5; ++r) {
    // The header is centred half a row down, so row r lies at r + 1.5 rows: 69 below the table's
    // top for row 0 and 253 for row 4.
    Node* row = UITheme::UiNode(popup->_table, "Row" + std::to_string(r), {0, 1}, {ContentWidth, RowHeight - 4},
                                {ContentWidth / 2, -RowHeight * (static_cast<float>(r) + 1.5f)});
    UITheme::Panel(row, r % 2 == 0 ? UITheme::CardInset : UITheme::Card, 0.4f)->SetRaycastTarget(false);
    for (size_t c = 0; c < ColumnAt.size(); ++c) {
      UITheme::Label(row, "Column" + std::to_string(c), "", {0, 0.5f}, {ColumnWidth[c] - 12, RowHeight - 8},
                     {ColumnAt[c] - (c == 0 ? -4.0f : 4.0f), 0}, c == 0 ? UITheme::CaptionSize : UITheme::BodySize * 0.9f,
                     c == 1 ? UITheme::Ink : UITheme::InkSoft, c == 0 ? TextAlign::MiddleLeft : TextAlign::MiddleRight,
                     c != 0);
    }
  }

  // From here top is the running upper edge of the next section, measured downwards from the
  // content's top: -120 for the table, then -120 - 276 - 16 = -412 for this caption.
  top -= RowHeight * 6 + 16;
  Caption(content, "ScoreChartCaption", "Statistics.LAST_SCORES", top);
  top -= CaptionHeight + 6;
  popup->_scoreChart = BarChart::Create(content, "ScoreChart", {0.5f, 1}, {ContentWidth, ChartHeight},
                                        {0, top - ChartHeight / 2});
  // Shares the chart's centre; ShowScoreChart switches it on only when there are no scores.
  popup->_scoreEmpty = UITheme::Label(content, "ScoreChartEmpty", UITheme::Localized("Statistics.NO_GAMES_YET"),
                                      {0.5f, 1}, {ContentWidth - 60, 80}, {0, top - ChartHeight / 2},
                                      UITheme::CaptionSize, UITheme::InkSoft);

  top -= ChartHeight + 16;
  Caption(content, "MonthChartCaption", "Statistics.DAILY_COMPLETION", top);
  // Covers x = 122 to 302, to the right of the caption, which ends at 112.
  popup->_monthYears = UITheme::Label(content, "MonthChartYears", "", {0.5f, 1}, {180, CaptionHeight},
                                      {ContentWidth / 2 - 90, top - CaptionHeight / 2}, UITheme::CaptionSize,
                                      UITheme::InkSoft, TextAlign::MiddleRight);
  top -= CaptionHeight + 6;
  popup->_monthChart = BarChart::Create(content, "MonthChart", {0.5f, 1}, {ContentWidth, ChartHeight},
                                        {0, top - ChartHeight / 2});
  popup->_monthEmpty = UITheme::Label(content, "MonthChartEmpty", UITheme::Localized("Statistics.NO_DAILY_YET"),
                                      {0.5f, 1}, {ContentWidth - 60, 80}, {0, top - ChartHeight / 2},
                                      UITheme::CaptionSize, UITheme::InkSoft);

  popup->_closeButton = UITheme::MakeButton(content, "StatisticsCloseButton", UITheme::Localized("Common.CLOSE"),
                                            ButtonStyle::Primary, {0.5f, 0}, {300, 84}, {0, 46})
                            ->GetComponent<UIButton>();
  return popup;
}

void StatisticsPopup::Initialize() {
  Popup::Initialize();
  if (_closeButton != nullptr) _closeButton->AddListener([this] { Hide(false); });
}

void StatisticsPopup::OnShowing(const PopupData* inData) {
  // Takes the first in-data value. The default-constructed page is the fallback, with zero figures
  // and empty lists, so the popup can open without data and shows its empty notes.
  _shown = PopupDataRead::Get<StatisticsPageData>(inData, 0, StatisticsPageData{});
  ShowSummary();
  ShowTable();
  ShowScoreChart();
  ShowMonthChart();
  Popup::OnShowing(inData);
}

void StatisticsPopup::ShowSummary() {
  // Same order as summaryKeys in Create. Widening to long long lets one Count serve the 32-bit and
  // the 64-bit figures.
  const std::array<long long, 3> values = {_shown.GamesPlayed, _shown.LinesCleared, _shown.CombosMade};
  for (size_t i = 0; i < _summaryValues.size() && i < values.size(); ++i) _summaryValues[i]->SetText(Count(values[i]));
}

void StatisticsPopup::ShowTable() {
  if (_table == nullptr) return;
  // The table has five fixed rows. Rows beyond the given periods are hidden, and periods after the
  // fifth are not shown.
  for (int r = 0; r < 5; ++r) {
    Node* row = _table->FindChild("Row" + std::to_string(r));
    if (row == nullptr) continue;
    const bool present = static_cast<size_t>(r) < _shown.Periods.size();
    row->SetActive(present);
    if (!present) continue;
    const StatisticsPeriodRow& period = _shown.Periods[static_cast<size_t>(r)];
    // A period without games shows dashes rather than zeros that look like scores.
    const bool played = period.Games > 0 || period.Best > 0;
    // The average needs counted games, while the best can stand alone: Best 900 with Games 0 reads
    // 900, a dash and 0.
    const std::array<std::string, 4> cells = {UITheme::Localized(period.LabelKey),
                                              played ? Count(period.Best) : "-",
                                              period.Games > 0 ? Count(period.Average) : "-", Count(period.Games)};
    for (size_t c = 0; c < cells.size(); ++c) {
      if (Node* cell = row->FindChild("Column" + std::to_string(c))) cell->GetComponent<Text>()->SetText(cells[c]);
    }
  }
}

void StatisticsPopup::ShowScoreChart() {
  if (_scoreChart == nullptr) return;
  const std::vector<int32_t>& scores = _shown.RecentScores;
  std::vector<BarChartBar> bars;
  bars.reserve(scores.size());
  // Yields the first of equal maxima, so only the earliest of tied best scores is marked. For an
  // empty list it is end(), which must not be dereferenced.
  const auto best = std::max_element(scores.begin(), scores.end());
  // Wider than the 32-bit scores, so adding up many large ones does not overflow.
  long long sum = 0;
  for (size_t i = 0; i < scores.size(); ++i) {
    const bool isBest = scores.begin() + static_cast<std::ptrdiff_t>(i) == best;
    const bool isLatest = i + 1 == scores.size();
    // The latest game's colour wins over the best's. Scores 300, 500, 500, 400 give gold to the
    // second bar and the accent to the fourth; if the last game is the sole best, no bar is gold.
    bars.push_back({static_cast<float>(scores[i]), isLatest ? LatestBar : (isBest ? BestBar : ScoreBar), "", ""});
    sum += scores[i];
  }
  const std::string topLabel = best != scores.end() ? Count(*best) : "";
  _scoreChart->SetBars(bars, 0, topLabel);
  // Guards the division below, as there is no average without scores.
  if (!scores.empty()) {
    const float average = static_cast<float>(sum) / static_cast<float>(scores.size());
    _scoreChart->SetMarker(average, AverageLine,
                           fmt::format("{} {}", UITheme::Localized("Statistics.AVERAGE"), static_cast<long long>(average + 0.5f)));
  }
  if (_scoreEmpty != nullptr) _scoreEmpty->GetNode().SetActive(scores.empty());
}

void StatisticsPopup::ShowMonthChart() {
  if (_monthChart == nullptr) return;
  std::vector<BarChartBar> bars;
  for (const StatisticsMonth& month : _shown.Months) {
    // The bar is the completed share of the month: 15 of 30 gives 0.5. A month without levels gets
    // 0 instead of a division by zero, and its label is then the bare completed count.
    const float share = month.Levels > 0 ? static_cast<float>(month.Completed) / static_cast<float>(month.Levels) : 0;
    const bool full = month.Levels > 0 && month.Completed >= month.Levels;
    bars.push_back({share, full ? FullMonthBar : MonthBar, std::to_string(month.Month),
                    month.Levels > 0 ? fmt::format("{}/{}", month.Completed, month.Levels) : Count(month.Completed)});
  }
  // The captions are month numbers; the years they belong to are written at the top.
  std::string years;
  if (!_shown.Months.empty()) {
    // Relies on the months being oldest first, so the ends of the list bound the range: November
    // 2023 to February 2024 gives both years, and a single year is written once.
    const int first = _shown.Months.front().Year;
    const int last = _shown.Months.back().Year;
    years = first == last ? std::to_string(first) : fmt::format("{} – {}", first, last);
  }
  // The 1 matches the share of a fully completed month.
  _monthChart->SetBars(bars, 1, "");
  if (_monthYears != nullptr) _monthYears->SetText(years);
  if (_monthEmpty != nullptr) _monthEmpty->GetNode().SetActive(bars.empty());
}
