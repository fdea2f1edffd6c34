// AwardPopup: the records board (popup SCORE_BOARD), opened from the menu. This build shows its
// classic page: the period bests of today, this week, this month, this year and ever, rolled over
// (expired periods cleared and saved) each time it opens; a period without a score reads
// "No score yet". The daily trophies page belongs to the daily mode. No in-data; closes not
// cancelled from its button or its cross. Main thread only.
#pragma once

#include "ui/popups/Popup.h"

#include <array>

class Node;
class Text;
class UIButton;

class AwardPopup : public Popup {
 public:
  static constexpr int RecordCount = 5;

  // BEST_TODAY, BEST_WEEK, BEST_MONTH, BEST_YEAR, BEST_EVER.
  std::array<Text*, RecordCount> _classicScoreTexts{};
  UIButton* _closeButton = nullptr;
  UIButton* _okButton = nullptr;

  static AwardPopup* Create(Node* layerOrParent);

  void Initialize() override;
  void OnShowing(const PopupData* inData) override;
  using Popup::OnShowing;
};
