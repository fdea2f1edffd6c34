// RatePopup: asks the player to rate the game. Opening plays the "Likes" animation in its own
// container; closing destroys it. Rate records the answer as rated (SystemManager), logs the
// rate-selection analytics event with true, opens the store page (a setting) and closes; Later
// records "not rated" with its time, logs the event with false and closes. No in-data; it always
// closes not cancelled. Main thread only.
#pragma once

#include "ui/popups/Popup.h"

class Node;
class UIButton;

class RatePopup : public Popup {
 public:
  static constexpr const char* LikesAnimationId = "Likes";

  Node* _LikesAnimeContainer = nullptr;
  UIButton* _rateButton = nullptr;
  UIButton* _laterButton = nullptr;

  static RatePopup* Create(Node* layerOrParent);

  void Initialize() override;
  void OnShowing(const PopupData* inData) override;
  using Popup::OnShowing;
  void OnHiding() override;

  void OnRateButton();
  void OnLaterButton();
};
