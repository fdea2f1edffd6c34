// StatisticsPopup: the statistics page. A summary (games played, lines cleared, combos), a table
// of the five periods (best, average, games), a bar chart of the last classic scores (the best
// in gold, the latest in orange, the average as a line) and one of the daily challenges
// completed per month. In-data: [0] a StatisticsPageData (missing: an empty page). The daily
// months come from the modes through SetMonthSource, since this layer sees neither mode. The
// close button (and back) closes it, not cancelled. Main thread only.
#pragma once

#include "ui/popups/Popup.h"
#include "ui/popups/StatisticsPageData.h"

#include <functional>
#include <vector>

class BarChart;
class Node;
class Text;
class UIButton;

class StatisticsPopup : public Popup {
 public:
  using MonthSource = std::function<std::vector<StatisticsMonth>()>;

  static StatisticsPopup* Create(Node* layer);
  // Where the page reads the daily months (oldest first); without one the daily chart is empty.
  static void SetMonthSource(MonthSource source);
  // The months of the source, newest StatisticsPageData::MonthLimit of them, oldest first.
  static std::vector<StatisticsMonth> DailyMonths();

  void Initialize() override;
  void OnShowing(const PopupData* inData) override;
  using Popup::OnShowing;

  BarChart* ScoreChart() const { return _scoreChart; }
  BarChart* MonthChart() const { return _monthChart; }
  // The data shown last.
  const StatisticsPageData& Shown() const { return _shown; }

 private:
  void ShowSummary();
  void ShowTable();
  void ShowScoreChart();
  void ShowMonthChart();

  StatisticsPageData _shown;
  Node* _content = nullptr;
  std::vector<Text*> _summaryValues;
  Node* _table = nullptr;
  BarChart* _scoreChart = nullptr;
  BarChart* _monthChart = nullptr;
  Text* _scoreEmpty = nullptr;
  Text* _monthEmpty = nullptr;
  Text* _monthYears = nullptr;
  UIButton* _closeButton = nullptr;
};
