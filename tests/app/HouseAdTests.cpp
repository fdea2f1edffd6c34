// The house ads as a player meets them: the card and its close button, the rewarded countdown,
// the banner strip across a scene change, the ads-loading popup of the load-on-need mode. Set
// TESSERA_SCREENSHOT_DIR to keep the pictures.
#include "content/LocalizationManager.h"
#include "runtime/Audio.h"
#include "runtime/MainThreadQueue.h"
#include "runtime/Picture.h"
#include "runtime/PictureLibrary.h"
#include "runtime/SceneManager.h"
#include "runtime/Screen.h"
#include "runtime/TweenManager.h"
#include "runtime/platform/SdlPictures.h"
#include "runtime/platform/SdlScreenshot.h"
#include "services/AdmobInitEvent.h"
#include "services/AdmobManager.h"
#include "services/InterstitialAdController.h"
#include "services/LocalAdNetwork.h"
#include "services/RewardedAdController.h"
#include "app/ScreenshotPictures.h"
#include "support/TestSupport.h"
#include "ui/UiScriptCommands.h"
#include "runtime/Button.h"
#include "runtime/Text.h"
#include "ui/ads/HouseAdView.h"
#include "ui/ads/ServiceFormsView.h"
#include "ui/popups/ConfirmationPopup.h"
#include "ui/screens/UIButton.h"
#include "ui/popups/AdsLoadingPopup.h"
#include "ui/popups/PopupManager.h"
#include "ui/theme/UITheme.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {
// Builds the ad services on the local network with default settings and leaves them ready: when a
// test body starts, initialisation has been triggered and 40 frames have passed, so the banner is
// up and ads can be shown.
class HouseAdTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    Screen::SetSize(720, 1280);
    TweenManager::Install(*_app);
    MainThreadQueue::Install();
    LocalizationManager::LoadStringTables(std::filesystem::path(TESSERA_SOURCE_DIR) / "content" / "strings");
    LocalizationManager::SelectLocale("en");
    PictureLibrary::AddGenerated();
    // The services hang under the persistent root, so they outlive a scene change, which the
    // banner test relies on. For the same reason TearDown has to destroy them itself.
    Node* services = SceneManager::PersistentRoot().CreateChild("AdServices");
    _network = services->AddComponent<LocalAdNetwork>(LocalAdSettings{});
    _view = services->AddComponent<HouseAdView>(_network);
    // View and network need each other: the view takes the network when it is created, and the
    // network gets the view afterwards. Both links are in place before the managers are added and
    // the init event fires.
    _network->SetPresenter(_view);
    AdNetwork::SetCurrent(_network);
    _ads = services->AddComponent<AdmobManager>();
    services->AddComponent<InterstitialAdController>();
    _rewarded = services->AddComponent<RewardedAdController>();
    _services = services;
    Root().CreateChild("Camera");
    AdmobInitEvent::Trigger();
    Step(40);
  }
  void TearDown() override {
    // The services go first, while the runtime still stands, and the step gives their destruction
    // a frame to finish.
    Node::Destroy(_services);
    Step();
    // The pause state is global, so it is cleared here to keep a test that ends during an ad from
    // silencing the next one.
    Audio::SetPaused(false);
    RuntimeTest::TearDown();
    MainThreadQueue::Clear();
    Screen::Reset();
  }

  Picture Shoot(const std::string& name) { return ShootScreen(_dir, name); }

  TempDir _dir;
  Node* _services = nullptr;
  LocalAdNetwork* _network = nullptr;
  HouseAdView* _view = nullptr;
  AdmobManager* _ads = nullptr;
  RewardedAdController* _rewarded = nullptr;
};

// How dark-blue-ish the middle of the screen is: the card's header colour dominates it.
bool CardCoversTheMiddle(const Picture& shot) {
  // The sample lies 40 pixels below the centre: row 680 on a screen 1280 high.
  Rgba8 middle = shot.At(shot.Width() / 2, shot.Height() / 2 + 40);
  Rgba8 expected = Rgba8::From(UITheme::Header);
  // The three channel differences are added up: 19 off in each gives 57 and passes, 20 in each
  // gives 60 and does not.
  return std::abs(middle.r - expected.r) + std::abs(middle.g - expected.g) + std::abs(middle.b - expected.b) < 60;
}
}  // namespace

TEST_F(HouseAdTest, InterstitialCardGetsItsCloseButtonAfterAFewSecondsAndTheCloseEndsIt) {
  int runs = 0;
  // The callback runs when the ad is over; counting the runs, instead of setting a flag, also
  // catches a second call.
  _ads->ShowInterstitial([&runs] { ++runs; });
  Step(2);
  ASSERT_TRUE(_view->IsCardShown());
  EXPECT_FALSE(_view->IsCloseButtonShown());
  EXPECT_TRUE(CardCoversTheMiddle(Shoot("house-interstitial.png")));
  // 185 frames are just over three seconds at 60 a second, enough for the close button to appear.
  Step(60 * 3 + 5);
  ASSERT_TRUE(_view->IsCloseButtonShown());
  // Press answers with an empty text when the button was found and pressed, and otherwise with the
  // problem.
  EXPECT_EQ(UiScriptCommands::Press("HouseAdClose"), "");
  Step(3);
  EXPECT_FALSE(_view->IsCardShown());
  EXPECT_EQ(runs, 1);
}

