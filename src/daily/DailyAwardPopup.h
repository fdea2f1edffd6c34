// DailyAwardPopup (popup SCORE_BOARD in the daily scene): the records board's daily page — one
// AwardPopupDailyShowcaseLayer per row of the month listing (DailyDataManager::
// ListDisplayableTrophies), newest year first, and an empty-state text when no month is listed.
// The rows are rebuilt each time it opens; the first RowsShown rows fit the card. Main thread.
#pragma once

#include "ui/popups/Popup.h"

#include <vector>

class AwardPopupDailyShowcaseLayer;
class Node;
class Text;
class UIButton;

class DailyAwardPopup : public Popup {
 public:
  static constexpr size_t RowsShown = 4;

  static DailyAwardPopup* Create(Node* layer);

  void Initialize() override;
  void OnShowing(const PopupData* inData) override;
  using Popup::OnShowing;

  const std::vector<AwardPopupDailyShowcaseLayer*>& Rows() const { return _rows; }
  bool IsEmptyStateShown() const;

 private:
  Node* _list = nullptr;
  Text* _emptyText = nullptr;
  UIButton* _okButton = nullptr;
  std::vector<AwardPopupDailyShowcaseLayer*> _rows;
};
