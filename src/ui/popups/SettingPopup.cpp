/*
 * Builds the settings card, sizes it to the rows on show, and turns presses into saved settings or
 * navigation. Create makes the controls once, Initialize attaches the listeners, and OnShowing
 * picks the active action buttons and refreshes the texts before Relayout measures the result.
 * GameSetting holds the toggles' state: a handler writes there first, then a Refresh method reads
 * it back into the picture or text. The active flags of the button nodes are the only record of
 * which buttons are shown, and both IsButtonShown and Relayout read them.
 */
#include "ui/popups/SettingPopup.h"

#include "content/RemoteAssetManager.h"
#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/RectTransform.h"
#include "runtime/Text.h"
#include "runtime/UrlOpener.h"
#include "services/AdmobUmpManager.h"
#include "services/GooglePlayManager.h"
#include "services/ServiceSettings.h"
#include "ui/popups/GameEvent.h"
#include "ui/screens/ScreenManager.h"
#include "ui/screens/UIButton.h"
#include "ui/sounds/GameSetting.h"
#include "ui/sounds/SoundManager.h"
#include "ui/theme/UITheme.h"
#include "ui/popups/PopupManager.h"

namespace {
constexpr float ToggleTop = 20;       // below the content's top
constexpr float ToggleSize = 124;
// Four toggles centred at -1.5, -0.5, 0.5 and 1.5 gaps stand at x = -210, -70, 70 and 210; at 124
// wide they keep 16 between them.
constexpr float ToggleGap = 140;      // between the centres of the four toggles
constexpr float CodeLineHeight = 44;  // the game code's line above the footer, when there is a code
constexpr float ButtonsTop = 214;     // first action button's top, below the content's top
constexpr float ButtonStep = 106;
constexpr float ButtonWidth = 460;
constexpr float FooterHeight = 84;    // the version line under the buttons
constexpr float EntryStep = 66;       // one option row (five of them fit a phone screen, badge and all)
constexpr float EntryHeight = 60;
constexpr float EntryButtonWidth = 190;

struct ButtonLook {
  const char* name;
  const char* label;
  const char* icon;
  ButtonStyle style;
};
// In ButtonType order.
constexpr ButtonLook Looks[SettingPopup::ButtonCount] = {
    {"RateButton", "Settings.RATE", "icon_star", ButtonStyle::Accent},
    {"ReplayButton", "Settings.REPLAY", "icon_replay", ButtonStyle::Primary},
    {"HomeButton", "Settings.HOME", "icon_home", ButtonStyle::Secondary},
    {"LeaderboardButton", "Settings.LEADERBOARD", "icon_leaderboard", ButtonStyle::Secondary},
    {"PlayCodeButton", "GameCode.PLAY_A_CODE", "icon_play", ButtonStyle::Primary},
};

// Must add up the same steps that Relayout uses to place the rows, or the last row and the footer
// collide. With three buttons, five entries and a code line it gives the header height plus 40 +
// 214 + 318 + 330 + 84 + 44 = 1030.
float CardHeight(int shownButtons, size_t entries, bool codeLine = false) {
  return UITheme::HeaderHeight + 40 + ButtonsTop + ButtonStep * static_cast<float>(shownButtons) +
         EntryStep * static_cast<float>(entries) + FooterHeight + (codeLine ? CodeLineHeight : 0);
}

// Makes one square toggle with its caption below and returns the button. The picture goes out
// through iconOut, because the Refresh methods swap it later; the caption goes out only when the
// caller passes labelOut, as the block look toggle does.
UIButton* Toggle(Node* content, const std::string& name, const std::string& icon, const std::string& label, float x,
                 Image** iconOut, Text** labelOut = nullptr) {
  Node* node = UITheme::MakeIconButton(content, name, icon, ButtonStyle::Primary, {0.5f, 1}, ToggleSize,
                                       {x, -(ToggleTop + ToggleSize / 2)});
  // iconOut is left untouched when the face or the icon is not found, so the member keeps its null
  // default and the Refresh methods skip it.
  if (Node* face = node->FindChild("Face")) {
    if (Node* glyph = face->FindChild("Icon")) *iconOut = glyph->GetComponent<Image>();
  }
  Text* text = UITheme::Label(content, name + "Label", UITheme::Localized(label), {0.5f, 1}, {ToggleGap - 6, 44},
                              {x, -(ToggleTop + ToggleSize + 30)}, UITheme::CaptionSize, UITheme::InkSoft,
                              TextAlign::MiddleCenter, true);
  if (labelOut != nullptr) *labelOut = text;
  return node->GetComponent<UIButton>();
}
}  // namespace

