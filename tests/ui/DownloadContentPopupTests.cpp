// The download popup: the whole fetch closes it 2 seconds after the registry has loaded, not
// before; a failure stops the spin and offers Retry, which spins again with both buttons hidden.
// The update popup opens the store page address from its setting.
#include "content/RemoteAssetDownloader.h"
#include "content/RemoteAssetManager.h"
#include "runtime/Button.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "runtime/Text.h"
#include "runtime/UrlOpener.h"
#include "support/TestSupport.h"
#include "ui/popups/ApplicationVersionUpdatePopup.h"
#include "ui/popups/DownloadContentPopup.h"
#include "ui/screens/UIButton.h"

#include <gtest/gtest.h>

namespace {
// The built content pack in the build tree, served through a file address so that the successful
// fetch needs no network.
const std::string InstalledPack = std::string(TESSERA_TEST_BINARY_DIR) + "/src/content";

// Holds the registry, the downloader and the popup, with a fresh cache folder for each test so
// that a fetch never finds content from an earlier one. Tests begin with Open, which starts
// content delivery and then shows the popup.
class DownloadContentPopupTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    Node* services = Root().CreateChild("Services");
    _registry = services->AddComponent<RemoteAssetManager>();
    _downloader = services->AddComponent<RemoteAssetDownloader>();
    _popup = DownloadContentPopup::Create(UITheme::CreatePopupLayer(&Root()));
    // The popup starts switched off, so its work begins with Show, after the downloader has its
    // settings.
    _popup->GetNode().SetActive(false);
  }
  void Open(const std::string& baseUrl) {
    ContentSettings settings;
    settings.BaseUrl = baseUrl;
    settings.CacheFolder = _cache.Path();
    settings.TimeoutSeconds = 0.5;
    ASSERT_TRUE(_downloader->ContentDeliveryInitialize(settings));
    // Each close adds its cancelled flag, so the list tells both how often the popup closed and in
    // which way.
    _popup->Show(nullptr, [this](bool cancelled, const PopupData*) { _closed.push_back(cancelled); }, nullptr);
  }
  bool ButtonsVisible() const {
    // True only when both are shown; the tests that need them hidden therefore get false even if
    // one is still up.
    return _popup->_retryButton->GetNode().IsActiveSelf() && _popup->_cancelButton->GetNode().IsActiveSelf();
  }

  TempDir _cache;
  RemoteAssetManager* _registry = nullptr;
  RemoteAssetDownloader* _downloader = nullptr;
  DownloadContentPopup* _popup = nullptr;
  std::vector<bool> _closed;
};
}  // namespace

TEST_F(DownloadContentPopupTest, ASuccessfulFetchClosesTwoSecondsAfterTheRegistryHasLoaded) {
  LogCapture capture;
  Open(ContentSettings::FileUrl(InstalledPack));
  EXPECT_TRUE(_popup->IsSpinning());
  EXPECT_FALSE(ButtonsVisible());
  // Waits for the log line rather than a fixed number of frames, and gives up after 30 so that a
  // stuck fetch fails instead of hanging.
  for (int frame = 0; frame < 30 && !capture.Contains("RemoteAsset: Load DailyLevelGroup Completed"); ++frame) Step();
  ASSERT_TRUE(capture.Contains("RemoteAsset: Load DailyLevelGroup Completed"));
  EXPECT_FALSE(_popup->IsSpinning());
  EXPECT_EQ(_popup->_logoImage->GetNode().LocalEulerAngles().z, 0);
  EXPECT_EQ(_popup->_logoImage->PictureName(), _popup->_downloadingLogo);
  EXPECT_FALSE(_registry->BlockSOList().empty());
  // The two steps straddle the 2 s delay: 110 frames are 1.83 s, and 20 more make 2.17 s.
  Step(110, 1.0 / 60.0);  // about 1.8 s
  EXPECT_TRUE(_closed.empty());
  Step(20, 1.0 / 60.0);
  EXPECT_EQ(_closed, std::vector<bool>{false});
}

TEST_F(DownloadContentPopupTest, AFailureOffersRetryWhichStartsOverFromTheCheck) {
  // Nothing is expected to listen on this local port, so the check fails quickly and without a
  // network.
  Open("http://127.0.0.1:1");
  Step();
  EXPECT_FALSE(_popup->IsSpinning());
  EXPECT_TRUE(ButtonsVisible());
  EXPECT_EQ(_popup->_description->String(), UITheme::Localized("NETWORK_FAILURE_CONTENT"));
  EXPECT_EQ(_popup->_logoImage->PictureName(), _popup->_errorLogo);

  // The capture starts after the first failure, so the line found below can only come from the
  // retry.
  LogCapture capture;
  _popup->_retryButton->GetComponent<Button>()->Click();
  EXPECT_TRUE(capture.Contains("Downloader: Start check catalog."));
  // The check fails again at once against a closed port; the retry still began with the spin.
  EXPECT_TRUE(ButtonsVisible());
  _popup->_cancelButton->GetComponent<Button>()->Click();
  EXPECT_EQ(_closed, std::vector<bool>{true});
}

TEST_F(DownloadContentPopupTest, RetrySpinsTheLogoAndHidesBothButtonsBeforeTheNewCheck) {
  Open("http://127.0.0.1:1");
  Step();
  ASSERT_TRUE(ButtonsVisible());
  // Seen from inside the check: the state Retry left the popup in when the check began.
  bool spinningAtCheck = false;
  // Both flags start at the opposite of what is expected, so the test also fails if the probe
  // never runs.
  bool buttonsAtCheck = true;
  // The failed check brings the buttons back before Click returns, so the state in between can
  // only be seen from an event raised during the check.
  Subscription probe = EventBus::Subscribe<LoadRemoteEvent>([&](const LoadRemoteEvent& event) {
    if (event.EventType != LoadRemoteEventType::StartCheckingUpdate) return;
    spinningAtCheck = _popup->IsSpinning();
    buttonsAtCheck = ButtonsVisible();
  });
  _popup->_retryButton->GetComponent<Button>()->Click();
  EXPECT_TRUE(spinningAtCheck);
  EXPECT_FALSE(buttonsAtCheck);
}

TEST_F(DownloadContentPopupTest, TheUpdatePopupOpensTheStorePageAndCloses) {
  auto* update = ApplicationVersionUpdatePopup::Create(UITheme::CreatePopupLayer(&Root()), "https://store.example.org/tessera");
  std::string opened;
  // The backend records the address in place of opening a browser.
  UrlOpener::SetBackend([&opened](const std::string& url) {
    opened = url;
    return std::string();
  });
  update->Show(nullptr, [this](bool cancelled, const PopupData*) { _closed.push_back(cancelled); }, nullptr);
  update->_updateButton->GetComponent<Button>()->Click();
  EXPECT_EQ(opened, "https://store.example.org/tessera");
  EXPECT_EQ(_closed, std::vector<bool>{false});
  // The backend refers to the local string above, so it must be removed before the test returns.
  UrlOpener::Reset();
}
