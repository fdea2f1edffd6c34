// The menu, the consent screen, the settings popup and the rate popup as a player sees them, on a
// phone (720 x 1280) and a tablet (1536 x 2048), in English, Russian and Vietnamese. Set
// TESSERA_SCREENSHOT_DIR to keep the pictures.
#include "app/ScreenshotPictures.h"
#include "content/LocalizationManager.h"
#include "runtime/Canvas.h"
#include "runtime/Picture.h"
#include "runtime/PictureLibrary.h"
#include "runtime/Screen.h"
#include "runtime/TweenManager.h"
#include "runtime/platform/SdlPictures.h"
#include "runtime/platform/SdlScreenshot.h"
#include "services/AdmobUmpManager.h"
#include "support/FakePlatformServices.h"
#include "support/TestSupport.h"
#include "ui/animations/TweenAnimationManager.h"
#include "ui/popups/PopupManager.h"
#include "ui/popups/RatePopup.h"
#include "ui/popups/SettingPopup.h"
#include "ui/screens/ConsentScreen.h"
#include "ui/screens/MenuScreen.h"
#include "ui/screens/ScreenManager.h"
#include "ui/theme/UITheme.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
// Builds the menu, the consent screen and two popups in a bare node tree, then photographs them
// for each pairing of screen size and language. Build does the work that depends on size and
// locale, so it is called from the test body after SetUp and needs the `_app` and root node that
// SetUp provides. The pointers it fills belong to the current round and are replaced by the next
// Build, while the consent fake and the picture folder last for the whole test.
class AppScreensScreenshotTest : public RuntimeTest {
 protected:
  void TearDown() override {
    RuntimeTest::TearDown();
    // The service points at the `_consent` member, so it is cleared before the fixture and that
    // member are destroyed.
    ConsentService::SetCurrent(nullptr);
    Screen::Reset();
  }

  void Build(int width, int height, const std::string& locale) {
    Screen::SetSize(width, height);
    TweenManager::Install(*_app);
    LocalizationManager::LoadStringTables(std::filesystem::path(TESSERA_SOURCE_DIR) / "content" / "strings");
    LocalizationManager::SelectLocale(locale);
    PictureLibrary::AddGenerated();
    ConsentService::SetCurrent(&_consent);
    Root().CreateChild("Camera");
    Root().CreateChild("Services")->AddComponent<AdmobUmpManager>();
    Node* canvas = Root().CreateChild("Canvas");
    canvas->AddComponent<Canvas>();
    _screens = Root().CreateChild("Screens")->AddComponent<ScreenManager>();
    _screens->screens = {MenuScreen::Create(canvas), ConsentScreen::Create(canvas)};
    TweenAnimationManager::Create(&Root());
    Node* layer = UITheme::CreatePopupLayer(&Root());
    _setting = SettingPopup::Create(layer);
    _setting->applicationVersion = "1.0.0";
    // A fixed version text keeps the pictures the same when the shipped content version changes.
    _setting->contentVersion = [] { return std::string("2025.03"); };
    _popups = Root().CreateChild("Popups")->AddComponent<PopupManager>();
    _popups->popupInfos = {{PopupName::SETTING, _setting}, {PopupName::RATE, RatePopup::Create(layer)}};
    Step();
  }

  Picture Shoot(const std::string& name) { return ShootScreen(_dir, name); }

  // How near a pixel is to a colour of the theme (sum of channel differences).
  static int Distance(const Picture& shot, float fx, float fy, Color color) {
    // The position is given as shares of the picture, so one check fits both sizes: 0.5 across is
    // column 360 of 720 and 768 of 1536. Shares must stay below 1, since 1 would give an index one
    // past the last pixel.
    Rgba8 pixel = shot.At(static_cast<int>(shot.Width() * fx), static_cast<int>(shot.Height() * fy));
    Rgba8 expected = Rgba8::From(color);
    // The sum runs from 0 for an exact match to 765, and alpha is not compared.
    return std::abs(pixel.r - expected.r) + std::abs(pixel.g - expected.g) + std::abs(pixel.b - expected.b);
  }

  FakeConsentService _consent{ConsentStatus::Required};
  ScreenManager* _screens = nullptr;
  SettingPopup* _setting = nullptr;
  PopupManager* _popups = nullptr;
  TempDir _dir;
};

TEST_F(AppScreensScreenshotTest, MenuConsentSettingsAndRateOnPhoneAndTablet) {
  struct Size {
    int width, height;
  };
  for (Size size : {Size{720, 1280}, Size{1536, 2048}}) {
    for (const char* locale : {"en", "ru", "vi-VN"}) {
      std::string tag = std::to_string(size.width) + "x" + std::to_string(size.height) + "-" + locale;
      SCOPED_TRACE(tag);
      // The framework has already run SetUp before the body, so each round closes the previous
      // setup first, and the last one is left to the framework's own TearDown.
      TearDown();
      SetUp();
      Build(size.width, size.height, locale);

      _screens->Show("consent", false, true);
      Step(5);
      Picture consent = Shoot("consent-" + tag + ".png");
      // The card sits in the middle of the dark page.
      EXPECT_LT(Distance(consent, 0.5f, 0.5f, UITheme::Card), 40);
      EXPECT_LT(Distance(consent, 0.5f, 0.02f, UITheme::Background), 40);

      _screens->Show("menu", false, true);
      Step(5);
      Shoot("menu-" + tag + ".png");

      PopupData menuButtons = {SettingPopup::ButtonType::RATE, SettingPopup::ButtonType::HOME,
                               SettingPopup::ButtonType::LEADERBOARD};
      // The data is passed by address, so `menuButtons` stays in scope until the popup has been
      // hidden and stepped.
      _popups->Show(PopupName::SETTING, &menuButtons);
      Step(40);
      Picture settings = Shoot("settings-" + tag + ".png");
      // The card's blank margin beside the buttons, 265 canvas units left of the middle.
      const float scale = std::min(size.width / 720.0f, size.height / 1280.0f);
      // On the phone the scale is 1, which gives column 360 - 265 = 95; on the tablet it is
      // min(2.13, 1.6) = 1.6, which gives 768 - 424 = 344.
      EXPECT_LT(Distance(settings, 0.5f - 265 * scale / static_cast<float>(size.width), 0.5f, UITheme::Card), 40);
      _setting->Hide(false);
      Step(40);

      _popups->Show(PopupName::RATE);
      Step(90);
      Shoot("rate-" + tag + ".png");
    }
  }
}
}  // namespace
