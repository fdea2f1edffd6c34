// RewardedAdController: owns the one rewarded ad of the game (revives) with the same load-retry
// policy as interstitials. Showing pauses the game's audio and keeps the caller's two
// continuations; when the ad closes (on the main thread) audio resumes and the reward continuation
// runs if the reward was granted or no close continuation was given, else the close continuation
// runs — exactly one of them, once — and the next ad loads. With no ad ready the close
// continuation runs at once. Scene singleton; main thread (ad callbacks are moved to it).
#pragma once

#include "services/FullScreenAdController.h"

#include <functional>
#include <memory>
#include <optional>

class RewardedAdController : public FullScreenAdController<RewardedAdController> {
 public:
  using Action = std::function<void()>;

  RewardedAdController() = default;
  RewardedAdController(const RewardedAdController& other);
  ~RewardedAdController() override;

  void LoadAd();
  bool IsAdReady() const;
  void ShowAd(Action adRewardAction, Action adCloseAction);

  void OnDestroy() override;

 private:
  void OnLoaded(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error);
  void HandleAdClosed();
  void HandleAdFailedToShow(const AdError& error);
  void Forget();

  std::shared_ptr<FullScreenAd> _rewardedAd;
  Action _adCloseAction;
  Action _adRewardAction;
  std::optional<AdReward> _lastReward;
};
