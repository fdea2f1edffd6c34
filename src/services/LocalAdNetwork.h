// LocalAdNetwork: the ad network the game ships with. It serves house ads drawn in the game window
// (a full-screen card for interstitials and rewarded ads, a strip at the bottom for the banner),
// answers loads after a short latency and reports a paid event per impression. Its settings
// (ServiceSettings keys, all optional) make every path of the ad classes reachable:
//   "ads_fill_rate" 0..1 (1)             share of loads that get an ad
//   "ads_load_latency_seconds" 0..30 (0.4)
//   "ads_load_error_code" (3), "ads_load_error_message" ("No fill.")
//   "ads_show_fail_rate" 0..1 (0)        share of shows that fail
//   "ads_show_error_code" (1), "ads_show_error_message" ("Ad failed to show.")
//   "ads_start_fails" (false)            the network does not start
//   "ads_impression_value_micros" 0..1e9 (1500)
// A bad value is logged and the default kept. The view (AdPresenter) draws what is showing; the
// player's close or the end of a rewarded ad comes back through CloseShowingAd or
// WatchShowingAdToEnd (the headless "ad close" and "ad watch" commands call them too). Component
// on the persistent services node; main thread only.
#pragma once

#include "runtime/Component.h"
#include "services/AdNetwork.h"

#include <memory>
#include <string>

struct ServiceSettings;
class LocalFullScreenAd;
class LocalBannerView;

// Draws the house ads; implemented by the UI.
class AdPresenter {
 public:
  virtual ~AdPresenter() = default;
  virtual void PresentFullScreen(AdFormat format) = 0;
  virtual void DismissFullScreen() = 0;
  virtual void SetBannerVisible(bool visible, float heightPixels) = 0;
};

struct LocalAdSettings {
  double FillRate = 1;
  double LoadLatencySeconds = 0.4;
  int LoadErrorCode = 3;
  std::string LoadErrorMessage = "No fill.";
  double ShowFailRate = 0;
  int ShowErrorCode = 1;
  std::string ShowErrorMessage = "Ad failed to show.";
  bool StartFails = false;
  int64_t ImpressionValueMicros = 1500;

  // Reads the keys above from the settings' document; each bad value is logged and skipped.
  static LocalAdSettings From(const ServiceSettings& settings);
};

class LocalAdNetwork : public Component, public AdNetwork {
 public:
  LocalAdNetwork();
  explicit LocalAdNetwork(LocalAdSettings settings);
  ~LocalAdNetwork() override;

  void Initialize(InitCallback done) override;
  void LoadInterstitial(const std::string& adUnitId, LoadCallback done) override;
  void LoadRewarded(const std::string& adUnitId, LoadCallback done) override;
  std::unique_ptr<BannerView> CreateBanner(const std::string& adUnitId, BannerSize size) override;
  std::string TestAdUnitId(AdFormat format) const override;

  void SetPresenter(AdPresenter* presenter) { _presenter = presenter; }
  LocalAdSettings& Settings() { return _settings; }

  // The full-screen ad on screen, if any.
  bool IsShowingFullScreen() const;
  AdFormat ShowingFormat() const;
  // The player closed the showing ad (a rewarded ad closed early grants nothing). False when
  // nothing is showing.
  bool CloseShowingAd();
  // The showing ad ran to its end: a rewarded ad grants its reward, then closes.
  bool WatchShowingAdToEnd();
  // Whether a loaded banner is on screen.
  bool IsBannerVisible() const { return _bannerVisible; }
  int LoadCount() const { return _loadCount; }

  void OnDestroy() override;

 private:
  friend class LocalFullScreenAd;
  friend class LocalBannerView;

  void Load(AdFormat format, const std::string& adUnitId, LoadCallback done);
  bool Roll(double rate);
  AdValue ImpressionValue() const;
  AdResponseInfo ResponseInfo(AdFormat format, const std::string& adUnitId) const;
  void BeginShowing(const std::shared_ptr<LocalFullScreenAd>& ad);
  bool EndShowing(bool watchedToEnd);
  void UpdateBanner(LocalBannerView* banner);

  LocalAdSettings _settings;
  AdPresenter* _presenter = nullptr;
  std::shared_ptr<LocalFullScreenAd> _showing;
  LocalBannerView* _banner = nullptr;
  bool _bannerVisible = false;
  int _loadCount = 0;
  std::shared_ptr<bool> _alive;
};
