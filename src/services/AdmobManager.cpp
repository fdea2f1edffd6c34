/*
 * Starts the ad network when AdmobInitEvent arrives, then runs the banner itself and passes
 * interstitial and rewarded requests to their controllers. Two flags steer the banner:
 * _bannerEnable says whether the current screen allows it, _bannerState whether it is taken to be
 * showing. Loading and screen changes can come in either order, so each handler checks the flag
 * the other one sets. A new request replaces the banner and clears _bannerState.
 */
#include "services/AdmobManager.h"

#include "runtime/Check.h"
#include "runtime/Log.h"
#include "runtime/Screen.h"
#include "services/AdRemoteSettings.h"
#include "services/AdmobInitEvent.h"
#include "services/AdmobUtils.h"
#include "services/InterstitialAdController.h"
#include "services/RewardedAdController.h"
#include "services/ServiceSettings.h"

#include <algorithm>

namespace {
constexpr const char* AdMobAdapter = "com.google.ads.mediation.admob.AdMobAdapter";
}  // namespace

AdmobManager::AdmobManager() {
  const ServiceSettings& settings = ServiceSettings::Current();
  Admob_Banner_ANDROID_ID = settings.GetString("ads_banner_id");
  Admob_Reward_ANDROID_ID = settings.GetString("ads_rewarded_id");
  Admob_Interstitial_ANDROID_ID = settings.AdsAndroidInterstitialId;
  Admob_Banner_IOS_ID = settings.GetString("ads_ios_banner_id");
  Admob_Interstitial_IOS_ID = settings.AdsIosInterstitialId;
  Admob_Reward_IOS_ID = settings.GetString("ads_ios_rewarded_id");
}

// A copy takes only the unit ids, the hide list and the debug switches. The banner, the event
// subscription and the started flag are not carried over, so two managers never share a banner. A
// new setting must be added to this list, or copies lose it.
AdmobManager::AdmobManager(const AdmobManager& other)
    : SingletonComponent(other),
      Admob_Banner_ANDROID_ID(other.Admob_Banner_ANDROID_ID),
      Admob_Reward_ANDROID_ID(other.Admob_Reward_ANDROID_ID),
      Admob_Interstitial_ANDROID_ID(other.Admob_Interstitial_ANDROID_ID),
      Admob_Banner_IOS_ID(other.Admob_Banner_IOS_ID),
      Admob_Interstitial_IOS_ID(other.Admob_Interstitial_IOS_ID),
      Admob_Reward_IOS_ID(other.Admob_Reward_IOS_ID),
      _bannerHideScreens(other._bannerHideScreens),
      debugImpressionRevenue(other.debugImpressionRevenue),
      _debugAdaptiveBanner(other._debugAdaptiveBanner) {}

AdmobManager::~AdmobManager() = default;

// The handler holds a plain pointer to this manager, so the subscription lasts only while the
// component is enabled; OnDisable ends it.
void AdmobManager::OnEnable() {
  _initSubscription = EventBus::Subscribe<AdmobInitEvent>([this](const AdmobInitEvent&) { Initialize(); });
}

void AdmobManager::OnDisable() { _initSubscription.Unsubscribe(); }

std::string AdmobManager::RewardUnitId() {
  AdmobManager* manager = Instance();
  return manager ? manager->Admob_Reward_ANDROID_ID : std::string();
}

void AdmobManager::Initialize() {
  Log::Info("Admob Manager: Start initializing...");
  AdNetwork* network = AdNetwork::Current();
  CHECK_OR_RETURN_VOID(network != nullptr, "Google Mobile Ads initialization failed.");
  // The house ads need no partner consent flags, no background pause and no test devices; the
  // network starts at once.
  AdmobUtils::debugImpressionRevenue = debugImpressionRevenue;
  // The network may answer after this manager is gone. The weak pointer has expired by then, and
  // the callback checks it before touching any member.
  std::weak_ptr<bool> alive = _alive;
  network->Initialize([this, alive](const std::vector<AdapterStatus>* status) {
    if (alive.expired()) return;
    CHECK_OR_RETURN_VOID(status != nullptr, "Google Mobile Ads initialization failed.");
    for (const AdapterStatus& adapter : *status) Log::Info("Adapter {0} is {1}", adapter.Name, adapter.State);
    Log::Info("Google Mobile Ads initialization complete.");
    _initialized = true;
    // With load on need switched on, the first interstitial is left until something asks for it.
    if (!AdRemoteSettings::InterstitialLoadOnNeed()) {
      Log::Info("Load Interstitial Ad on start up.");
      LoadInterstitialAd();
    }
    if (auto* rewarded = RewardedAdController::Instance()) rewarded->LoadAd();
    // A return from the background may already have requested a banner while the network was
    // starting; that one is kept.
    if (_bannerView == nullptr) RequestBanner();
    Log::Info("Admob Manager: End initializing...");
  });
}

bool AdmobManager::UsingAdaptiveBanner() const {
  return AdRemoteSettings::UsingAdaptiveBanner() || _debugAdaptiveBanner;
}

// With whole-number sizes the division drops the remainder, so tall means at least twice as high
// as wide: 1280 x 720 gives 1 and is not, 1600 x 720 gives 2 and is. The lower bound of 1 avoids
// dividing by a zero width.
bool AdmobManager::IsTallScreen() const { return Screen::Height() / std::max(1, Screen::Width()) > 1; }

