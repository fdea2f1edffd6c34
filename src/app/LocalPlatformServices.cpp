/*
 * Install wires the services node from the bottom up: the ad network, consent and games services
 * become current first, then the managers and controllers above them are added, and this component
 * goes on last. After that, Update compares the current ScreenManager with the one it last hooked
 * and attaches the banner's listener when they differ. OnDestroy detaches that listener and clears
 * the current services.
 */
#include "app/LocalPlatformServices.h"

#include "classic/ClassicDataManager.h"
#include "runtime/Node.h"
#include "runtime/StateDump.h"
#include "services/AdmobManager.h"
#include "services/AdmobUmpManager.h"
#include "services/GooglePlayManager.h"
#include "services/InterstitialAdController.h"
#include "services/LocalAdNetwork.h"
#include "services/LocalConsentService.h"
#include "services/LocalGamesService.h"
#include "services/RewardedAdController.h"
#include "services/ServiceSettings.h"
#include "ui/ads/HouseAdView.h"
#include "ui/ads/ServiceFormsView.h"
#include "ui/popups/PopupManager.h"
#include "ui/screens/ScreenManager.h"
#include "ui/theme/UITheme.h"

void LocalPlatformServices::Install(Node* services) {
  const ServiceSettings& settings = ServiceSettings::Current();
  // The view is built with the network and the network then takes the view as its presenter, so
  // the network must exist first; it becomes current once the two are joined.
  auto* network = services->AddComponent<LocalAdNetwork>(LocalAdSettings::From(settings));
  network->SetPresenter(services->AddComponent<HouseAdView>(network));
  AdNetwork::SetCurrent(network);

  // One forms view presents for both the consent and the games service.
  auto* forms = services->AddComponent<ServiceFormsView>();
  auto* consent = services->AddComponent<LocalConsentService>(settings);
  consent->SetPresenter(forms);
  ConsentService::SetCurrent(consent);
  auto* games = services->AddComponent<LocalGamesService>(settings);
  games->SetPresenter(forms);
  GamesService::SetCurrent(games);

  services->AddComponent<AdmobManager>();
  services->AddComponent<InterstitialAdController>();
  services->AddComponent<RewardedAdController>();
  services->AddComponent<AdmobUmpManager>();
  auto* play = services->AddComponent<GooglePlayManager>();
  // Without statistics the best score counts as 0.
  play->bestEverScore = []() -> long long {
    auto statistics = ClassicDataManager::GetStatistics();
    return statistics ? statistics->GetRecord(ScoreRecordType::BEST_EVER) : 0;
  };
  play->openTextBox = [](const std::string& titleKey, const std::string& contentKey) {
    if (PopupManager* popups = PopupManager::Instance()) {
      PopupData data{UITheme::Localized(titleKey), UITheme::Localized(contentKey)};
      popups->Show(PopupName::COMMON_TEXT_BOX, &data);
    }
  };
  services->AddComponent<LocalPlatformServices>();
  StateDump::AddSection("ads", [] {
    // The services are looked up again on each call, so a missing manager reads as false, missing
    // consent as Unknown, and "showing" stays null unless a full-screen ad is up.
    auto* network = dynamic_cast<LocalAdNetwork*>(AdNetwork::Current());
    AdmobManager* ads = AdmobManager::Instance();
    nlohmann::json state = {
        {"started", ads != nullptr && ads->IsInitialized()},
        {"interstitialReady", ads != nullptr && ads->IsInterstitialAdLoaded()},
        {"rewardedReady", ads != nullptr && ads->CheckRewardBasedVideo()},
        {"bannerShown", network != nullptr && network->IsBannerVisible()},
        {"consent", ConsentStatusName(ConsentService::Current() ? ConsentService::Current()->Status()
                                                                 : ConsentStatus::Unknown)},
        {"showing", nullptr}};
    if (network != nullptr && network->IsShowingFullScreen()) state["showing"] = AdFormatName(network->ShowingFormat());
    return state;
  });
}

void LocalPlatformServices::Update() {
  // Each scene brings its own screen service; the banner follows whichever is current.
  ScreenManager* screens = ScreenManager::Instance();
  // A scene without a screen service stores null here, so the next one that appears differs and is
  // hooked.
  if (screens == _linkedScreens) return;
  _linkedScreens = screens;
  if (screens == nullptr) return;
  _switchListener = screens->OnSwitchingScreens.Add([](const std::string& current, const std::string& next) {
    if (AdmobManager* ads = AdmobManager::Instance()) ads->OnScreenChanged(current, next);
  });
}

void LocalPlatformServices::OnDestroy() {
  // The stored pointer is only compared until it proves to be the current manager; one from an
  // earlier scene may be gone and must not be dereferenced.
  if (_linkedScreens != nullptr && _linkedScreens == ScreenManager::Instance())
    _linkedScreens->OnSwitchingScreens.Remove(_switchListener);
  _linkedScreens = nullptr;
  if (AdNetwork::Current() != nullptr && ConsentService::Current() != nullptr) {
    AdNetwork::SetCurrent(nullptr);
    ConsentService::SetCurrent(nullptr);
    GamesService::SetCurrent(nullptr);
  }
}
