// AdsLoadingPopup: covers the wait while an interstitial is loaded on demand (the load-on-need ad
// mode). Opening logs and starts a load; a failed load closes it, a loaded ad is shown and the
// popup closes when the ad ends; a failed show closes it too. Always closes not cancelled, so the
// opener carries on in its closed callback. Opened as ADS_LOADING without in-data.
#pragma once

#include "ui/popups/Popup.h"

#include <cstdint>

class AdsLoadingPopup : public Popup {
 public:
  static AdsLoadingPopup* Create(Node* layer);

  void Initialize() override;
  void OnShowing(const PopupData* inData) override;
  using Popup::OnShowing;
  void OnDestroy() override;

 private:
  void OnLoadEvent(bool loaded);
  void OnShowEvent(bool shown);
  void Close();

  uint64_t _loadListener = 0;
  uint64_t _showListener = 0;
};
