// AdNetwork: the game's own interface to an ad network, shaped like the mobile ad SDKs the ad
// classes were written against: start once, load full-screen ads (interstitial, rewarded) that
// answer with an ad or an error, create banners. Ads report their events through the callbacks
// below; a network may call them on another thread, so callers move that work to the main thread.
// LocalAdNetwork is the implementation the game ships with (house ads, offline).
#pragma once

#include "services/AdTypes.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One loaded interstitial or rewarded ad; shown at most once.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;

  std::function<void()> OnAdClosed;
  std::function<void(const AdError&)> OnAdFailedToShow;
  std::function<void(const AdValue&)> OnAdPaid;

  virtual AdFormat Format() const = 0;
  // True while the ad is loaded and not yet shown or destroyed.
  virtual bool CanShowAd() const = 0;
  // Shows the ad. A rewarded ad calls `userEarnedReward` when it was watched to the end, before
  // OnAdClosed; an interstitial never calls it.
  virtual void Show(std::function<void(const AdReward&)> userEarnedReward) = 0;
  // Forgets the ad; no callback runs after this.
  virtual void Destroy() = 0;
  virtual AdResponseInfo GetResponseInfo() const = 0;
};

class BannerView {
 public:
  virtual ~BannerView() = default;

  std::function<void()> OnBannerAdLoaded;
  std::function<void(const AdError&)> OnBannerAdLoadFailed;
  std::function<void()> OnBannerAdFullScreenContentOpened;
  std::function<void()> OnBannerAdFullScreenContentClosed;
  std::function<void(const AdValue&)> OnAdPaid;

  virtual void LoadAd() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
  // Position of the top-left corner in density-independent units.
  virtual void SetPosition(int x, int y) = 0;
  virtual float GetHeightInPixels() const = 0;
  virtual AdResponseInfo GetResponseInfo() const = 0;
};

struct AdapterStatus {
  std::string Name;
  std::string State;  // "Ready" or "NotReady"
};

class AdNetwork {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error)>;
  // Null status: the start failed.
  using InitCallback = std::function<void(const std::vector<AdapterStatus>* status)>;

  virtual ~AdNetwork() = default;

  virtual void Initialize(InitCallback done) = 0;
  virtual void LoadInterstitial(const std::string& adUnitId, LoadCallback done) = 0;
  virtual void LoadRewarded(const std::string& adUnitId, LoadCallback done) = 0;
  // A banner anchored at the bottom of the screen, not yet loaded.
  virtual std::unique_ptr<BannerView> CreateBanner(const std::string& adUnitId, BannerSize size) = 0;
  // The test unit of a format, used when the build gives no unit id.
  virtual std::string TestAdUnitId(AdFormat format) const = 0;

  // The network the game's ad classes use (none until the app installs one).
  static AdNetwork* Current() { return _current; }
  static void SetCurrent(AdNetwork* network) { _current = network; }

 private:
  static inline AdNetwork* _current = nullptr;
};