// The content version is a callback rather than a stored string, so VersionText asks again on each
// call and picks up content that was loaded after the popup was built.
SettingPopup::SettingPopup() : applicationVersion(TESSERA_VERSION) {
  // The loaded content's version, when the content carries one.
  contentVersion = [] {
    RemoteAssetManager* assets = RemoteAssetManager::Instance();
    return assets != nullptr ? assets->GetRemoteContentVersion() : std::string();
  };
}

SettingPopup* SettingPopup::Create(Node* layerOrParent) {
  // A provisional height with all five buttons and no entries; Relayout replaces it as soon as the
  // rows exist.
  PopupFrame frame = UITheme::BuildPopupFrame(layerOrParent, "SettingPopup", {UITheme::PopupWidth, CardHeight(ButtonCount, 0)},
                                              UITheme::Localized("Settings.TITLE"), "icon_gear");
  auto* popup = Popup::AttachTo<SettingPopup>(frame);
  // Has to be set before the first AddEntry below, which returns without adding anything while
  // _content is null.
  popup->_content = frame.content;
  popup->_card = frame.container->FindChild("Card");
  popup->_shadow = frame.container->FindChild("Shadow");
  popup->_musicButton = Toggle(frame.content, "MusicButton", popup->_musicOn, "Settings.MUSIC", -1.5f * ToggleGap,
                               &popup->_musicIcon);
  popup->_soundButton = Toggle(frame.content, "SoundButton", popup->_soundOn, "Settings.SOUND", -0.5f * ToggleGap,
                               &popup->_soundIcon);
  popup->_fairDealsButton = Toggle(frame.content, "FairDealsButton", popup->_fairDealsOff, "Settings.FAIR_DEALS",
                                   0.5f * ToggleGap, &popup->_fairDealsIcon);
  // The only toggle whose caption changes with its state, so its label is kept as well as its
  // icon.
  popup->_blocksButton = Toggle(frame.content, "BlocksButton", popup->_blocksColourful, "BlockLook.COLOURFUL",
                                1.5f * ToggleGap, &popup->_blocksIcon, &popup->_blocksLabel);
  // The loop index is at once the row in Looks, the slot in _buttons and the ButtonType value,
  // which is why GetButton can index with the cast enum. The position {0, 0} is a placeholder
  // until Relayout stacks the buttons.
  for (int i = 0; i < ButtonCount; ++i) {
    const ButtonLook& look = Looks[i];
    Node* node = UITheme::MakeButton(frame.content, look.name, UITheme::Localized(look.label), look.style, {0.5f, 1},
                                     {ButtonWidth, UITheme::ButtonHeight}, {0, 0});
    Image* icon = UITheme::AddButtonIcon(node, look.icon);
    popup->_buttons[static_cast<size_t>(i)] = node->GetComponent<UIButton>();
    // This button changes its look with the consent state, so its icon and label are kept for
    // RefreshLeaderboardLook.
    if (i == static_cast<int>(ButtonType::LEADERBOARD)) {
      popup->_leaderboardImage = icon;
      if (Node* label = node->Find("Face/Label")) popup->_leaderboardLabel = label->GetComponent<Text>();
    }
  }
  popup->_gameCodeText = UITheme::Label(frame.content, "GameCode", "", {0.5f, 0}, {520, 40}, {0, 24 + CodeLineHeight},
                                        UITheme::CaptionSize, UITheme::Ink);
  popup->_versionText = UITheme::Label(frame.content, "Version", "", {0.5f, 0}, {520, 40}, {0, 24},
                                       UITheme::CaptionSize, UITheme::InkSoft);
  // The close cross sits on the header's right end.
  Node* close = UITheme::MakeIconButton(frame.container, "CloseButton", "icon_cross", ButtonStyle::Danger, {1, 1}, 76,
                                        {-52, -52});
  popup->_closeButton = close->GetComponent<UIButton>();
  auto onOff = [](bool on) { return UITheme::Localized(on ? "Settings.ON" : "Settings.OFF"); };
  // The value callbacks read GameSetting each time they run and hold no copy, so a row shows the
  // current setting after any RefreshEntries.
  popup->AddEntry({"PatternMarks", "Settings.PATTERN_MARKS", [onOff] { return onOff(GameSetting::PatternMarks()); },
                   [popup] { popup->OnPatternMarksEntry(); }});
  popup->AddEntry({"LeftHanded", "Settings.LEFT_HANDED", [onOff] { return onOff(GameSetting::LeftHanded()); },
                   [popup] { popup->OnLeftHandedEntry(); }});
  popup->AddEntry({"DragOffset", "Settings.DRAG_OFFSET",
                   [] {
                     switch (GameSetting::LiftOffset()) {
                       case DragOffset::None: return UITheme::Localized("Settings.DRAG_NONE");
                       case DragOffset::High: return UITheme::Localized("Settings.DRAG_HIGH");
                       default: return UITheme::Localized("Settings.DRAG_NORMAL");
                     }
                   },
                   [popup] { popup->OnDragOffsetEntry(); }});
  // This row and the larger text row write their setting directly and do not raise
  // onPlaySettingsChanged, which is kept for the three settings the board applies.
  popup->AddEntry({"ReducedMotion", "Settings.REDUCED_MOTION", [onOff] { return onOff(GameSetting::ReducedMotion()); },
                   [] { GameSetting::SetReducedMotion(!GameSetting::ReducedMotion()); }});
  popup->AddEntry({"LargerText", "Settings.LARGER_TEXT", [onOff] { return onOff(GameSetting::LargerText()); },
                   [] { GameSetting::SetLargerText(!GameSetting::LargerText()); }});
  popup->Relayout();
  return popup;
}

