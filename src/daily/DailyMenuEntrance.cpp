/*
 * Turns today's stored record and the loaded level groups into one of four modes, and sets the
 * panel's bar, mark, label and buttons from it. RefreshByCurrentDate does this when the panel is
 * created or enabled, when the menu comes back, and again when play is pressed, so the press acts
 * on a fresh mode. Both buttons pass ContentSuitsApp before a scene is loaded. OnEnable and
 * OnDisable pair the screen listener that triggers the refresh.
 */
#include "daily/DailyMenuEntrance.h"

#include "common/DateUtil.h"
#include "content/LocalizationManager.h"
#include "content/RemoteAssetManager.h"
#include "daily/DailyDataManager.h"
#include "daily/DailyGameScreen.h"
#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "ui/popups/PopupManager.h"
#include "ui/screens/ProgressBar.h"
#include "ui/screens/ScreenManager.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"

// The record outranks the level: a game in progress gives Continue even when hasLevel is false.
// The level matters only without a record, where it decides between Play and NoData.
DailyMenuEntrance::Mode DailyMenuEntrance::ModeFor(bool hasRecord, bool recordComplete, bool hasLevel) {
  if (hasRecord) return recordComplete ? Mode::More : Mode::Continue;
  return hasLevel ? Mode::Play : Mode::NoData;
}

DailyMenuEntrance* DailyMenuEntrance::Create(Node* parent, Vector2 anchor) {
  Node* node = UITheme::UiNode(parent, "DailyMenuEntrance", anchor, {460, 96});
  UITheme::Panel(node, UITheme::BackgroundDeep, 1.1f)->SetRaycastTarget(false);
  auto* entrance = node->AddComponent<DailyMenuEntrance>();
  entrance->_calendarButton =
      UITheme::MakeIconButton(node, "DailyCalendarButton", "icon_trophy", ButtonStyle::Accent, {0, 0.5f}, 76, {52, 0});
  entrance->_titleText = UITheme::Label(node, "Title", "", {0, 1}, {200, 36}, {200, -26}, UITheme::BodySize, UITheme::OnColor,
                                        TextAlign::MiddleLeft, true);
  entrance->_dateText = UITheme::Label(node, "Date", "", {0, 1}, {200, 28}, {200, -56}, UITheme::CaptionSize, UITheme::Gold,
                                       TextAlign::MiddleLeft);
  Node* bar = UITheme::UiNode(node, "Progress", {0, 0}, {190, 14}, {195, 20});
  entrance->_progress = ProgressBar::Create(bar, {190, 12});
  Image* mark = UITheme::Icon(node, "CompletedMark", "icon_check", {0, 0}, 30, {304, 20}, UITheme::Primary);
  entrance->_completedMark = &mark->GetNode();
  entrance->_playButton = UITheme::MakeButton(node, "DailyMenuPlayButton", UITheme::Localized("StringTable.COMMON_PLAY"),
                                              ButtonStyle::Primary, {1, 0.5f}, {140, 72}, {-80, 0});
  entrance->_playButton->GetComponent<UIButton>()->AddListener([entrance] { entrance->OnPlay(); });
  entrance->_calendarButton->GetComponent<UIButton>()->AddListener([] {
    // On a refusal ContentSuitsApp has already asked for the update prompt, so nothing more is
    // done here.
    if (ContentSuitsApp()) DailyGameScreen::Open("");
  });
  // The refresh from OnEnable returned early while the parts were missing, so this call does the
  // first real fill and must come after all of them.
  entrance->RefreshByCurrentDate();
  return entrance;
}

void DailyMenuEntrance::OnEnable() {
  RefreshByCurrentDate();
  // A set _screens means the listener is attached, which prevents a second one. If no manager
  // exists yet, the next enable tries again.
  if (_screens == nullptr && ScreenManager::Instance() != nullptr) {
    _screens = ScreenManager::Instance();
    _listener = _screens->OnSwitchingScreens.Add([this](const std::string&, const std::string& next) {
      if (next == "menu" || next.empty()) RefreshByCurrentDate();
    });
  }
}