void AdmobManager::RequestBanner() {
  AdNetwork* network = AdNetwork::Current();
  if (network == nullptr) return;
  // The old banner is told to shut down before its object is released, so it does not linger
  // beside the new one.
  if (_bannerView) _bannerView->Destroy();
  _bannerView.reset();
  BannerSize size = BannerSize::Standard();
  // The adaptive size is given in density-independent units: 1080 pixels at a scale of 3 make a
  // banner 360 wide.
  if (IsTallScreen() && UsingAdaptiveBanner())
    size = BannerSize::AnchoredAdaptive(static_cast<int>(Screen::Width() / AdmobUtils::DeviceScale()));
  std::string unitId = Admob_Banner_ANDROID_ID.empty() ? network->TestAdUnitId(AdFormat::Banner) : Admob_Banner_ANDROID_ID;
  _bannerView = network->CreateBanner(unitId, size);
  _bannerState = false;
  BannerView* banner = _bannerView.get();
  // Handlers are attached before LoadAd, since the network could answer during that call. The paid
  // handler keeps a plain pointer to the banner that stores it, so it must not be moved to another
  // object.
  banner->OnBannerAdLoaded = [this] { HandleBannerAdLoaded(); };
  banner->OnBannerAdLoadFailed = [](const AdError&) { Log::Info("HandleBannerAdFailedToLoad event received"); };
  banner->OnBannerAdFullScreenContentOpened = [] { Log::Info("HandleBannerAdOpened event received"); };
  banner->OnBannerAdFullScreenContentClosed = [] { Log::Info("HandleBannerAdClosed event received"); };
  banner->OnAdPaid = [banner](const AdValue& value) {
    AdmobUtils::HandlePaidEvent("Banner", value, banner->GetResponseInfo());
  };
  banner->LoadAd();
}

// Works out how far the screen exceeds 16:9 and lifts the banner by a sixth of that. For 1080 x
// 2400 at scale 3 the excess is 480 pixels or 160 units, and the lift 26. A standard banner is
// centred as a 320 x 50 box at x = 20, y = 800 - 50 - 26 = 724. Only an adaptive banner from the
// AdMob adapter starts at x = 0 and uses its real height.
AdmobManager::Point AdmobManager::TallScreenBannerPosition(int width, int height, float scale, bool admobAdapter,
                                                          bool adaptive, float bannerHeightPixels) {
  int extra = static_cast<int>((height - 1.7777778f * width) / scale);
  if (!admobAdapter || !adaptive) {
    return {static_cast<int>((width / scale - 320) * 0.5f), static_cast<int>(height / scale - 50 - extra / 6)};
  }
  return {0, static_cast<int>(height / scale - bannerHeightPixels / scale - extra / 6)};
}

void AdmobManager::HandleBannerAdLoaded() {
  Log::Info("HandleBannerAdLoaded event received");
  if (!_bannerView) return;
  // Placed here and not on request, because the serving adapter and the real height are asked of
  // the loaded banner.
  if (IsTallScreen()) {
    bool admob = _bannerView->GetResponseInfo().AdapterClassName == AdMobAdapter;
    Point at = TallScreenBannerPosition(Screen::Width(), Screen::Height(), AdmobUtils::DeviceScale(), admob, UsingAdaptiveBanner(),
                                        _bannerView->GetHeightInPixels());
    _bannerView->SetPosition(at.X, at.Y);
  }
  // The screen may have changed during loading. A banner that is not allowed now is hidden and
  // marked so, which lets OnScreenChanged show it later.
  if (!_bannerEnable) {
    _bannerView->Hide();
    _bannerState = false;
  } else {
    _bannerState = true;
  }
}

// Only the screen being entered matters. Where the banner is not allowed but still loading, there
// is nothing to hide yet; the cleared _bannerEnable makes HandleBannerAdLoaded hide it on arrival.
void AdmobManager::OnScreenChanged(const std::string& /*current*/, const std::string& next) {
  bool hide = std::find(_bannerHideScreens.begin(), _bannerHideScreens.end(), next) != _bannerHideScreens.end();
  if (hide) {
    _bannerEnable = false;
    if (_bannerState) HideLoadedBanner();
  } else {
    _bannerEnable = true;
    if (_bannerView && !_bannerState) ShowLoadedBanner();
  }
}

void AdmobManager::ShowLoadedBanner() {
  if (!_bannerView) return;
  _bannerView->Show();
  _bannerState = true;
}

void AdmobManager::HideLoadedBanner() {
  if (!_bannerView) return;
  _bannerView->Hide();
  _bannerState = false;
}

// Coming back to the foreground replaces the banner with a freshly requested one; going to the
// background changes nothing.
void AdmobManager::OnApplicationPause(bool paused) {
  if (!paused) RequestBanner();
}

// Without a controller the follow-up action runs at once, so the caller's flow goes on as if the
// ad were over.
void AdmobManager::ShowInterstitial(Action afterAdAction) {
  if (auto* interstitial = InterstitialAdController::Instance()) {
    interstitial->ShowAd(std::move(afterAdAction));
  } else if (afterAdAction) {
    afterAdAction();
  }
}

// Without a controller only the close action runs. The reward action is left out, since no ad was
// watched.
void AdmobManager::ShowRewardBasedVideo(Action adRewardAction, Action adCloseAction) {
  if (auto* rewarded = RewardedAdController::Instance()) {
    rewarded->ShowAd(std::move(adRewardAction), std::move(adCloseAction));
  } else if (adCloseAction) {
    adCloseAction();
  }
}

bool AdmobManager::CheckRewardBasedVideo() const {
  auto* rewarded = RewardedAdController::Instance();
  return rewarded != nullptr && rewarded->IsAdReady();
}

bool AdmobManager::IsInterstitialAdLoaded() const {
  auto* interstitial = InterstitialAdController::Instance();
  return interstitial != nullptr && interstitial->IsAdReady();
}

void AdmobManager::LoadInterstitialAd() {
  if (auto* interstitial = InterstitialAdController::Instance()) interstitial->LoadAd();
}
