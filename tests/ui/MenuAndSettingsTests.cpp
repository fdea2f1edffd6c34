// The menu, the settings popup and the rate popup in a small scene of their own: which buttons
// each opener gets, the privacy-options swap for players under the consent requirement, the sound
// toggles, replay through GameEvent, the rate answer and its "Likes" animation.
#include "content/LocalizationManager.h"
#include "runtime/Button.h"
#include "runtime/Canvas.h"
#include "runtime/EventBus.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "runtime/PictureLibrary.h"
#include "runtime/PreferenceStore.h"
#include "runtime/RectTransform.h"
#include "runtime/SaveFile.h"
#include "runtime/Text.h"
#include "runtime/TweenManager.h"
#include "runtime/UrlOpener.h"
#include "services/AdmobUmpManager.h"
#include "services/GooglePlayManager.h"
#include "services/ServiceSettings.h"
#include "services/SystemManager.h"
#include "support/FakePlatformServices.h"
#include "support/TestSupport.h"
#include "ui/animations/TweenAnimationManager.h"
#include "ui/popups/GameEvent.h"
#include "ui/popups/PopupManager.h"
#include "ui/popups/RatePopup.h"
#include "runtime/RectTransform.h"
#include "ui/popups/SettingPopup.h"
#include "ui/screens/MenuScreen.h"
#include "ui/screens/ScreenManager.h"
#include "ui/screens/UIButton.h"
#include "ui/screens/UIScreen.h"
#include "ui/sounds/GameSetting.h"
#include "ui/theme/UITheme.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {
using ButtonType = SettingPopup::ButtonType;
// Shown() walks this array, so every expected list must follow its order, whatever order the
// opener used. A button type left out here would stay unnoticed even when it is on screen.
constexpr ButtonType AllButtons[] = {ButtonType::RATE, ButtonType::REPLAY, ButtonType::HOME, ButtonType::LEADERBOARD};

// Builds the scene once per test and reads the popup's own members. Tests act mostly through Open
// and Click, which both step 30 frames before they return, so expectations see the state after
// those frames and not in the middle of the call.
class MenuAndSettingsTest : public RuntimeTest {
 protected:
  // The order matters: string tables, settings and fake services are in place before the nodes
  // that may read them are made, both popups exist before the manager is given them, and one
  // Step() runs before the menu is shown.
  void SetUp() override {
    RuntimeTest::SetUp();
    TweenManager::Install(*_app);
    LocalizationManager::LoadStringTables(std::filesystem::path(TESSERA_SOURCE_DIR) / "content" / "strings");
    LocalizationManager::SelectLocale("en");
    PictureLibrary::AddGenerated();
    GameSetting::Reset();
    // Keeps each address in _opened in place of opening it, so a test can compare exactly what was
    // asked for.
    UrlOpener::SetBackend([this](const std::string& url) {
      _opened.push_back(url);
      return std::string();
    });
    // Both services are held by pointer to members of this fixture, so the pointers are good only
    // as long as the fixture object; TearDown clears them.
    ConsentService::SetCurrent(&_consent);
    GamesService::SetCurrent(&_games);

    Node* services = Root().CreateChild("Services");
    _ump = services->AddComponent<AdmobUmpManager>();
    services->AddComponent<GooglePlayManager>();
    Node* canvas = Root().CreateChild("Canvas");
    canvas->AddComponent<Canvas>();
    _screens = Root().CreateChild("Screens")->AddComponent<ScreenManager>();
    _menu = MenuScreen::Create(canvas);
    // Counts starts in place of running a game; the test that presses Play expects exactly one.
    _menu->startClassicGame = [this] { ++_classicStarts; };
    _screens->screens.push_back(_menu);
    // Bare screens with nothing but an id are enough here, since the tests only need the id of the
    // current screen to be one of the two game screens.
    for (const char* id : {"game", "DailyChallenge"}) {
      Node* node = UITheme::StretchNode(canvas, id);
      auto* screen = node->AddComponent<UIScreen>();
      screen->id = id;
      _screens->screens.push_back(screen);
    }
    TweenAnimationManager::Create(&Root());
    Node* layer = UITheme::CreatePopupLayer(&Root());
    _setting = SettingPopup::Create(layer);
    _rate = RatePopup::Create(layer);
    _popups = Root().CreateChild("Popups")->AddComponent<PopupManager>();
    _popups->popupInfos = {{PopupName::SETTING, _setting}, {PopupName::RATE, _rate}};
    Step();
    _screens->Show("menu");
    Step(30);
  }
  // These statics outlive a test. The URL backend captures this fixture and the service pointers
  // lead to its members, so without the clearing the next test would start with dangling ones. The
  // settings are dropped for the same reason: one test's toggles must not become another's
  // defaults.
  void TearDown() override {
    RuntimeTest::TearDown();
    UrlOpener::Reset();
    ConsentService::SetCurrent(nullptr);
    GamesService::SetCurrent(nullptr);
    GameSetting::Reset();
  }