// Changes the setting and tells the board, but not the row's own text: that is refreshed by the
// listener in AddEntry once this returns. A direct call leaves the old text until the next
// RefreshEntries.
void SettingPopup::OnPatternMarksEntry() {
  GameSetting::SetPatternMarks(!GameSetting::PatternMarks());
  if (onPlaySettingsChanged) onPlaySettingsChanged();
}

void SettingPopup::OnLeftHandedEntry() {
  GameSetting::SetLeftHanded(!GameSetting::LeftHanded());
  if (onPlaySettingsChanged) onPlaySettingsChanged();
}

void SettingPopup::OnDragOffsetEntry() {
  // Steps through the values 0, 1, 2 and back to 0, so 2 gives (2 + 1) % 3 = 0. This needs
  // DragOffset to keep three consecutive values from zero; a fourth one would never be reached.
  const int next = (static_cast<int>(GameSetting::LiftOffset()) + 1) % 3;
  GameSetting::SetLiftOffset(static_cast<DragOffset>(next));
  if (onPlaySettingsChanged) onPlaySettingsChanged();
}

bool SettingPopup::IsButtonShown(ButtonType type) const {
  UIButton* button = GetButton(type);
  return button != nullptr && button->GetNode().IsActiveSelf();
}

std::string SettingPopup::VersionText() const {
  std::string text = UITheme::Localized("Common.VERSION") + ": " + applicationVersion;
  // An unset callback and an empty answer are treated alike: the brackets are left out.
  std::string content = contentVersion ? contentVersion() : std::string();
  if (!content.empty()) text += " (" + content + ")";
  return text;
}

// Runs after Create has filled the pointers. The helper skips controls that are null, so a popup
// built without some of them still initialises.
void SettingPopup::Initialize() {
  Popup::Initialize();
  auto listen = [](UIButton* button, std::function<void()> action) {
    if (button != nullptr) button->AddListener(std::move(action));
  };
  listen(_musicButton, [this] { OnMusicButton(); });
  listen(_soundButton, [this] { OnSoundButton(); });
  listen(_fairDealsButton, [this] { OnFairDealsButton(); });
  listen(_blocksButton, [this] { OnBlocksButton(); });
  listen(_closeButton, [this] { Hide(false); });
  listen(GetButton(ButtonType::RATE), [this] { OnRateButton(); });
  listen(GetButton(ButtonType::REPLAY), [this] { OnReplayButton(); });
  listen(GetButton(ButtonType::HOME), [this] { OnHomeButton(); });
  listen(GetButton(ButtonType::LEADERBOARD), [this] { OnLeaderboardButton(); });
  listen(GetButton(ButtonType::PLAY_CODE), [this] { OnPlayCodeButton(); });
}

