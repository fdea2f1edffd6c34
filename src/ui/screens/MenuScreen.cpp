/*
 * Builds the home screen in code and routes its buttons to the screen, popup, leaderboard and
 * store page services. Create lays out the nodes, keeps the buttons in the screen's fields and
 * sets the id under which ScreenManager finds it. Taps do nothing until Initialize adds the
 * listeners; ScreenManager calls it once while preparing the screens in its list, so Create has to
 * run before that. Handlers that need a manager look it up at the moment of the tap and skip the
 * call when there is none.
 */
#include "ui/screens/MenuScreen.h"

#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "runtime/UrlOpener.h"
#include "services/GooglePlayManager.h"
#include "services/ServiceSettings.h"
#include "ui/popups/PopupManager.h"
#include "ui/popups/SettingPopup.h"
#include "ui/screens/ScreenManager.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"

#include <array>
#include <string>

namespace {
constexpr float RoundButtonSize = 128;
constexpr float RoundButtonStep = 158;

// The title's little row of blocks.
void BlockRow(Node* parent) {
  // The row is sized for 5 blocks at a step of 76 and the loop centres on index 2, so a sixth
  // colour needs both numbers changed.
  const std::array<Color, 5> colors = {UITheme::Danger, UITheme::Accent, UITheme::Gold, UITheme::Primary,
                                       UITheme::Header};
  Node* row = UITheme::UiNode(parent, "Blocks", {0.5f, 0.5f}, {5 * 76, 70}, {0, -150});
  for (size_t i = 0; i < colors.size(); ++i) {
    // Index 0 lands at -152, index 2 at 0 and index 4 at 152; odd blocks sit 14 higher, which
    // gives the row its uneven look.
    float x = (static_cast<float>(i) - 2.0f) * 76;
    float lift = (i % 2 == 0) ? 0 : 14;
    Node* lip = UITheme::UiNode(row, "Block" + std::to_string(i), {0.5f, 0.5f}, {66, 66}, {x, lift - 4});
    Color dark(colors[i].r * 0.7f, colors[i].g * 0.7f, colors[i].b * 0.7f, 1);
    UITheme::Panel(lip, dark, 0.5f)->SetRaycastTarget(false);
    // The face is 6 shorter than the lip and raised by 3, so their top edges meet and a 6 unit
    // strip of the darker colour shows below as a raised edge.
    Node* face = UITheme::UiNode(lip, "Face", {0.5f, 0.5f}, {66, 60}, {0, 3});
    UITheme::Panel(face, colors[i], 0.5f)->SetRaycastTarget(false);
    Node* shine = UITheme::UiNode(face, "Shine", {0.5f, 1}, {46, 14}, {0, -12});
    UITheme::Panel(shine, Color(1, 1, 1, 0.3f), 0.3f)->SetRaycastTarget(false);
  }
}

// The label is a sibling of the button under `parent`, not its child, so moving or hiding the
// button alone leaves the text behind. Its centre lies 64 + 30 = 94 below the button's. At 150
// wide it just fits the 158 step between neighbours.
UIButton* RoundButton(Node* parent, const std::string& name, const std::string& icon, ButtonStyle style,
                      const std::string& labelKey, float x) {
  Node* node = UITheme::MakeIconButton(parent, name, icon, style, {0.5f, 0.5f}, RoundButtonSize, {x, 0});
  UITheme::Label(parent, name + "Label", UITheme::Localized(labelKey), {0.5f, 0.5f}, {150, 44},
                 {x, -(RoundButtonSize / 2 + 30)}, UITheme::CaptionSize, UITheme::OnColor, TextAlign::MiddleCenter,
                 true);
  return node->GetComponent<UIButton>();
}
}  // namespace

