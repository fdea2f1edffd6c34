/*
 * Runs one rewarded ad through a repeating cycle of load, show and close. LoadAd asks the network,
 * OnLoaded stores the ad and wires its events, and ShowAd parks the caller's two continuations
 * until HandleAdClosed or HandleAdFailedToShow consumes them. Both of those end by calling LoadAd,
 * so the next ad is requested without the caller's help. The reward is only noted while the ad is
 * on screen and acted on at close.
 */
#include "services/RewardedAdController.h"

#include "runtime/Log.h"
#include "services/AdRemoteSettings.h"
#include "services/AdmobManager.h"
#include "services/AdmobUtils.h"
#include "services/AnalyticsManager.h"

// Only the base part is copied. The ad, the continuations and the last reward start empty, so two
// controllers never hold the same ad.
RewardedAdController::RewardedAdController(const RewardedAdController& other) : FullScreenAdController(other) {}

RewardedAdController::~RewardedAdController() { DestroyHeld(_rewardedAd); }

void RewardedAdController::OnDestroy() {
  DestroyHeld(_rewardedAd);
  Retire();
  FullScreenAdController::OnDestroy();
}

void RewardedAdController::LoadAd() {
  // Comes before the network check, so the held ad is given up even when no new one can be
  // requested. On the first load the pointer is still empty, so DestroyHeld has to accept that.
  DestroyHeld(_rewardedAd);
  AdNetwork* network = Network("Rewarded ad load skipped: no ad network");
  if (network == nullptr) return;
  std::string unitId = AdmobManager::RewardUnitId();
  if (unitId.empty()) unitId = network->TestAdUnitId(AdFormat::Rewarded);
  // The answer can arrive after this object is gone. The lambda therefore holds a weak pointer and
  // tests it before touching the raw this.
  std::weak_ptr<bool> alive = _alive;
  network->LoadRewarded(unitId, [this, alive](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
    if (alive.expired()) return;
    OnLoaded(std::move(ad), std::move(error));
  });
}

void RewardedAdController::OnLoaded(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
  // An error counts as failure even if an ad came with it, and a missing ad without an error is
  // reported as code 0, "null ad".
  if (!ad || error) {
    AdError failure = error.value_or(AdError{0, "null ad"});
    Log::Error("Rewarded ad failed to load an ad with error : {}", failure.ToString());
    // Captures the failure by value, so the report does not depend on this call's locals. With
    // retries on it is handed to RetryOrGiveUp; otherwise it is sent at once.
    auto report = [failure] {
      if (auto* analytics = AnalyticsManager::Instance())
        analytics->SendEventRewardAdLoadFailure(failure.Code, failure.Message);
    };
    if (AdRemoteSettings::RetryEnabled()) {
      RetryOrGiveUp({"Rewarded retry counts: ", "Rewarded retry counts is zero, never try again until next cold boot",
                     "Rewarded load retry will start in {0} seconds."},
                    report);
      return;
    }
    report();
    return;
  }
  Log::Info("Rewarded ad loaded success.");
  _rewardedAd = std::move(ad);
  HoldLoadedAd(
      *_rewardedAd, "Reward", [this] { HandleAdClosed(); },
      [this](const AdError& showError) { HandleAdFailedToShow(showError); },
      [](const AdError& showError) {
        Log::Warning("Reward ad failed to load: Code - {0}(Message: {1})", showError.Code, showError.Message);
      });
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
  // A reward left from an earlier showing would otherwise make this one count as granted.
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
  // Both continuations move to locals and the members are cleared before either runs, so a
  // continuation that calls ShowAd again does not have its new actions wiped by Forget.
  Action reward = std::move(_adRewardAction);
  Action close = std::move(_adCloseAction);
  bool granted = _lastReward.has_value();
  Forget();
  // A granted reward with an empty reward action runs nothing; close is not used in its place.
  if (granted || !close) {
    if (reward) reward();
  } else {
    close();
  }
  LoadAd();
}

// Unlike a normal close, this path never runs the reward, even when the caller gave no close
// action.
void RewardedAdController::HandleAdFailedToShow(const AdError& error) {
  if (auto* analytics = AnalyticsManager::Instance())
    analytics->SendEventRewardAdShowFailure(error.Code, error.Message);
  AdmobUtils::EnableDisableAudioOutput(true);
  Action close = std::move(_adCloseAction);
  Forget();
  if (close) close();
  LoadAd();
}