// Applies the requested buttons, then refreshes the contents, and lays out only after that,
// because the layout depends on which nodes are active.
void SettingPopup::OnShowing(const PopupData* inData) {
  if (inData != nullptr && !inData->empty()) {
    // The list replaces the previous choice, so every button is switched off before the named ones
    // come on. Non-empty data without a single ButtonType therefore hides them all.
    for (UIButton* button : _buttons) {
      if (button != nullptr) button->GetNode().SetActive(false);
    }
    for (const std::any& value : *inData) {
      // The pointer form of any_cast gives null for another type instead of throwing, so foreign
      // values in the list are skipped.
      const auto* type = std::any_cast<ButtonType>(&value);
      if (type == nullptr) continue;
      // A negative value turns into a very large size_t, so the single upper bound check below
      // rejects it too.
      auto index = static_cast<size_t>(*type);
      if (index < _buttons.size() && _buttons[index] != nullptr) _buttons[index]->GetNode().SetActive(true);
    }
  }
  RefreshEntries();
  RefreshBlockLook();
  // Must come before Relayout, which adds the code line's height only if this call left the line
  // active.
  RefreshGameCode();
  Relayout();
  // The consent status may have been settled since the popup started.
  RefreshLeaderboardLook();
  RefreshSoundIcons();
  Popup::OnShowing(inData);
}

// The version line is created empty and gets its text here, so the content version is read afresh
// at each enabling.
void SettingPopup::OnEnable() {
  if (_versionText != nullptr) _versionText->SetText(VersionText());
}

void SettingPopup::Start() {
  RefreshSoundIcons();
  RefreshBlockLook();
  RefreshLeaderboardLook();
}

// Builds the row's nodes, stores the entry and lays the card out again. Names should be unique:
// EntryValue returns the first match, and the row and its button are named after the entry.
void SettingPopup::AddEntry(Entry entry) {
  if (_content == nullptr) return;
  EntryRow added;
  added.row = UITheme::UiNode(_content, entry.name, {0.5f, 1}, {ButtonWidth, EntryHeight}, {0, 0});
  UITheme::Panel(added.row, UITheme::CardInset, 0.8f)->SetRaycastTarget(false);
  // The label is 460 - 190 - 40 = 230 wide and centred at 135, so it covers 20 to 250 of the row;
  // the value button covers 260 to 450.
  UITheme::Label(added.row, "Label", UITheme::Localized(entry.labelKey), {0, 0.5f}, {ButtonWidth - EntryButtonWidth - 40, 56},
                 {20 + (ButtonWidth - EntryButtonWidth - 40) / 2, 0}, UITheme::BodySize, UITheme::Ink, TextAlign::MiddleLeft,
                 true);
  Node* button = UITheme::MakeButton(added.row, entry.name + "Button", "", ButtonStyle::Primary, {1, 0.5f},
                                     {EntryButtonWidth, EntryHeight - 16}, {-(10 + EntryButtonWidth / 2), 0});
  if (Node* label = button->Find("Face/Label")) added.valueText = label->GetComponent<Text>();
  // The index of the row about to be pushed. The listener holds this number rather than a pointer
  // to the row, because a later push_back may move the rows in memory.
  const size_t index = _entries.size();
  if (auto* wrapper = button->GetComponent<UIButton>()) {
    wrapper->AddListener([this, index] {
      if (index >= _entries.size()) return;
      if (_entries[index].entry.onPress) _entries[index].entry.onPress();
      // Refreshes every row, not just the pressed one, so an action that changes another option
      // shows there as well.
      RefreshEntries();
    });
  }
  // The move comes last because the lines above still read the entry's name and label key.
  added.entry = std::move(entry);
  _entries.push_back(std::move(added));
  RefreshEntries();
  Relayout();
}