  // The result is in AllButtons order, not in the order of opening or of layout.
  std::vector<ButtonType> Shown() const {
    std::vector<ButtonType> shown;
    for (ButtonType type : AllButtons) {
      if (_setting->IsButtonShown(type)) shown.push_back(type);
    }
    return shown;
  }

  // Takes the data by value so that a braced list can be passed and the pointer given to Show
  // stays good until the 30 frames are over.
  void Open(PopupData inData) {
    _popups->Show(PopupName::SETTING, &inData);
    Step(30);
  }
  // The assertion returns from this helper only: after a null button the calling test records a
  // failure and carries on. The click goes to the Button on the same node as the UIButton.
  void Click(UIButton* button) {
    ASSERT_NE(button, nullptr);
    button->GetNode().GetComponent<Button>()->Click();
    Step(30);
  }

  // NotRequired is the starting status so that the leaderboard button keeps its ordinary role
  // unless a test changes it.
  FakeConsentService _consent{ConsentStatus::NotRequired};
  FakeGamesService _games;
  AdmobUmpManager* _ump = nullptr;
  ScreenManager* _screens = nullptr;
  MenuScreen* _menu = nullptr;
  SettingPopup* _setting = nullptr;
  RatePopup* _rate = nullptr;
  PopupManager* _popups = nullptr;
  std::vector<std::string> _opened;
  int _classicStarts = 0;
};

// The openings build on each other. Null data and an empty array must both leave RATE and HOME
// standing, and the last opening must then take those two away and show REPLAY alone, which proves
// that a list with a button in it replaces the set and does not add to it.
TEST_F(MenuAndSettingsTest, OpeningWithNoButtonsKeepsTheButtonsOfTheLastOpening) {
  Open({ButtonType::HOME, ButtonType::RATE});
  // Asked for as HOME, RATE; the swap comes from Shown().
  EXPECT_EQ(Shown(), (std::vector<ButtonType>{ButtonType::RATE, ButtonType::HOME}));
  Click(_setting->_closeButton);

  _popups->Show(PopupName::SETTING);  // no in-data at all
  Step(30);
  EXPECT_TRUE(_setting->isShowing);
  EXPECT_EQ(Shown(), (std::vector<ButtonType>{ButtonType::RATE, ButtonType::HOME}));
  Click(_setting->_closeButton);

  Open({});  // an empty array
  EXPECT_EQ(Shown(), (std::vector<ButtonType>{ButtonType::RATE, ButtonType::HOME}));
  Click(_setting->_closeButton);

  // Values of another type are not buttons: the ones named are still shown exactly.
  Open({std::string("REPLAY"), 7, ButtonType::REPLAY});
  EXPECT_EQ(Shown(), (std::vector<ButtonType>{ButtonType::REPLAY}));
}

