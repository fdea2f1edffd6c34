// AwardPopupDailyPage: the records board's daily page — the month trophies as rows of
// AwardPopupDailyShowcaseLayer (years newest first, three months to a row, the year tag on a
// year's first row), RowsPerPage rows at a time with previous and next page buttons when there are
// more, and an empty-state text when no month is listed. Rebuilt from
// DailyDataManager::ListDisplayableTrophies each time it is enabled (as its popup shows; on the
// next frame, once the rows have cleared themselves on enabling), always on the first page. Main thread.
#pragma once

#include "daily/AwardPopupDailyShowcaseLayer.h"
#include "runtime/Component.h"

#include <vector>

class Node;
class Text;

class AwardPopupDailyPage : public Component {
 public:
  static constexpr int RowsPerPage = 4;
  static constexpr float RowPitch = 158;
  // Height the page needs under its parent's top edge: four rows and the pager.
  static constexpr float Height = RowPitch * RowsPerPage + 70;

  // A page 540 wide filling `parent` from its top.
  static AwardPopupDailyPage* Create(Node* parent);
  // How many pages `rows` rows make (at least 1).
  static int PageCount(int rows);

  void Refresh();
  void ShowPage(int page);
  int Page() const { return _page; }
  int Pages() const { return PageCount(static_cast<int>(_rows.size())); }
  // The rows of every page (those off the current page are hidden).
  const std::vector<AwardPopupDailyShowcaseLayer*>& Rows() const { return _rows; }
  bool IsEmptyStateShown() const;
  void Clear();

  void OnEnable() override;
  void Update() override;

 private:
  Node* _list = nullptr;
  Text* _emptyText = nullptr;
  Node* _previousButton = nullptr;
  Node* _nextButton = nullptr;
  Text* _pageText = nullptr;
  std::vector<AwardPopupDailyShowcaseLayer*> _rows;
  std::vector<AwardPopupDailyShowcaseLayer::Row> _rowData;
  int _page = 0;
  bool _refreshDue = false;
};