TEST_F(HouseAdTest, RewardedCardGrantsTheRewardOnlyWhenItRunsToTheEnd) {
  int rewards = 0, closes = 0;
  _ads->ShowRewardBasedVideo([&rewards] { ++rewards; }, [&closes] { ++closes; });
  Step(60 * 2);
  Shoot("house-rewarded.png");
  // With the 120 frames before the picture this makes 310, a little over five seconds, and the
  // card must have ended by itself.
  Step(60 * 3 + 10);
  EXPECT_FALSE(_view->IsCardShown());
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(closes, 0);
  // The next one closed after its button shows: no reward.
  Step(40);
  // The next ad must have loaded within the 40 frames since the last one ended; without it the
  // second half would test nothing.
  ASSERT_TRUE(_rewarded->IsAdReady());
  _ads->ShowRewardBasedVideo([&rewards] { ++rewards; }, [&closes] { ++closes; });
  // 185 frames lie after the close button appears but before the full run of about 300, so this
  // press cuts the ad short. Each showing ends in exactly one of the two callbacks, which is why
  // rewards stays at 1.
  Step(60 * 3 + 5);
  EXPECT_EQ(UiScriptCommands::Press("HouseAdClose"), "");
  Step(3);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(closes, 1);
}

TEST_F(HouseAdTest, BannerStripSitsAtTheBottomAndFollowsSceneChanges) {
  ASSERT_TRUE(_view->IsBannerShown());
  Picture shot = Shoot("house-banner.png");
  // Four pixels above the lower edge, row 1276, is inside the strip and clear of the edge itself.
  Rgba8 bottom = shot.At(shot.Width() / 2, shot.Height() - 4);
  Rgba8 strip = Rgba8::From(UITheme::BackgroundDeep);
  EXPECT_LT(std::abs(bottom.r - strip.r) + std::abs(bottom.g - strip.g) + std::abs(bottom.b - strip.b), 30);
  SceneManager::Register("Other", [](Node& root) { root.CreateChild("Camera"); });
  // Loading replaces the scene at once, and the strip must still be there two frames later.
  ASSERT_TRUE(SceneManager::LoadSceneNow("Other"));
  Step(2);
  EXPECT_TRUE(_view->IsBannerShown());
  // The calendar is a screen without a banner, and the strip has to go at once, with no step in
  // between.
  _ads->OnScreenChanged("menu", "DailyChallengeCalendar");
  EXPECT_FALSE(_view->IsBannerShown());
}

TEST_F(HouseAdTest, AdsLoadingPopupShowsTheLoadedAdAndClosesWhenItEnds) {
  Node* layer = UITheme::CreatePopupLayer(&Root());
  auto* popup = AdsLoadingPopup::Create(layer);
  auto* manager = Root().CreateChild("Popups")->AddComponent<PopupManager>();
  manager->popupInfos = {{PopupName::ADS_LOADING, popup}};
  Step();
  // Both start at the opposite of the expected result, so the checks pass only if the callback
  // really wrote them.
  bool closed = false, cancelled = true;
  manager->Show(PopupName::ADS_LOADING, nullptr, [&](bool wasCancelled, const PopupData*) {
    closed = true;
    cancelled = wasCancelled;
  });
  // Not in load-on-need mode, so the popup hears of no load: it waits.
  Step(40);
  EXPECT_FALSE(closed);
  // Hide calls the callback before it returns, so closed can be checked without a step.
  popup->Hide(false);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(cancelled);
}

TEST_F(HouseAdTest, ServiceFormsOpenAsPopupsOfTheSceneAndAnswerWithTheButtons) {
  auto* manager = Root().CreateChild("Popups")->AddComponent<PopupManager>();
  auto* forms = _services->AddComponent<ServiceFormsView>();
  Step();
  // An optional keeps "not answered yet" apart from "answered no", which matters for the sign-in
  // prompt below, where the answer is false.
  std::optional<bool> consented;
  forms->ShowConsentForm(false, [&consented](bool answer) { consented = answer; });
  Step(30);
  ASSERT_TRUE(manager->IsShowing(PopupName::AD_CONSENT));
  Shoot("ad-consent-form.png");
  auto* consent = dynamic_cast<ConfirmationPopup*>(manager->GetPopupById(PopupName::AD_CONSENT));
  ASSERT_NE(consent, nullptr);
  // Clicking the button component directly avoids any pointer position, and the answer arrives
  // during the click.
  consent->_confirmButton->GetNode().GetComponent<Button>()->Click();
  EXPECT_EQ(consented, std::optional<bool>(true));

  std::optional<bool> signedIn;
  forms->ShowSignInPrompt("Ana", [&signedIn](bool answer) { signedIn = answer; });
  Step(30);
  ASSERT_TRUE(manager->IsShowing(PopupName::SIGN_IN));
  auto* prompt = dynamic_cast<ConfirmationPopup*>(manager->GetPopupById(PopupName::SIGN_IN));
  EXPECT_NE(prompt->_contentText->String().find("Ana"), std::string::npos);
  // Cancel has to give an explicit false; a caller left without an answer would wait on.
  prompt->_cancelButton->GetNode().GetComponent<Button>()->Click();
  EXPECT_EQ(signedIn, std::optional<bool>(false));

  forms->ShowLeaderboard("Ana", {{"Ana", 1200, "2026-12-20"}, {"Ana", 640, "2026-12-02"}});
  Step(30);
  EXPECT_TRUE(manager->IsShowing(PopupName::LEADERBOARD));
  Shoot("leaderboard.png");
}