TEST_F(MenuAndSettingsTest, TheMenuNeverOffersReplayAndTheGameScreensNeverTheLeaderboard) {
  // The game screens' opening first, so the menu's has visible buttons to take away.
  _screens->Show("game");
  Open({ButtonType::RATE, ButtonType::REPLAY, ButtonType::HOME});
  EXPECT_EQ(Shown(), (std::vector<ButtonType>{ButtonType::RATE, ButtonType::REPLAY, ButtonType::HOME}));
  // One tap has two effects to check: the screen goes back to the menu and the popup closes.
  Click(_setting->GetButton(ButtonType::HOME));
  EXPECT_EQ(_screens->CurrentScreenId(), "menu");
  EXPECT_FALSE(_setting->isShowing);

  // Uses the menu's own button and not Open(), because the list of buttons under test is the one
  // the menu passes.
  Click(_menu->_settingButton);
  ASSERT_TRUE(_popups->IsShowing(PopupName::SETTING));
  // REPLAY was visible a moment ago and must be gone; LEADERBOARD was not and must appear.
  EXPECT_EQ(Shown(), (std::vector<ButtonType>{ButtonType::RATE, ButtonType::HOME, ButtonType::LEADERBOARD}));
  Click(_setting->_closeButton);

  // The other direction: LEADERBOARD is left over from the menu's opening, so it would still be
  // visible if the list of a game screen did not remove it.
  _screens->Show("DailyChallenge");
  Open({ButtonType::RATE, ButtonType::REPLAY, ButtonType::HOME});
  EXPECT_FALSE(_setting->IsButtonShown(ButtonType::LEADERBOARD));
}

// Only NotRequired leaves the button to the leaderboard. Unknown counts with Required and
// Obtained, so a player whose status is not settled still reaches the privacy options.
TEST_F(MenuAndSettingsTest, PlayersUnderTheConsentRequirementGetThePrivacyOptionsFromTheLeaderboardButton) {
  struct Case {
    ConsentStatus status;
    bool privacyForm;
  };
  // One popup serves all four cases, so picture and action must be chosen afresh for each.
  // NotRequired comes last, after three privacy cases, and fails if the privacy picture sticks.
  for (Case c : {Case{ConsentStatus::Required, true}, Case{ConsentStatus::Obtained, true},
                 Case{ConsentStatus::Unknown, true}, Case{ConsentStatus::NotRequired, false}}) {
    SCOPED_TRACE(ConsentStatusName(c.status));
    _consent.status = c.status;
    // Both records start empty in each case, so the counts below belong to this tap alone.
    _consent.privacyForms = 0;
    _games.shownBoards.clear();
    Click(_menu->_settingButton);
    Image* image = _setting->_leaderboardImage;
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->PictureName(), c.privacyForm ? _setting->_privacyImage : _setting->_leaderboardPicture);
    Click(_setting->GetButton(ButtonType::LEADERBOARD));
    EXPECT_FALSE(_setting->isShowing);
    // Exactly one of the two services is reached: either one form and no board, or no form and one
    // board.
    EXPECT_EQ(_consent.privacyForms, c.privacyForm ? 1 : 0);
    EXPECT_EQ(_games.shownBoards.size(), c.privacyForm ? 0u : 1u);
  }
}

TEST_F(MenuAndSettingsTest, ReplayAsksTheRunningModeOnlyFromAGameScreen) {
  std::vector<std::string> requests;
  // The handler writes to requests by reference. The subscription is declared after the list and
  // so leaves scope before it.
  Subscription subscription = EventBus::Subscribe<GameEvent>([&](const GameEvent& event) {
    if (event.EventType == GameEventType::RequestGameRestart) requests.push_back(event.CurrentScreen);
  });
  // The menu comes last because the popup stays open there. Three taps give two requests, each
  // carrying the id of the screen it was made from.
  for (const char* screen : {"game", "DailyChallenge", "menu"}) {
    _screens->Show(screen);
    Open({ButtonType::REPLAY});
    Click(_setting->GetButton(ButtonType::REPLAY));
  }
  EXPECT_EQ(requests, (std::vector<std::string>{"game", "DailyChallenge"}));
  // On the menu the tap changes nothing; the popup stays for another choice.
  EXPECT_TRUE(_setting->isShowing);
}

TEST_F(MenuAndSettingsTest, SoundTogglesFlipSaveAndShowTheirState) {
  Open({ButtonType::HOME});
  // Defaults: music muted, sound on.
  EXPECT_EQ(_setting->_musicIcon->PictureName(), _setting->_musicOff);
  EXPECT_EQ(_setting->_soundIcon->PictureName(), _setting->_soundOn);
  // The two settings start at opposite values, so one tap on each covers both directions: music
  // goes from muted to heard, sound from heard to muted.
  Click(_setting->_musicButton);
  Click(_setting->_soundButton);
  EXPECT_EQ(_setting->_musicIcon->PictureName(), _setting->_musicOn);
  EXPECT_EQ(_setting->_soundIcon->PictureName(), _setting->_soundOff);
  GameSetting::Reset();  // read back what was stored
  EXPECT_FALSE(GameSetting::MuteMusic());
  EXPECT_TRUE(GameSetting::MuteSound());
}

