/*
 * Takes one interstitial ad at a time through load, show and reload. LoadAd asks the network,
 * OnLoaded stores the ad and hooks up its events through HoldLoadedAd, and ShowAd parks the
 * caller's continuation until HandleAdClosed or HandleAdFailedToShow runs it. Both handlers then
 * load the next ad, unless ads load on need. In that mode failed loads are not retried and the
 * result goes out through LoadEvent.
 */
#include "services/InterstitialAdController.h"

#include "runtime/Log.h"
#include "services/AdmobUtils.h"
#include "services/AnalyticsManager.h"
#include "services/AdRemoteSettings.h"

InterstitialAdController::InterstitialAdController(const InterstitialAdController& other)
    : FullScreenAdController(other) {}

InterstitialAdController::~InterstitialAdController() { DestroyHeld(_interstitialAd); }

void InterstitialAdController::OnDestroy() {
  DestroyHeld(_interstitialAd);
  // Drops the alive token, so load answers, queued ad events and delayed retries that arrive later
  // return before touching this object.
  Retire();
  FullScreenAdController::OnDestroy();
}

void InterstitialAdController::LoadAd() {
  // The held ad goes first, so IsAdReady stays false until a new ad arrives.
  DestroyHeld(_interstitialAd);
  AdNetwork* network = Network("InterstitialAd load skipped: no ad network");
  if (network == nullptr) return;
  std::string unitId = AdRemoteSettings::InterstitialUnitId();
  if (unitId.empty()) unitId = network->TestAdUnitId(AdFormat::Interstitial);
  std::weak_ptr<bool> alive = _alive;
  network->LoadInterstitial(unitId, [this, alive](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
    if (alive.expired()) return;
    OnLoaded(std::move(ad), std::move(error));
  });
}

void InterstitialAdController::OnLoaded(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
  const bool loadOnNeed = AdRemoteSettings::InterstitialLoadOnNeed();
  bool result = false;
  if (error) {
    Log::Error("InterstitialAd load failed, error: {}", error->ToString());
    // Keeps its own copy of the error. On the retry path it runs only once the allowance is used
    // up, so analytics does not see each failed attempt.
    auto report = [error] {
      if (auto* analytics = AnalyticsManager::Instance())
        analytics->SendEventInterstitialAdLoadFailure(error->Code, error->Message);
    };
    if (AdRemoteSettings::RetryEnabled() && !loadOnNeed) {
      RetryOrGiveUp({"Interstital retry counts: ", "Interstital retry counts is zero, never try again until next cold boot",
                     "Interstitial load retry will start in {0} seconds."},
                    report);
      return;
    }
    report();
  } else if (ad) {
    Log::Info("Interstitial ad loaded success.");
    // Stored before HoldLoadedAd, which works on the held object by reference.
    _interstitialAd = std::move(ad);
    HoldLoadedAd(
        *_interstitialAd, "Interstitial", [this] { HandleAdClosed(); },
        [this](const AdError& showError) { HandleAdFailedToShow(showError); },
        [this](const AdError& showError) {
          Log::Warning("Interstitial ad failed to load: Code - {0}(Message: {1})", showError.Code, showError.Message);
          if (AdRemoteSettings::InterstitialLoadOnNeed()) ShowEvent.Invoke(false);
        });
    result = true;
  } else {
    Log::Error("Unexpected error: Interstitial load event fired with null ad and null error.");
  }
  if (loadOnNeed) LoadEvent.Invoke(result);
}

bool InterstitialAdController::IsAdReady() const { return _interstitialAd && _interstitialAd->CanShowAd(); }

void InterstitialAdController::ShowAd(Action afterAdAction) {
  if (IsAdReady()) {
    AdmobUtils::EnableDisableAudioOutput(false);
    _afterAdAction = std::move(afterAdAction);
    _interstitialAd->Show(nullptr);
    return;
  }
  Log::Info("Interstitial Ad is not ready yet");
  if (afterAdAction) afterAdAction();
}

void InterstitialAdController::RunContinuationOnce() {
  // Moved out before the call: a continuation that calls ShowAd again may store a new action, and
  // clearing the field afterwards would erase it.
  Action action = std::move(_afterAdAction);
  _afterAdAction = nullptr;
  if (action) action();
}

void InterstitialAdController::HandleAdClosed() {
  AdmobUtils::EnableDisableAudioOutput(true);
  RunContinuationOnce();
  // This handler runs from the main-thread queue, not inside the ad's own callback, so LoadAd can
  // destroy the ad whose event led here.
  if (!AdRemoteSettings::InterstitialLoadOnNeed()) LoadAd();
}

void InterstitialAdController::HandleAdFailedToShow(const AdError& error) {
  if (auto* analytics = AnalyticsManager::Instance())
    analytics->SendEventInterstitialAdShowFailure(error.Code, error.Message);
  AdmobUtils::EnableDisableAudioOutput(true);
  RunContinuationOnce();
  if (!AdRemoteSettings::InterstitialLoadOnNeed()) LoadAd();
}
