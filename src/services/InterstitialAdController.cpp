#include "services/InterstitialAdController.h"

#include "runtime/Check.h"
#include "runtime/Log.h"
#include "runtime/MainThreadQueue.h"
#include "services/AdmobUtils.h"
#include "services/AnalyticsManager.h"
#include "services/AdRemoteSettings.h"


InterstitialAdController::InterstitialAdController(const InterstitialAdController& other)
    : SingletonComponent(other), _retryCounts(other._retryCounts) {}

InterstitialAdController::~InterstitialAdController() { DestroyAd(); }

void InterstitialAdController::OnDestroy() {
  DestroyAd();
  _alive.reset();
  SingletonComponent::OnDestroy();
}

void InterstitialAdController::DestroyAd() {
  if (_interstitialAd) _interstitialAd->Destroy();
  _interstitialAd.reset();
}

void InterstitialAdController::LoadAd() {
  DestroyAd();
  AdNetwork* network = AdNetwork::Current();
  CHECK_WARN_OR_RETURN_VOID(network != nullptr, "InterstitialAd load skipped: no ad network");
  std::string unitId = AdRemoteSettings::InterstitialUnitId();
  if (unitId.empty()) unitId = network->TestAdUnitId(AdFormat::Interstitial);
  std::weak_ptr<bool> alive = _alive;
  network->LoadInterstitial(unitId, [this, alive](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
    if (alive.expired()) return;
    OnLoaded(std::move(ad), std::move(error));
  });
}

void InterstitialAdController::OnLoaded(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
  bool loadOnNeed = AdRemoteSettings::InterstitialLoadOnNeed();
  bool result = false;
  if (error) {
    Log::Error("InterstitialAd load failed, error: {}", error->ToString());
    if (AdRemoteSettings::RetryEnabled() && !loadOnNeed) {
      if (_retryCounts <= 0) {
        if (auto* analytics = AnalyticsManager::Instance())
          analytics->SendEventInterstitialAdLoadFailure(error->Code, error->Message);
        Log::Info("Interstital retry counts is zero, never try again until next cold boot");
        return;
      }
      Log::Info("Interstital retry counts: {}", _retryCounts);
      int delay = AdRemoteSettings::RetryDelay();
      _retryPending = true;
      std::weak_ptr<bool> alive = _alive;
      std::function<void()> retry = [this, alive, delay] {
        if (alive.expired()) return;
        _retryPending = false;
        Log::Info("Interstitial load retry will start in {0} seconds.", delay);
        LoadAd();
        --_retryCounts;
      };
      StartRoutine(AdmobUtils::DelayToInvokeDo(retry, static_cast<float>(delay)));
      return;
    }
    if (auto* analytics = AnalyticsManager::Instance())
      analytics->SendEventInterstitialAdLoadFailure(error->Code, error->Message);
  } else if (ad) {
    _retryCounts = AdRemoteSettings::RetryCount();
    Log::Info("Interstitial ad loaded success.");
    _interstitialAd = std::move(ad);
    std::weak_ptr<bool> alive = _alive;
    // The network may report these on its own thread: game state is touched on the main thread.
    _interstitialAd->OnAdClosed = [this, alive] {
      MainThreadQueue::Post([this, alive] {
        if (!alive.expired()) HandleAdClosed();
      });
    };
    _interstitialAd->OnAdFailedToShow = [this, alive](const AdError& showError) {
      Log::Warning("Interstitial ad failed to load: Code - {0}(Message: {1})", showError.Code, showError.Message);
      if (AdRemoteSettings::InterstitialLoadOnNeed()) ShowEvent.Invoke(false);
      MainThreadQueue::Post([this, alive, showError] {
        if (!alive.expired()) HandleAdFailedToShow(showError);
      });
    };
    std::weak_ptr<FullScreenAd> weakAd = _interstitialAd;
    _interstitialAd->OnAdPaid = [weakAd](const AdValue& value) {
      auto held = weakAd.lock();
      AdmobUtils::HandlePaidEvent("Interstitial", value, held ? held->GetResponseInfo() : AdResponseInfo{});
    };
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
  Action action = std::move(_afterAdAction);
  _afterAdAction = nullptr;
  if (action) action();
}

void InterstitialAdController::HandleAdClosed() {
  AdmobUtils::EnableDisableAudioOutput(true);
  RunContinuationOnce();
  if (!AdRemoteSettings::InterstitialLoadOnNeed()) LoadAd();
}

void InterstitialAdController::HandleAdFailedToShow(const AdError& error) {
  if (auto* analytics = AnalyticsManager::Instance())
    analytics->SendEventInterstitialAdShowFailure(error.Code, error.Message);
  AdmobUtils::EnableDisableAudioOutput(true);
  RunContinuationOnce();
  if (!AdRemoteSettings::InterstitialLoadOnNeed()) LoadAd();
}
