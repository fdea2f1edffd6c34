#include "classic/AwardPopup.h"

#include "classic/ClassicDataManager.h"
#include "classic/ClassicGameStatistics.h"
#include "classic/ClassicReplayViewer.h"
#include "classic/ClassicStatisticsPage.h"
#include "runtime/ClipMask.h"
#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"

#include <algorithm>
#include <string>

namespace {
constexpr float RowHeight = 92;
constexpr float RowsTop = 40;
constexpr float ToggleHeight = 96;
// Room for the daily page's four rows and its pager.
constexpr float PageHeight = 702;
constexpr float KnobTravel = 130;
// The rows sit from the top of the classic page, the finished-game picker under them.
constexpr float ClassicTop = 14;
constexpr float WatchCardHeight = ReplayPickerCard::Height;

struct RecordRow {
  ScoreRecordType type;
  const char* labelKey;
};
constexpr RecordRow Rows[AwardPopup::RecordCount] = {
    {ScoreRecordType::BEST_TODAY, "ScoreRecord.TODAY"},
    {ScoreRecordType::BEST_WEEK, "ScoreRecord.THIS_WEEK"},
    {ScoreRecordType::BEST_MONTH, "ScoreRecord.THIS_MONTH"},
    {ScoreRecordType::BEST_YEAR, "ScoreRecord.THIS_YEAR"},
    {ScoreRecordType::BEST_EVER, "ScoreRecord.ALL_TIME"},
};
}  // namespace

AwardPopup* AwardPopup::Create(Node* layerOrParent) {
  const float height = UITheme::HeaderHeight + ToggleHeight + PageHeight + 170;
  PopupFrame frame = UITheme::BuildPopupFrame(layerOrParent, "AwardPopup", {UITheme::PopupWidth, height},
                                              UITheme::Localized("ScoreRecord.RECORDS_TITLE"), "icon_crown");
  auto* popup = Popup::AttachTo<AwardPopup>(frame);
  // The toggle: a track with a knob under the selected option's name.
  Node* toggle = UITheme::MakeButton(frame.content, "AwardToggleButton", "", ButtonStyle::Secondary, {0.5f, 1},
                                     {KnobTravel * 2 + 250, 72}, {0, -ToggleHeight / 2 - 4});
  popup->_toggleButton = toggle->GetComponent<UIButton>();
  popup->_knob = UITheme::UiNode(toggle, "Knob", {0.5f, 0.5f}, {250, 60}, {-KnobTravel, 0});
  UITheme::Panel(popup->_knob, UITheme::Header, 0.8f)->SetRaycastTarget(false);
  popup->_dailyOption = UITheme::Label(toggle, "DailyOption", UITheme::Localized("Daily.TROPHIES"), {0.5f, 0.5f}, {240, 56},
                                       {-KnobTravel, 0}, UITheme::BodySize, UITheme::OnColor, TextAlign::MiddleCenter, true);
  popup->_classicOption = UITheme::Label(toggle, "ClassicOption", UITheme::Localized("StringTable.CLASSIC_MODE"), {0.5f, 0.5f},
                                         {240, 56}, {KnobTravel, 0}, UITheme::BodySize, UITheme::Ink, TextAlign::MiddleCenter, true);
  // Both pages sit in a clip mask so the one off to the side never shows.
  Node* viewport = UITheme::UiNode(frame.content, "Pages", {0.5f, 1}, {UITheme::PopupWidth, PageHeight},
                                   {0, -ToggleHeight - PageHeight / 2});
  viewport->AddComponent<ClipMask>();
  popup->_dailyPage = UITheme::UiNode(viewport, "DailyPage", {0.5f, 0.5f}, {UITheme::PopupWidth, PageHeight});
  popup->_classicPage = UITheme::UiNode(viewport, "ClassicPage", {0.5f, 0.5f}, {UITheme::PopupWidth, PageHeight});
  const float classicTop = ClassicTop;
  for (int i = 0; i < RecordCount; ++i) {
    const float y = -(classicTop + RowsTop + RowHeight * static_cast<float>(i) + RowHeight / 2);
    Node* row = UITheme::UiNode(popup->_classicPage, std::string("Row") + std::to_string(i), {0.5f, 1}, {520, RowHeight - 12},
                                {0, y});
    UITheme::Panel(row, UITheme::CardInset, 0.8f)->SetRaycastTarget(false);
    UITheme::Label(row, "Label", UITheme::Localized(Rows[i].labelKey), {0, 0.5f}, {270, 60}, {28 + 135, 0},
                   UITheme::BodySize, UITheme::InkSoft, TextAlign::MiddleLeft, true);
    popup->_classicScoreTexts[static_cast<size_t>(i)] =
        UITheme::Label(row, "Score", "", {1, 0.5f}, {220, 60}, {-(24 + 110), 0}, UITheme::HeadingSize,
                       i == RecordCount - 1 ? UITheme::Accent : UITheme::Ink, TextAlign::MiddleRight, true);
  }
  popup->_watchCard.Build(popup->_classicPage, -(classicTop + RowsTop + RowHeight * RecordCount + 10 + WatchCardHeight / 2),
                          UITheme::Localized("Replay.LAST_GAMES"), UITheme::Localized("Replay.NO_GAMES"), [](size_t index) {
                            ClassicReplayViewer* viewer = ClassicReplayViewer::Instance();
                            return viewer != nullptr ? viewer->Watch(index) : UITheme::Localized("Replay.CANNOT_WATCH");
                          });
  popup->_statisticsButton =
      UITheme::MakeButton(frame.content, "StatisticsButton", UITheme::Localized("Statistics.TITLE"),
                          ButtonStyle::Secondary, {0.5f, 0}, {256, UITheme::ButtonHeight}, {-136, 60})
          ->GetComponent<UIButton>();
  popup->_okButton = UITheme::MakeButton(frame.content, "OkButton", UITheme::Localized("Common.OK"),
                                         ButtonStyle::Primary, {0.5f, 0}, {256, UITheme::ButtonHeight}, {136, 60})
                         ->GetComponent<UIButton>();
  popup->_closeButton = UITheme::MakeIconButton(frame.container, "CloseButton", "icon_cross", ButtonStyle::Danger,
                                                {1, 1}, 76, {-52, -52})
                            ->GetComponent<UIButton>();
  return popup;
}

