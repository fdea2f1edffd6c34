// SecondChancePopupInData: what the classic flow hands the revive popup — which options are
// offered and usable, the gold price, whether unusable options hide, and the countdown length.
#pragma once

#include <cstdint>

struct SecondChancePopupInData {
  bool GoldButtonInteractable = false;
  bool AdsButtonInteractable = false;
  int32_t ReviveGoldCost = 0;
  bool HideInvalidGoldButton = true;
  bool HideInvalidAdsButton = true;
  int32_t CountDownTicks = 5;
};
