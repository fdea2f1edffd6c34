// InterstitialAdController: owns the one interstitial ad of the game with its load-retry policy.
// Loads with the unit id of "ads_android_interstitial_id"; a failed load retries after
// "ads_load_retry_delay" seconds while the allowance lasts (500 before the first success,
// "ads_load_retry_count" after it), unless retries are off or ads load on need. Showing pauses the
// game's audio; closing or a failure to show resumes it and runs the caller's continuation exactly
// once, on the main thread. In load-on-need mode LoadEvent and ShowEvent tell the ads-loading popup
// how it went. Scene singleton; main thread (ad callbacks are moved to it).
#pragma once

#include "common/Notification.h"
#include "services/FullScreenAdController.h"

#include <functional>
#include <memory>

class InterstitialAdController : public FullScreenAdController<InterstitialAdController> {
 public:
  using Action = std::function<void()>;

  InterstitialAdController() = default;
  InterstitialAdController(const InterstitialAdController& other);
  ~InterstitialAdController() override;

  void LoadAd();
  bool IsAdReady() const;
  // Shows the ready ad, or runs the continuation at once when none is ready.
  void ShowAd(Action afterAdAction);

  // Raised with the load result / false on a failed show, only in load-on-need mode.
  Notification<bool> LoadEvent;
  Notification<bool> ShowEvent;

  void OnDestroy() override;

 private:
  void OnLoaded(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error);
  void HandleAdClosed();
  void HandleAdFailedToShow(const AdError& error);
  void RunContinuationOnce();

  std::shared_ptr<FullScreenAd> _interstitialAd;
  Action _afterAdAction;
};