void AwardPopup::Initialize() {
  Popup::Initialize();
  if (_okButton != nullptr) _okButton->AddListener([this] { Hide(false); });
  // The page takes the board's place rather than opening under it.
  if (_statisticsButton != nullptr) {
    _statisticsButton->AddListener([this] {
      Hide(false);
      ClassicStatisticsPage::Open();
    });
  }
  if (_closeButton != nullptr) _closeButton->AddListener([this] { Hide(false); });
  if (_toggleButton != nullptr) _toggleButton->AddListener([this] { SwitchToggle(); });
}

void AwardPopup::SwitchToggle() {
  Select(_displayType == PersonRecordPopupDisplayType::Daily ? PersonRecordPopupDisplayType::Classic
                                                               : PersonRecordPopupDisplayType::Daily,
         true);
}

void AwardPopup::Select(PersonRecordPopupDisplayType type, bool animated) {
  _displayType = type;
  const bool daily = type == PersonRecordPopupDisplayType::Daily;
  const float knobX = daily ? -KnobTravel : KnobTravel;
  const float dailyX = daily ? 0 : -PageSlideWidth;
  const float classicX = daily ? PageSlideWidth : 0;
  _slide.Kill(false);
  if (!animated) {
    _knob->SetLocalPosition({knobX, 0, 0});
    _dailyPage->SetLocalPosition({dailyX, 0, 0});
    _classicPage->SetLocalPosition({classicX, 0, 0});
    SetOptionLooks();
    return;
  }
  _slide = Sequence::Create();
  _slide.Append(Tween::LocalMoveX(_knob, knobX, SlideSeconds).SetEase(Ease::Linear));
  _slide.Join(Tween::LocalMoveX(_dailyPage, dailyX, SlideSeconds).SetEase(Ease::Linear));
  _slide.Join(Tween::LocalMoveX(_classicPage, classicX, SlideSeconds).SetEase(Ease::Linear));
  _slide.AppendCallback([this] { SetOptionLooks(); });
  _slide.SetUnscaledTime().SetLink(&GetNode());
}

void AwardPopup::SetOptionLooks() {
  const bool daily = _displayType == PersonRecordPopupDisplayType::Daily;
  _dailyOption->SetColor(daily ? UITheme::OnColor : UITheme::Ink);
  _classicOption->SetColor(daily ? UITheme::Ink : UITheme::OnColor);
}

void AwardPopup::OnShowing(const PopupData* inData) {
  ClassicGameStatistics statistics = ClassicDataManager::GetStatistics().value_or(ClassicGameStatistics{});
  // Bests of periods that have ended are cleared (and saved) before they are shown.
  statistics.UpdatePeriodRecord();
  for (int i = 0; i < RecordCount; ++i) {
    Text* text = _classicScoreTexts[static_cast<size_t>(i)];
    if (text == nullptr) continue;
    const int record = statistics.GetRecord(Rows[i].type);
    text->SetText(record > 0 ? std::to_string(record) : UITheme::Localized("ScoreRecord.NO_RECORD"));
  }
  // The finished games can be watched again only where the game screen's viewer is.
  const bool watchable = ClassicReplayViewer::Instance() != nullptr;
  std::vector<ReplayPickerCard::Entry> entries;
  if (watchable) {
    // "yyyy-MM-dd HH:mm": the minute is enough to know the game again.
    for (const ClassicFinishedGame& game : ClassicReplayViewer::GamesNewestFirst()) entries.push_back({game.EndTime.substr(0, 16), game.Score});
  }
  if (Node* card = _watchCard.Card()) card->SetActive(watchable);
  _watchCard.SetEntries(std::move(entries));
  Select(PersonRecordPopupDisplayType::Daily, false);
  Popup::OnShowing(inData);
}