TEST_F(MenuAndSettingsTest, TheFairDealsToggleIsOffAtFirstAndFlipsAndSavesTheSetting) {
  Open({ButtonType::HOME});
  EXPECT_EQ(_setting->_fairDealsIcon->PictureName(), _setting->_fairDealsOff);
  Click(_setting->_fairDealsButton);
  EXPECT_EQ(_setting->_fairDealsIcon->PictureName(), _setting->_fairDealsOn);
  // Reset drops the loaded copy, so the value checked next has to come from the store and not from
  // memory.
  GameSetting::Reset();  // read back what was stored
  EXPECT_TRUE(GameSetting::FairDeals());
  EXPECT_TRUE(GameSetting::MuteMusic()) << "the sound settings are left as they were";
}

TEST_F(MenuAndSettingsTest, TheBlockLookToggleFlipsSavesAndTellsTheGame) {
  std::vector<bool> told;
  // The callback receives the new look, true for colourful, and not merely the fact of a change.
  _setting->onBlockLookChanged = [&told](bool colourful) { told.push_back(colourful); };
  Open({ButtonType::HOME});
  EXPECT_EQ(_setting->_blocksIcon->PictureName(), _setting->_blocksColourful);
  EXPECT_EQ(_setting->_blocksLabel->String(), "Colourful");
  Click(_setting->_blocksButton);
  EXPECT_EQ(_setting->_blocksIcon->PictureName(), _setting->_blocksClassic);
  EXPECT_EQ(_setting->_blocksLabel->String(), "Classic");
  // Dropping the loaded copy between the presses makes the second one start from the stored value.
  // Classic was stored, so it flips to colourful and told ends as false, true; had the first press
  // not been saved, the second would report false again.
  GameSetting::Reset();
  EXPECT_FALSE(GameSetting::ColourfulBlocks());
  Click(_setting->_blocksButton);
  EXPECT_EQ(told, (std::vector<bool>{false, true}));
}

// The popup's own rows for pattern marks, hand and drag offset: each press saves at once, shows the
// new value and asks the board to follow; the offset goes round none, normal, high.
TEST_F(MenuAndSettingsTest, PlaySettingRowsSaveShowAndTellTheBoard) {
  int told = 0;
  _setting->onPlaySettingsChanged = [&told] { ++told; };
  Open({ButtonType::HOME});
  EXPECT_EQ(_setting->EntryValue("PatternMarks"), "Off");
  EXPECT_EQ(_setting->EntryValue("LeftHanded"), "Off");
  EXPECT_EQ(_setting->EntryValue("DragOffset"), "Normal");
  // A row's button is found by node name, the entry's name with "Button" after it: "PatternMarks"
  // leads to "PatternMarksButton". Renaming either node breaks the lookup.
  auto press = [this](const std::string& name) {
    Node* button = _setting->GetNode().Find(name + "Button");
    ASSERT_NE(button, nullptr) << name;
    Click(button->GetComponent<UIButton>());
  };
  press("PatternMarks");
  press("LeftHanded");
  EXPECT_EQ(_setting->EntryValue("PatternMarks"), "On");
  EXPECT_EQ(_setting->EntryValue("LeftHanded"), "On");
  std::vector<std::string> offsets;
  // Starting from Normal, three presses go through the whole round and end where they began.
  for (int i = 0; i < 3; ++i) {
    press("DragOffset");
    offsets.push_back(_setting->EntryValue("DragOffset"));
  }
  EXPECT_EQ(offsets, (std::vector<std::string>{"High", "None", "Normal"}));
  // Two switches and three offset presses, each reported once, make five.
  EXPECT_EQ(told, 5);
  // Reduced motion needs nothing redrawn: it is read as each shake or celebration starts.
  EXPECT_EQ(_setting->EntryValue("ReducedMotion"), "Off");
  press("ReducedMotion");
  EXPECT_EQ(_setting->EntryValue("ReducedMotion"), "On");
  // Still five: the reduced motion press was saved and shown but not reported.
  EXPECT_EQ(told, 5);
  GameSetting::Reset();
  EXPECT_TRUE(GameSetting::PatternMarks());
  EXPECT_TRUE(GameSetting::LeftHanded());
  EXPECT_EQ(GameSetting::LiftOffset(), DragOffset::Normal);
  EXPECT_TRUE(GameSetting::ReducedMotion());
  // The loaded copy outlives the test's data folder.
  GameSetting::Reset();
}

