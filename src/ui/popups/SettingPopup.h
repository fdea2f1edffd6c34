// SettingPopup: the settings dialog of the menu and of both game screens. In-data: any number of
// ButtonType values, the buttons to show (the menu asks for RATE, HOME and LEADERBOARD; the game
// screens for RATE, REPLAY and HOME); none, or an empty array, leaves the buttons as they were.
// It always offers the music and sound toggles (GameSetting, saved at once, applied to the sound
// service) and shows the application version with the content version. Players under the ad
// consent requirement (AdmobUmpManager::IsNotRequiredUser false) get the privacy options form from
// the leaderboard button, which then wears the privacy picture. Replay raises GameEvent's restart
// request for the running mode. Below the buttons, the options other parts of the game add with
// AddEntry: a row each, its label and a button showing the option's value. Closes not cancelled,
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
  enum class ButtonType : int { RATE = 0, REPLAY = 1, HOME = 2, LEADERBOARD = 3 };
  static constexpr int ButtonCount = 4;

  std::array<UIButton*, ButtonCount> _buttons{};
  UIButton* _musicButton = nullptr;
  UIButton* _soundButton = nullptr;
  UIButton* _closeButton = nullptr;
  Image* _musicIcon = nullptr;
  Image* _soundIcon = nullptr;
  std::string _musicOn = "icon_music";
  std::string _musicOff = "icon_music_off";
  std::string _soundOn = "icon_sound";
  std::string _soundOff = "icon_sound_off";
  Text* _versionText = nullptr;
  // The leaderboard button's picture and label, and what replaces them for consent-bound players.
  Image* _leaderboardImage = nullptr;
  Text* _leaderboardLabel = nullptr;
  std::string _leaderboardPicture = "icon_leaderboard";
  std::string _privacyImage = "icon_privacy";
  // The application version, and where the loaded content's version comes from ("" for none).
  std::string applicationVersion;
  std::function<std::string()> contentVersion;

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
  void OnRateButton();
  void OnReplayButton();
  void OnHomeButton();
  void OnLeaderboardButton();

 private:
  void RefreshSoundIcons();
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
