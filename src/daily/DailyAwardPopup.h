// DailyAwardPopup (popup SCORE_BOARD in the daily scene): the records board's daily page on its own
// (AwardPopupDailyPage: the month trophies in rows, four to a page, or an empty-state text) and,
// under it, a picker of the kept finished days (ReplayPickerCard) whose "Watch" opens the daily
// replay viewer, or says why the day cannot be watched. Both are rebuilt each time it opens.
// Main thread.
#pragma once

#include "ui/popups/Popup.h"
#include "ui/screens/ReplayPickerCard.h"

#include <vector>

class AwardPopupDailyPage;
class AwardPopupDailyShowcaseLayer;
class Node;
class UIButton;

class DailyAwardPopup : public Popup {
 public:
  static DailyAwardPopup* Create(Node* layer);

  void Initialize() override;
  void OnShowing(const PopupData* inData) override;
  using Popup::OnShowing;

  // Every row of the listing (those off the shown page hidden).
  const std::vector<AwardPopupDailyShowcaseLayer*>& Rows() const;
  AwardPopupDailyPage* Page() const { return _page; }
  bool IsEmptyStateShown() const;
  ReplayPickerCard& WatchCard() { return _watchCard; }

 private:
  AwardPopupDailyPage* _page = nullptr;
  UIButton* _okButton = nullptr;
  ReplayPickerCard _watchCard;
};