// The running game's code shows above the version and makes room for itself; no code, no line.
TEST_F(MenuAndSettingsTest, TheGameCodeShowsOnlyWhenTheGameHasOne) {
  auto cardHeight = [this] { return _setting->animContainer->GetComponent<RectTransform>()->SizeDelta().y; };
  std::string code;
  // The function reads code by reference, so the later assignment reaches the popup without
  // setting gameCode again. It also means the popup has to ask anew when it opens.
  _setting->gameCode = [&code] { return code; };
  Open({ButtonType::HOME});
  EXPECT_FALSE(_setting->_gameCodeText->GetNode().IsActiveSelf());
  const float without = cardHeight();
  // The popup is closed and given 30 frames before the second opening, so that the two heights
  // come from two separate openings.
  _setting->Hide(false);
  Step(30);
  code = "Q3WX-GZHC-QWJH";
  Open({ButtonType::HOME});
  EXPECT_TRUE(_setting->_gameCodeText->GetNode().IsActiveSelf());
  EXPECT_EQ(_setting->_gameCodeText->String(), "Game code: Q3WX-GZHC-QWJH");
  EXPECT_GT(cardHeight(), without);
}

// Covers three states in turn: no content version function, one that returns an empty text, and
// one with a version. Only the last adds the brackets, so no empty pair can show.
TEST_F(MenuAndSettingsTest, VersionTextNamesTheContentVersionWhenThereIsOne) {
  _setting->applicationVersion = "2.1.0";
  EXPECT_EQ(_setting->VersionText(), "Version: 2.1.0");
  _setting->contentVersion = [] { return std::string(); };
  EXPECT_EQ(_setting->VersionText(), "Version: 2.1.0");
  _setting->contentVersion = [] { return std::string("2025.03.1"); };
  // Opening is what writes the text to the label; the checks above call VersionText() directly.
  Open({ButtonType::HOME});
  EXPECT_EQ(_setting->_versionText->String(), "Version: 2.1.0 (2025.03.1)");
}

TEST_F(MenuAndSettingsTest, MenuButtonsReachTheirServices) {
  Click(_menu->_leaderboardButton);
  EXPECT_EQ(_games.shownBoards.size(), 1u);
  Click(_menu->_rateButton);
  // Compared with the configured store page and not a literal, so a changed setting needs no
  // change here.
  EXPECT_EQ(_opened, (std::vector<std::string>{ServiceSettings::Current().StorePageUrl}));
  Click(_menu->_playButton);
  EXPECT_EQ(_screens->CurrentScreenId(), "game");
  EXPECT_EQ(_classicStarts, 1);
}

// Both answers are given in one test, Later first, because HasRated must still be false after
// Later and the rate button must then be able to set it.
TEST_F(MenuAndSettingsTest, RateAndLaterRecordTheAnswerAndTheLikesAnimationLivesWithThePopup) {
  auto* system = Root().CreateChild("System")->AddComponent<SystemManager>();
  TweenAnimationManager* animations = TweenAnimationManager::Instance();
  ASSERT_NE(animations, nullptr);

  _popups->Show(PopupName::RATE);
  Step(10);
  EXPECT_TRUE(animations->IsAnimationPlaying(RatePopup::LikesAnimationId));
  Click(_rate->_laterButton);
  EXPECT_FALSE(_rate->isShowing);
  EXPECT_FALSE(animations->IsAnimationPlaying(RatePopup::LikesAnimationId));
  EXPECT_FALSE(system->Data().HasRated);
  // Later is recorded as an answer too: the selection is stored, though HasRated stays false and
  // no page opens.
  EXPECT_FALSE(system->Data().LastRatedSelection.empty());
  EXPECT_TRUE(_opened.empty());

  _popups->Show(PopupName::RATE);
  Step(10);
  Click(_rate->_rateButton);
  EXPECT_TRUE(system->Data().HasRated);
  EXPECT_EQ(_opened, (std::vector<std::string>{ServiceSettings::Current().StorePageUrl}));
  // The animation has to end with this answer as well as with Later, otherwise it would go on
  // without its popup.
  EXPECT_FALSE(animations->IsAnimationPlaying(RatePopup::LikesAnimationId));
}
}  // namespace