// Returns the text on the button as last refreshed, not a new reading of the setting.
std::string SettingPopup::EntryValue(const std::string& name) const {
  for (const EntryRow& row : _entries) {
    if (row.entry.name == name) return row.valueText != nullptr ? row.valueText->String() : std::string();
  }
  return "";
}

void SettingPopup::RefreshEntries() {
  for (EntryRow& row : _entries) {
    if (row.valueText != nullptr && row.entry.value) row.valueText->SetText(row.entry.value());
  }
}

void SettingPopup::OnMusicButton() {
  // Written before the refresh, because RefreshSoundIcons picks the picture from the saved flag.
  GameSetting::SetMuteMusic(!GameSetting::MuteMusic());
  RefreshSoundIcons();
  // The music toggle passes false and the sound toggle passes true; the argument tells the two
  // sources apart and is not the new mute state.
  if (SoundManager* sound = SoundManager::Instance()) sound->MuteSource(false);
}

void SettingPopup::OnSoundButton() {
  GameSetting::SetMuteSound(!GameSetting::MuteSound());
  RefreshSoundIcons();
  if (SoundManager* sound = SoundManager::Instance()) sound->MuteSource(true);
}

void SettingPopup::OnFairDealsButton() {
  GameSetting::SetFairDeals(!GameSetting::FairDeals());
  RefreshSoundIcons();
}

void SettingPopup::OnBlocksButton() {
  // The new look is worked out once, so the saved setting and the callback get the same value. The
  // callback comes last, when GameSetting already holds the new look.
  const bool colourful = !GameSetting::ColourfulBlocks();
  GameSetting::SetColourfulBlocks(colourful);
  RefreshBlockLook();
  if (onBlockLookChanged) onBlockLookChanged(colourful);
}

void SettingPopup::RefreshBlockLook() {
  const bool colourful = GameSetting::ColourfulBlocks();
  if (_blocksIcon != nullptr) _blocksIcon->SetPicture(colourful ? _blocksColourful : _blocksClassic);
  if (_blocksLabel != nullptr) {
    _blocksLabel->SetText(UITheme::Localized(colourful ? "BlockLook.COLOURFUL" : "BlockLook.CLASSIC"));
  }
}

// Asks for the code again at each showing. Without one the line is switched off, which also makes
// Relayout drop its 44 units.
void SettingPopup::RefreshGameCode() {
  const std::string code = gameCode ? gameCode() : std::string();
  if (_gameCodeText == nullptr) return;
  _gameCodeText->GetNode().SetActive(!code.empty());
  if (code.empty()) return;
  std::string line = UITheme::Localized("GameCode.LINE");
  // The localised line carries the placeholder {0}, three characters long, which the code
  // replaces. A translation without it is shown as it is, without the code.
  if (size_t at = line.find("{0}"); at != std::string::npos) line.replace(at, 3, code);
  _gameCodeText->SetText(line);
}

void SettingPopup::OnRateButton() {
  UrlOpener::Open(ServiceSettings::Current().StorePageUrl);
  Hide(false);
}

void SettingPopup::OnReplayButton() {
  ScreenManager* screens = ScreenManager::Instance();
  std::string current = screens != nullptr ? screens->CurrentScreenId() : std::string();
  // Only the two game screens can restart. On another screen, or without a ScreenManager, the
  // press does nothing and the popup stays open.
  if (current != "DailyChallenge" && current != "game") return;
  Hide(false);
  // The screen id read before hiding doubles as the event's payload and tells which mode should
  // restart.
  GameEvent::Trigger(GameEventType::RequestGameRestart, current);
}

void SettingPopup::OnHomeButton() {
  Hide(false);
  if (ScreenManager* screens = ScreenManager::Instance()) screens->Show("menu");
}

void SettingPopup::OnLeaderboardButton() {
  Hide(false);
  AdmobUmpManager* consent = AdmobUmpManager::Instance();
  // The same test as in RefreshLeaderboardLook, so the action matches the look as long as the
  // consent state has not changed since the last refresh. Without a consent manager the
  // leaderboard opens.
  if (consent != nullptr && !consent->IsNotRequiredUser()) {
    consent->ShowPrivacyOptionsForm();
    return;
  }
  if (GooglePlayManager* play = GooglePlayManager::Instance()) play->ShowLeaderBoardUI();
}