MenuScreen* MenuScreen::Create(Node* layerOrParent) {
  UITheme::EnsurePictures();
  Node* node = UITheme::StretchNode(layerOrParent, "MenuScreen");
  node->AddComponent<Image>()->SetColor(UITheme::Background);
  auto* screen = node->AddComponent<MenuScreen>();
  // ScreenManager looks screens up by this id, and its back key check compares the current id with
  // "menu".
  screen->id = ScreenId;

  // A soft glow behind the title.
  Node* glow = UITheme::UiNode(node, "Glow", {0.5f, 0.72f}, {900, 900}, {0, 0});
  auto* glowImage = glow->AddComponent<Image>("glow");
  glowImage->SetColor(Color(UITheme::Header.r, UITheme::Header.g, UITheme::Header.b, 0.35f));
  // The glow is larger than the title and purely decorative, so it must not catch taps.
  glowImage->SetRaycastTarget(false);

  Node* title = UITheme::UiNode(node, "Title", {0.5f, 0.72f}, {640, 420}, {0, 0});
  Text* name = UITheme::Label(title, "Name", UITheme::Localized("StringTable.GAME_TITLE"), {0.5f, 0.5f}, {640, 140},
                              {0, 30}, UITheme::DisplaySize * 1.4f, UITheme::OnColor, TextAlign::MiddleCenter, true);
  name->SetShadow({true, Color(0, 0, 0, 0.35f), {0, -6}});
  BlockRow(title);

  Node* play = UITheme::MakeButton(node, "PlayButton", UITheme::Localized("StringTable.COMMON_PLAY"),
                                   ButtonStyle::Primary, {0.5f, 0.42f}, {460, 128}, {0, 0});
  UITheme::AddButtonIcon(play, "icon_play");
  screen->_playButton = play->GetComponent<UIButton>();

  Node* row = UITheme::UiNode(node, "Buttons", {0.5f, 0.22f}, {4 * RoundButtonStep, 220}, {0, 0});
  // Four buttons centred on the row: their x values are -237, -79, 79 and 237, each one step of
  // 158 from the last.
  const float left = -1.5f * RoundButtonStep;
  screen->_settingButton = RoundButton(row, "SettingButton", "icon_gear", ButtonStyle::Secondary, "Menu.SETTINGS", left);
  screen->_scoreButton =
      RoundButton(row, "ScoreButton", "icon_crown", ButtonStyle::Accent, "Menu.RECORDS", left + RoundButtonStep);
  screen->_leaderboardButton = RoundButton(row, "LeaderboardButton", "icon_leaderboard", ButtonStyle::Primary,
                                           "Menu.LEADERBOARD", left + 2 * RoundButtonStep);
  screen->_rateButton =
      RoundButton(row, "RateButton", "icon_star", ButtonStyle::Danger, "Settings.RATE", left + 3 * RoundButtonStep);
  return screen;
}

// Adds listeners without removing earlier ones, so a second call would make one tap run its
// handler twice.
void MenuScreen::Initialize() {
  UIScreen::Initialize();
  auto listen = [](UIButton* button, std::function<void()> action) {
    // A field is null when its node has no UIButton component; that button is skipped and the
    // others still get their listeners.
    if (button != nullptr) button->AddListener(std::move(action));
  };
  listen(_playButton, [this] { OnPlayButton(); });
  listen(_settingButton, [this] { OnSettingButton(); });
  listen(_scoreButton, [this] { OnScoreButton(); });
  listen(_leaderboardButton, [this] { OnLeaderboardButton(); });
  listen(_rateButton, [this] { OnRateButton(); });
}

void MenuScreen::Show(bool back, bool immediate) { UIScreen::Show(back, immediate); }

void MenuScreen::Hide(bool back, bool immediate) { UIScreen::Hide(back, immediate); }

// The game screen is shown before the game starts, so the start code already finds "game" as the
// current screen. The start function is tested first because calling an empty std::function
// throws.
void MenuScreen::OnPlayButton() {
  if (ScreenManager* screens = ScreenManager::Instance()) screens->Show("game");
  if (startClassicGame) startClassicGame();
}

void MenuScreen::OnSettingButton() {
  PopupManager* popups = PopupManager::Instance();
  if (popups == nullptr) return;
  // The popup is asked for four button types, PLAY_CODE included, so the home screen decides here
  // which of them it offers.
  PopupData buttons = {SettingPopup::ButtonType::RATE, SettingPopup::ButtonType::HOME,
                       SettingPopup::ButtonType::LEADERBOARD, SettingPopup::ButtonType::PLAY_CODE};
  popups->Show(PopupName::SETTING, &buttons);
}

void MenuScreen::OnScoreButton() {
  if (PopupManager* popups = PopupManager::Instance()) popups->Show(PopupName::SCORE_BOARD);
}

void MenuScreen::OnLeaderboardButton() {
  if (GooglePlayManager* play = GooglePlayManager::Instance()) play->ShowLeaderBoardUI();
}

// The address is read at each tap, so a change in the current settings applies without rebuilding
// the screen.
void MenuScreen::OnRateButton() { UrlOpener::Open(ServiceSettings::Current().StorePageUrl); }
