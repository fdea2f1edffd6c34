// SecondChancePopupInData: what the classic flow hands the revive popup — which options are
// offered and usable, the gold price, whether unusable options hide, the countdown length and
// whether the countdown runs at all (the flow fills it from "classic_revive_show_countdown").
#pragma once

#include <cstdint>

struct SecondChancePopupInData {
  bool GoldButtonInteractable = false;
  bool AdsButtonInteractable = false;
  int32_t ReviveGoldCost = 0;
  bool HideInvalidGoldButton = true;
  bool HideInvalidAdsButton = true;
  int32_t CountDownTicks = 5;
  // false: no countdown is shown and the offer waits for the player's answer.
  bool ShowCountDown = true;
};