void DailyMenuEntrance::OnDisable() {
  // The stored pointer is used only if it is still the current manager, since the one subscribed
  // to may have been replaced or destroyed in the meantime.
  if (_screens != nullptr && ScreenManager::Instance() == _screens) _screens->OnSwitchingScreens.Remove(_listener);
  _screens = nullptr;
  _listener = 0;
}

void DailyMenuEntrance::RefreshByCurrentDate() {
  // Enabled as it is added, before Create has made its parts.
  if (_titleText == nullptr || _playButton == nullptr) return;
  // One day string serves the label, the record and the level lookup, so they agree even if
  // midnight passes during the refresh.
  const std::string today = DateUtil::NowString(DateUtil::DayPattern);
  if (std::optional<DateTime> date = DateUtil::Parse(today, DateUtil::DayPattern)) {
    _dateText->SetText(LocalizationManager::GetDateTimeLocaleString(*date, DateTimeLocalizationStringOutputType::DayAndMonth));
  }
  _titleText->SetText(UITheme::Localized("Daily.DAILY_CHALLENGE"));
  std::optional<GameInstanceData> record = DailyDataManager::GetGameInstance(today);
  RemoteAssetManager* registry = RemoteAssetManager::Instance();
  // Stays false without a registry or groups; with no record either, the mode is then NoData.
  bool hasLevel = false;
  if (registry != nullptr && !registry->DailyLevelGroupList().empty()) {
    for (const auto& group : registry->DailyLevelGroupList()) {
      if (group->Month == DateUtil::DayStringToMonth(today)) hasLevel = group->FindLevel(today) != nullptr;
    }
  }
  _mode = ModeFor(record.has_value(), record && record->IsCompleted(), hasLevel);
  float fill = 0;
  std::string label = "StringTable.COMMON_PLAY";
  switch (_mode) {
    case Mode::More: fill = 1; label = "StringTable.COMMON_MORE"; break;
    // ModeFor returns Continue only when a record exists, so it can be dereferenced here.
    case Mode::Continue: fill = record->GetTargetProgress(); label = "Common.CONTINUE"; break;
    case Mode::Play:
    case Mode::NoData: break;
  }
  _progress->UpdateProgress(fill, false);
  _completedMark->SetActive(_mode == Mode::More);
  _calendarButton->SetActive(_mode != Mode::NoData);
  if (Text* text = _playButton->GetComponentInChildren<Text>()) text->SetText(UITheme::Localized(label));
  _playButton->GetComponent<UIButton>()->SetInteractable(_mode != Mode::NoData);
}

bool DailyMenuEntrance::ContentSuitsApp() {
  RemoteAssetManager* registry = RemoteAssetManager::Instance();
  // Without a registry there is nothing to compare, and the content counts as suitable.
  if (registry == nullptr || registry->IsBasicContentCompatibleWithApp()) return true;
  // Levels made for a newer game could play wrongly here: ask for the update instead.
  if (PopupManager* popups = PopupManager::Instance()) popups->Show(PopupName::APPLICATION_VERSION_UPDATE);
  return false;
}

void DailyMenuEntrance::OnPlay() {
  // The panel may have stayed open past midnight: a mode of More worked out at 23:59 would be
  // yesterday's by 00:01.
  RefreshByCurrentDate();
  // NoData skips the check, so no update prompt appears when there is nothing to play.
  if (_mode != Mode::NoData && !ContentSuitsApp()) return;
  switch (_mode) {
    case Mode::More: DailyGameScreen::Open(""); break;
    case Mode::Continue:
    case Mode::Play: DailyGameScreen::Open(DateUtil::NowString(DateUtil::DayPattern)); break;
    // Without today's level there is nothing to download from here: the panel's button is off.
    case Mode::NoData: break;
  }
}
