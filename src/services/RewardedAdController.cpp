#include "services/RewardedAdController.h"

#include "runtime/Check.h"
#include "runtime/Log.h"
#include "runtime/MainThreadQueue.h"
#include "services/AdRemoteSettings.h"
#include "services/AdmobManager.h"
#include "services/AdmobUtils.h"
#include "services/AnalyticsManager.h"

RewardedAdController::RewardedAdController(const RewardedAdController& other)
    : SingletonComponent(other), _retryCounts(other._retryCounts) {}

RewardedAdController::~RewardedAdController() { DestroyAd(); }

void RewardedAdController::OnDestroy() {
  DestroyAd();
  _alive.reset();
  SingletonComponent::OnDestroy();
}

void RewardedAdController::DestroyAd() {
  if (_rewardedAd) _rewardedAd->Destroy();
  _rewardedAd.reset();
}

void RewardedAdController::LoadAd() {
  DestroyAd();
  AdNetwork* network = AdNetwork::Current();
  CHECK_WARN_OR_RETURN_VOID(network != nullptr, "Rewarded ad load skipped: no ad network");
  std::string unitId = AdmobManager::RewardUnitId();
  if (unitId.empty()) unitId = network->TestAdUnitId(AdFormat::Rewarded);
  std::weak_ptr<bool> alive = _alive;
  network->LoadRewarded(unitId, [this, alive](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
    if (alive.expired()) return;
    OnLoaded(std::move(ad), std::move(error));
  });
}

void RewardedAdController::OnLoaded(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
  if (!ad || error) {
    AdError failure = error.value_or(AdError{0, "null ad"});
    Log::Error("Rewarded ad failed to load an ad with error : {}", failure.ToString());
    if (AdRemoteSettings::RetryEnabled()) {
      if (_retryCounts <= 0) {
        if (auto* analytics = AnalyticsManager::Instance())
          analytics->SendEventRewardAdLoadFailure(failure.Code, failure.Message);
        Log::Info("Rewarded retry counts is zero, never try again until next cold boot");
        return;
      }
      Log::Info("Rewarded retry counts: {}", _retryCounts);
      int delay = AdRemoteSettings::RetryDelay();
      _retryPending = true;
      std::weak_ptr<bool> alive = _alive;
      std::function<void()> retry = [this, alive, delay] {
        if (alive.expired()) return;
        _retryPending = false;
        Log::Info("Rewarded load retry will start in {0} seconds.", delay);
        LoadAd();
        --_retryCounts;
      };
      StartRoutine(AdmobUtils::DelayToInvokeDo(retry, static_cast<float>(delay)));
      return;
    }
    if (auto* analytics = AnalyticsManager::Instance())
      analytics->SendEventRewardAdLoadFailure(failure.Code, failure.Message);
    return;
  }
  Log::Info("Rewarded ad loaded success.");
  _rewardedAd = std::move(ad);
  _retryCounts = AdRemoteSettings::RetryCount();
  std::weak_ptr<bool> alive = _alive;
  _rewardedAd->OnAdClosed = [this, alive] {
    MainThreadQueue::Post([this, alive] {
      if (!alive.expired()) HandleAdClosed();
    });
  };
  _rewardedAd->OnAdFailedToShow = [this, alive](const AdError& showError) {
    Log::Warning("Reward ad failed to load: Code - {0}(Message: {1})", showError.Code, showError.Message);
    MainThreadQueue::Post([this, alive, showError] {
      if (!alive.expired()) HandleAdFailedToShow(showError);
    });
  };
  std::weak_ptr<FullScreenAd> weakAd = _rewardedAd;
  _rewardedAd->OnAdPaid = [weakAd](const AdValue& value) {
    auto held = weakAd.lock();
    AdmobUtils::HandlePaidEvent("Reward", value, held ? held->GetResponseInfo() : AdResponseInfo{});
  };
}

bool RewardedAdController::IsAdReady() const { return _rewardedAd && _rewardedAd->CanShowAd(); }

void RewardedAdController::ShowAd(Action adRewardAction, Action adCloseAction) {
  if (!IsAdReady()) {
    if (adCloseAction) adCloseAction();
    return;
  }
  AdmobUtils::EnableDisableAudioOutput(false);
  _adRewardAction = std::move(adRewardAction);
  _adCloseAction = std::move(adCloseAction);
  _lastReward.reset();
  std::weak_ptr<bool> alive = _alive;
  _rewardedAd->Show([this, alive](const AdReward& reward) {
    if (!alive.expired()) _lastReward = reward;
  });
}

void RewardedAdController::Forget() {
  _adRewardAction = nullptr;
  _adCloseAction = nullptr;
  _lastReward.reset();
}

void RewardedAdController::HandleAdClosed() {
  Log::Info("HandleRewardedAdClosed event received");
  AdmobUtils::EnableDisableAudioOutput(true);
  Action reward = std::move(_adRewardAction);
  Action close = std::move(_adCloseAction);
  bool granted = _lastReward.has_value();
  Forget();
  if (granted || !close) {
    if (reward) reward();
  } else {
    close();
  }
  LoadAd();
}

void RewardedAdController::HandleAdFailedToShow(const AdError& error) {
  if (auto* analytics = AnalyticsManager::Instance())
    analytics->SendEventRewardAdShowFailure(error.Code, error.Message);
  AdmobUtils::EnableDisableAudioOutput(true);
  Action close = std::move(_adCloseAction);
  Forget();
  if (close) close();
  LoadAd();
}
