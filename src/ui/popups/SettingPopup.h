// SettingPopup: the settings dialog of the menu and of both game screens. In-data: any number of
// ButtonType values, the buttons to show (the menu asks for RATE, PLAY_CODE and LEADERBOARD; the
// game screens for RATE, REPLAY and HOME); none, or an empty array, leaves the buttons as they were.
// It always offers the music and sound toggles (GameSetting, saved at once, applied to the sound
// service), the "Fair deals" toggle (GameSetting, read by the next classic refill), the block look
// toggle (colourful or classic, saved in GameSetting; onBlockLookChanged lets the running game
// redraw its blocks), the running game's code when there is one (gameCode), and the application
// version with the content version. Players under the ad
// consent requirement (AdmobUmpManager::IsNotRequiredUser false) get the privacy options form from
// the leaderboard button, which then wears the privacy picture. Replay raises GameEvent's restart
// request for the running mode. Below the buttons, the options other parts of the game add with
// AddEntry: a row each, its label and a button showing the option's value. The popup adds rows
// of its own for the play settings (pattern marks on/off, left-handed on/off, drag offset
// none/normal/high), reduced motion (on/off, read as each shake or celebration starts) and larger
// text (on/off, every fitted label at once), saved
// in GameSetting at once; onPlaySettingsChanged lets the running board follow the play settings. Closes not cancelled,
// with no out-data. Main thread only.
#pragma once

#include "ui/popups/Popup.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class Image;
class Node;
class Text;
class UIButton;

class SettingPopup : public Popup {
 public:
  enum class ButtonType : int { RATE = 0, REPLAY = 1, HOME = 2, LEADERBOARD = 3, PLAY_CODE = 4 };
  static constexpr int ButtonCount = 5;

  std::array<UIButton*, ButtonCount> _buttons{};
  UIButton* _musicButton = nullptr;
  UIButton* _soundButton = nullptr;
  UIButton* _blocksButton = nullptr;
  Image* _blocksIcon = nullptr;
  Text* _blocksLabel = nullptr;
  std::string _blocksColourful = "block_orange";
  std::string _blocksClassic = "block_blue";
  Text* _gameCodeText = nullptr;
  UIButton* _closeButton = nullptr;
  Image* _musicIcon = nullptr;
  Image* _soundIcon = nullptr;
  std::string _musicOn = "icon_music";
  std::string _musicOff = "icon_music_off";
  std::string _soundOn = "icon_sound";
  std::string _soundOff = "icon_sound_off";
  UIButton* _fairDealsButton = nullptr;
  Image* _fairDealsIcon = nullptr;
  std::string _fairDealsOn = "icon_fair";
  std::string _fairDealsOff = "icon_fair_off";
  Text* _versionText = nullptr;
  // The leaderboard button's picture and label, and what replaces them for consent-bound players.
  Image* _leaderboardImage = nullptr;
  Text* _leaderboardLabel = nullptr;
  std::string _leaderboardPicture = "icon_leaderboard";
  std::string _privacyImage = "icon_privacy";
  // The application version, and where the loaded content's version comes from ("" for none;
  // by default the content registry's).
  std::string applicationVersion;
  std::function<std::string()> contentVersion;
  // The running game's code ("" or unset: none shown), and who redraws the blocks after the look
  // changed (the new look: true for colourful).
  std::function<std::string()> gameCode;
  std::function<void(bool colourful)> onBlockLookChanged;
  // Who applies the pattern marks, the hand and the drag offset to the board after one changed.
  std::function<void()> onPlaySettingsChanged;

  // An option row: the label (a localisation key) and a button named `name` + "Button" that shows
  // `value()` (text ready to show) and runs `onPress`; the value is read again after each press
  // and each time the popup opens.
  struct Entry {
    std::string name;
    std::string labelKey;
    std::function<std::string()> value;
    std::function<void()> onPress;
  };

  SettingPopup();

  static SettingPopup* Create(Node* layerOrParent);

  UIButton* GetButton(ButtonType type) const { return _buttons[static_cast<size_t>(type)]; }
  // Whether that button is shown.
  bool IsButtonShown(ButtonType type) const;
  // "Version: 1.0.0", with " (<content version>)" when content says its version.
  std::string VersionText() const;

  void Initialize() override;
  void OnShowing(const PopupData* inData) override;
  using Popup::OnShowing;
  void OnEnable() override;
  void Start() override;

  // Adds an option row under the buttons (any time; the card grows to hold it).
  void AddEntry(Entry entry);
  size_t EntryCount() const { return _entries.size(); }
  // The shown value of the entry with that name ("" when there is none).
  std::string EntryValue(const std::string& name) const;

  void OnMusicButton();
  void OnSoundButton();
  void OnFairDealsButton();
  void OnBlocksButton();
  void OnPatternMarksEntry();
  void OnLeftHandedEntry();
  // None, normal, high and round again.
  void OnDragOffsetEntry();
  void OnRateButton();
  void OnReplayButton();
  void OnHomeButton();
  void OnLeaderboardButton();
  // Opens popup PLAY_CODE ("Play a code").
  void OnPlayCodeButton();

 private:
  void RefreshSoundIcons();
  void RefreshBlockLook();
  void RefreshGameCode();
  // The leaderboard or the privacy look, by the player's consent requirement.
  void RefreshLeaderboardLook();
  // Stacks the shown buttons from the top and fits the card to them.
  void Relayout();
  void RefreshEntries();
  struct EntryRow {
    Entry entry;
    Node* row = nullptr;
    Text* valueText = nullptr;
  };
  Node* _content = nullptr;
  Node* _card = nullptr;
  Node* _shadow = nullptr;
  std::vector<EntryRow> _entries;
};
