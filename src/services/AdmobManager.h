// AdmobManager: the façade the game calls for ads. It starts the ad network once ad consent
// allows requests (AdmobInitEvent), then loads an interstitial (unless they load on need) and a
// rewarded ad, and requests the banner; owns the banner, hides it on the screens listed in
// _bannerHideScreens and shows it again elsewhere, and requests a fresh banner whenever the
// application returns from the background. Unit ids are deployment settings ("ads_banner_id",
// "ads_rewarded_id"; empty uses the network's test units). The screen service's switching
// notification reaches OnScreenChanged (the app wires it). Scene singleton; main thread.
#pragma once

#include "common/SingletonComponent.h"
#include "runtime/EventBus.h"
#include "services/AdNetwork.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class AdmobManager : public SingletonComponent<AdmobManager> {
 public:
  using Action = std::function<void()>;

  AdmobManager();
  AdmobManager(const AdmobManager& other);
  ~AdmobManager() override;

  std::string Admob_Banner_ANDROID_ID;
  std::string Admob_Reward_ANDROID_ID;
  std::string Admob_Interstitial_ANDROID_ID;
  std::string Admob_Banner_IOS_ID;
  std::string Admob_Interstitial_IOS_ID;
  std::string Admob_Reward_IOS_ID;
  std::vector<std::string> _bannerHideScreens{"DailyChallengeCalendar", "consent"};
  bool debugImpressionRevenue = false;
  bool _debugAdaptiveBanner = false;

  void Initialize();
  void ShowInterstitial(Action afterAdAction);
  void ShowRewardBasedVideo(Action adRewardAction, Action adCloseAction);
  bool CheckRewardBasedVideo() const;
  bool IsInterstitialAdLoaded() const;
  void LoadInterstitialAd();
  void ShowLoadedBanner();
  void HideLoadedBanner();
  void RequestBanner();
  void OnScreenChanged(const std::string& current, const std::string& next);

  bool IsInitialized() const { return _initialized; }
  bool IsBannerEnabled() const { return _bannerEnable; }
  bool IsBannerShown() const { return _bannerState; }
  bool HasBanner() const { return _bannerView != nullptr; }

  // The rewarded unit id of the running manager ("" uses the test unit).
  static std::string RewardUnitId();
  // The banner's position on tall screens, in density-independent units, for a window of
  // width x height pixels at `scale` pixels per unit.
  struct Point {
    int X;
    int Y;
  };
  static Point TallScreenBannerPosition(int width, int height, float scale, bool admobAdapter, bool adaptive,
                                        float bannerHeightPixels);

  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;

 private:
  void HandleBannerAdLoaded();
  bool IsTallScreen() const;
  bool UsingAdaptiveBanner() const;

  std::unique_ptr<BannerView> _bannerView;
  bool _bannerEnable = true;
  bool _bannerState = false;
  bool _initialized = false;
  Subscription _initSubscription;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
