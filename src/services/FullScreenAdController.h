// FullScreenAdController<T>: what the interstitial and rewarded controllers share — the load-retry
// allowance (500 before the first success, "ads_load_retry_count" after each), the delayed retry,
// the wiring of a loaded ad's events onto the main thread, and a token that tells late callbacks
// the controller has gone. T is the controller (a scene singleton); it loads with LoadAd().
#pragma once

#include "common/SingletonComponent.h"
#include "runtime/Log.h"
#include "runtime/MainThreadQueue.h"
#include "services/AdNetwork.h"
#include "services/AdRemoteSettings.h"
#include "services/AdmobUtils.h"

#include <functional>
#include <memory>
#include <string>

template <typename T> class FullScreenAdController : public SingletonComponent<T> {
 public:
  int RetryCounts() const { return _retryCounts; }
  // True while a retry is waiting for its delay.
  bool IsRetryPending() const { return _retryPending; }

 protected:
  FullScreenAdController() = default;
  FullScreenAdController(const FullScreenAdController& other)
      : SingletonComponent<T>(other), _retryCounts(other._retryCounts) {}

  // The log lines of one ad kind's retries.
  struct RetryTexts {
    const char* counts;     // followed by the count
    const char* exhausted;  // when the allowance is used up
    const char* willStart;  // with the delay as {0}
  };

  // After a failed load: retry after the delay while the allowance lasts, else run `giveUp`.
  void RetryOrGiveUp(const RetryTexts& texts, const std::function<void()>& giveUp) {
    if (_retryCounts <= 0) {
      if (giveUp) giveUp();
      Log::Info("{}", texts.exhausted);
      return;
    }
    Log::Info("{}{}", texts.counts, _retryCounts);
    const int delay = AdRemoteSettings::RetryDelay();
    _retryPending = true;
    std::weak_ptr<bool> alive = _alive;
    const std::string willStart = texts.willStart;
    std::function<void()> retry = [this, alive, delay, willStart] {
      if (alive.expired()) return;
      _retryPending = false;
      Log::Info(fmt::runtime(willStart), delay);
      static_cast<T*>(this)->LoadAd();
      --_retryCounts;
    };
    this->StartRoutine(AdmobUtils::DelayToInvokeDo(retry, static_cast<float>(delay)));
  }

  // A load succeeded: the allowance is restored and the ad's events reach `closed` and
  // `failedToShow` on the main thread (the network may report them on its own). `onFailedNow`
  // runs at once, where the failure is reported.
  void HoldLoadedAd(FullScreenAd& ad, const char* revenueFormat, std::function<void()> closed,
                    std::function<void(const AdError&)> failedToShow,
                    std::function<void(const AdError&)> onFailedNow) {
    _retryCounts = AdRemoteSettings::RetryCount();
    std::weak_ptr<bool> alive = _alive;
    ad.OnAdClosed = [alive, closed] {
      MainThreadQueue::Post([alive, closed] {
        if (!alive.expired()) closed();
      });
    };
    ad.OnAdFailedToShow = [alive, failedToShow, onFailedNow](const AdError& error) {
      if (onFailedNow) onFailedNow(error);
      MainThreadQueue::Post([alive, failedToShow, error] {
        if (!alive.expired()) failedToShow(error);
      });
    };
    const std::string format = revenueFormat;
    ad.OnAdPaid = [&ad, alive, format](const AdValue& value) {
      if (!alive.expired()) AdmobUtils::HandlePaidEvent(format, value, ad.GetResponseInfo());
    };
  }

  // The network, or nullptr (logged) when none is installed.
  static AdNetwork* Network(const char* skipped) {
    AdNetwork* network = AdNetwork::Current();
    if (network == nullptr) Log::Warning("{}", skipped);
    return network;
  }

  // Forgets the held ad; late callbacks from it are dropped.
  void DestroyHeld(std::shared_ptr<FullScreenAd>& ad) {
    if (ad) ad->Destroy();
    ad.reset();
  }

  void Retire() { _alive.reset(); }

  int _retryCounts = 500;
  bool _retryPending = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