void SettingPopup::OnPlayCodeButton() {
  // Hides this popup before asking for the next one, so the settings do not stay open beneath the
  // code entry.
  Hide(false);
  if (PopupManager* popups = PopupManager::Instance()) popups->Show(PopupName::PLAY_CODE);
}

// Covers the fair deals icon as well as the two sound ones. The mute flags are inverted, with true
// giving the off picture, while FairDeals true gives the on picture.
void SettingPopup::RefreshSoundIcons() {
  if (_musicIcon != nullptr) _musicIcon->SetPicture(GameSetting::MuteMusic() ? _musicOff : _musicOn);
  if (_soundIcon != nullptr) _soundIcon->SetPicture(GameSetting::MuteSound() ? _soundOff : _soundOn);
  if (_fairDealsIcon != nullptr) _fairDealsIcon->SetPicture(GameSetting::FairDeals() ? _fairDealsOn : _fairDealsOff);
}

void SettingPopup::RefreshLeaderboardLook() {
  AdmobUmpManager* consent = AdmobUmpManager::Instance();
  bool privacy = consent != nullptr && !consent->IsNotRequiredUser();
  if (_leaderboardImage != nullptr) _leaderboardImage->SetPicture(privacy ? _privacyImage : _leaderboardPicture);
  if (_leaderboardLabel != nullptr) {
    _leaderboardLabel->SetText(UITheme::Localized(privacy ? "Settings.PRIVACY_OPTIONS" : "Settings.LEADERBOARD"));
  }
}

// Stacks the active buttons, then the entries, and fits container and shadow to the result. Call
// it after anything that changes which buttons, entries or code line are shown.
void SettingPopup::Relayout() {
  int shown = 0;
  for (UIButton* button : _buttons) {
    // Hidden buttons take no slot: with only RATE and HOME active, HOME moves up to slot 1, and
    // its top lies at 214 + 106 = 320.
    if (button == nullptr || !button->GetNode().IsActiveSelf()) continue;
    auto* rect = button->GetNode().GetComponent<RectTransform>();
    rect->SetAnchoredPosition({0, -(ButtonsTop + ButtonStep * static_cast<float>(shown) + UITheme::ButtonHeight / 2)});
    ++shown;
  }
  // With three buttons shown this is 214 + 318 + 4 = 536, so the first entry is centred at 536 +
  // 33 = 569 below the content's top and the next at 635.
  const float entriesTop = ButtonsTop + ButtonStep * static_cast<float>(shown) + 4;
  for (size_t i = 0; i < _entries.size(); ++i) {
    if (auto* rect = _entries[i].row->GetComponent<RectTransform>()) {
      rect->SetAnchoredPosition({0, -(entriesTop + EntryStep * static_cast<float>(i) + EntryStep / 2)});
    }
  }
  const bool codeLine = _gameCodeText != nullptr && _gameCodeText->GetNode().IsActiveSelf();
  const float height = CardHeight(shown, _entries.size(), codeLine);
  if (animContainer != nullptr) {
    if (auto* rect = animContainer->GetComponent<RectTransform>()) {
      rect->SetSizeDelta({UITheme::PopupWidth, height});
      // The badge stands above the card: the two together sit in the middle of the screen, so a
      // tall card (every button and option row) keeps its badge on screen.
      float overhang = 0;
      if (Node* badge = animContainer->FindChild("Badge")) {
        if (auto* badgeRect = badge->GetComponent<RectTransform>()) {
          // How far the badge's upper edge rises above its anchor. A badge 100 high centred at 20
          // gives 70, and the card then moves down by 35.
          overhang = badgeRect->AnchoredPosition().y + badgeRect->SizeDelta().y / 2;
        }
      }
      rect->SetAnchoredPosition({0, -overhang / 2});
    }
  }
  if (_shadow != nullptr) {
    // The shadow is sized on its own, 8 larger each way than the card, so it has to follow each
    // change of height.
    if (auto* rect = _shadow->GetComponent<RectTransform>()) rect->SetSizeDelta({UITheme::PopupWidth + 8, height + 8});
  }
}