TEST_F(MenuAndSettingsTest, AddedEntriesShowTheirValueAndAnswerTheirButton) {
  bool fair = false;
  // An entry carries its name, its label's key, a function that gives the value as text and the
  // action for a press. Value and action share fair by reference, so the test can change it behind
  // the popup's back.
  _setting->AddEntry({"FairDealsEntry", "Settings.MUSIC", [&] { return std::string(fair ? "On" : "Off"); },
                      [&] { fair = !fair; }});
  Open({ButtonType::RATE, ButtonType::HOME});
  // After the popup's own rows (pattern marks, hand, drag offset, reduced motion, larger text).
  EXPECT_EQ(_setting->EntryCount(), 6u);
  EXPECT_EQ(_setting->EntryValue("FairDealsEntry"), "Off");
  Node* button = _setting->GetNode().Find("FairDealsEntryButton");
  ASSERT_NE(button, nullptr);
  Click(button->GetComponent<UIButton>());
  EXPECT_TRUE(fair);
  EXPECT_EQ(_setting->EntryValue("FairDealsEntry"), "On");
  // Changed elsewhere while closed: the row shows the new value when the popup opens again.
  Click(_setting->_closeButton);
  fair = false;
  // RATE is the only button here, which makes it the last shown one that the row's position is
  // compared with.
  Open({ButtonType::RATE});
  EXPECT_EQ(_setting->EntryValue("FairDealsEntry"), "Off");
  // The row sits below the last shown button, inside the card.
  auto* row = _setting->GetNode().Find("FairDealsEntry")->GetComponent<RectTransform>();
  auto* rate = _setting->GetButton(ButtonType::RATE)->GetNode().GetComponent<RectTransform>();
  // A smaller y is lower on the canvas, so the row must have the smaller value.
  EXPECT_LT(row->AnchoredPosition().y, rate->AnchoredPosition().y);
  EXPECT_EQ(_setting->EntryValue("NoSuchEntry"), "");
}

// The tallest the popup gets — the game screen's three buttons, the game code and every option
// row — still shows its badge and its card whole on the phone's canvas.
TEST_F(MenuAndSettingsTest, TheTallestSettingsPopupKeepsItsBadgeAndCardOnScreen) {
  _setting->gameCode = [] { return std::string("Q3WX-GZHC-QWJH"); };
  Open({ButtonType::RATE, ButtonType::REPLAY, ButtonType::HOME});
  // Without the code line the popup would not be at its tallest, and the bounds below would prove
  // less than the test's name says.
  ASSERT_TRUE(_setting->_gameCodeText->GetNode().IsActiveSelf());
  const float canvasHeight = Canvas::Size().y;
  for (const char* part : {"Badge", "Card"}) {
    SCOPED_TRACE(part);
    Node* node = _setting->animContainer->FindChild(part);
    ASSERT_NE(node, nullptr);
    const auto* rect = node->GetComponent<RectTransform>();
    const Rect local = rect->LocalRect();
    const Affine2 toCanvas = rect->LocalToCanvas();
    // Opposite corners are taken from local space to the canvas, which includes the scale and
    // position of the parents. min and max below keep the check right whichever corner ends up
    // higher.
    const Vector2 low = toCanvas.Apply({local.x, local.y});
    const Vector2 high = toCanvas.Apply({local.x + local.width, local.y + local.height});
    // Leaves a margin of 8 units at both edges: on a canvas 1000 high, a part has to lie between 8
    // and 992.
    EXPECT_GE(std::min(low.y, high.y), 8.0f);
    EXPECT_LE(std::max(low.y, high.y), canvasHeight - 8.0f);
  }
}
