/*
 * Builds the records board in code and drives it. Create lays out the node tree once and keeps
 * pointers to the parts that change; Initialize then hooks up the frame's buttons, while the watch
 * card's buttons get their listeners as they are built. Each opening runs OnShowing, which refills
 * the period bests and the finished games, picks the newest game and snaps to the daily page. From
 * there _displayType decides where the knob and pages stand, and _watchPicked, an index into
 * _finishedGames, decides what the card shows.
 */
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
// Offset of the knob's centre from the middle of the toggle. With the 250-wide knob the track
// becomes 130 * 2 + 250 = 510 wide, so the knob ends flush with either edge.
constexpr float KnobTravel = 130;
// The rows sit from the top of the classic page, the finished-game picker under them.
constexpr float ClassicTop = 14;
constexpr float WatchCardHeight = 150;

struct RecordRow {
  ScoreRecordType type;
  const char* labelKey;
};
// The index ties an entry both to its row on the page and to its slot in _classicScoreTexts, so
// labels and scores stay paired. Fewer entries than RecordCount would still compile and leave a
// null labelKey.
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
  // The knob covers half of the toggle, so it must not take the presses meant for the button
  // beneath it.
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
    // Measured down from the page's top edge to the row's centre: row 0 sits at -(14 + 40 + 46) =
    // -100, row 4 at -(14 + 40 + 368 + 46) = -468.
    const float y = -(classicTop + RowsTop + RowHeight * static_cast<float>(i) + RowHeight / 2);
    Node* row = UITheme::UiNode(popup->_classicPage, std::string("Row") + std::to_string(i), {0.5f, 1}, {520, RowHeight - 12},
                                {0, y});
    UITheme::Panel(row, UITheme::CardInset, 0.8f)->SetRaycastTarget(false);
    // Offsets place the centre of a box: 28 + 135 is a margin of 28 plus half the width of 270.
    // The score does the same from the right edge with 24 + 110.
    UITheme::Label(row, "Label", UITheme::Localized(Rows[i].labelKey), {0, 0.5f}, {270, 60}, {28 + 135, 0},
                   UITheme::BodySize, UITheme::InkSoft, TextAlign::MiddleLeft, true);
    // Stays empty until OnShowing writes the record.
    popup->_classicScoreTexts[static_cast<size_t>(i)] =
        UITheme::Label(row, "Score", "", {1, 0.5f}, {220, 60}, {-(24 + 110), 0}, UITheme::HeadingSize,
                       i == RecordCount - 1 ? UITheme::Accent : UITheme::Ink, TextAlign::MiddleRight, true);
  }
  // The card's centre comes to -(14 + 40 + 460 + 10 + 75) = -599, so it covers 524 to 674 of the
  // page's 702 and stays inside the clip mask.
  popup->BuildWatchCard(-(classicTop + RowsTop + RowHeight * RecordCount + 10 + WatchCardHeight / 2));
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

void AwardPopup::BuildWatchCard(float y) {
  Node* card = UITheme::UiNode(_classicPage, "WatchCard", {0.5f, 1}, {520, WatchCardHeight}, {0, y});
  UITheme::Panel(card, UITheme::CardInset, 0.8f)->SetRaycastTarget(false);
  // A child of the card, not of _watchGame, so it can still say that there are no games while the
  // picker is hidden.
  _watchCaption = UITheme::Label(card, "Caption", UITheme::Localized("Replay.LAST_GAMES"), {0.5f, 1}, {490, 40}, {0, -26},
                                 UITheme::CaptionSize, UITheme::InkSoft, TextAlign::MiddleCenter, true);
  _watchGame = UITheme::UiNode(card, "Game", {0.5f, 0.5f}, {520, 90}, {0, -18});
  // Builds one arrow; its listener keeps `step` by value and passes it to PickGame on each press.
  auto arrow = [this](const std::string& name, const std::string& label, float x, int step) {
    Node* button = UITheme::MakeButton(_watchGame, name, label, ButtonStyle::Secondary, {0.5f, 0.5f}, {60, 72}, {x, 0});
    UIButton* ui = button->GetComponent<UIButton>();
    ui->AddListener([this, step] { PickGame(step); });
    return ui;
  };
  // The list runs from newest to oldest, so a higher index is an older game and this arrow steps
  // by +1.
  _watchOlder = arrow("WatchOlderButton", "\u25c0", -222, 1);
  _watchNewer = arrow("WatchNewerButton", "\u25b6", 28, -1);
  // -97 is midway between the arrows at -222 and 28; a width of 176 fits between their inner edges
  // at -192 and -2.
  _watchDate = UITheme::Label(_watchGame, "Date", "", {0.5f, 0.5f}, {176, 34}, {-97, 18}, UITheme::CaptionSize,
                              UITheme::InkSoft, TextAlign::MiddleCenter, false);
  _watchScore = UITheme::Label(_watchGame, "Score", "", {0.5f, 0.5f}, {176, 40}, {-97, -18}, UITheme::BodySize,
                               UITheme::Ink, TextAlign::MiddleCenter, true);
  _watchButton = UITheme::MakeButton(_watchGame, "WatchGameButton", UITheme::Localized("Replay.WATCH"), ButtonStyle::Primary,
                                     {0.5f, 0.5f}, {178, 76}, {158, 0})
                     ->GetComponent<UIButton>();
  _watchButton->AddListener([this] { WatchPicked(); });
}

// Redraws the card from _finishedGames and _watchPicked. It also resets the caption's text and
// colour, which removes a refusal left there by WatchPicked.
void AwardPopup::ShowPickedGame() {
  const bool any = !_finishedGames.empty();
  _watchGame->SetActive(any);
  _watchCaption->SetColor(UITheme::InkSoft);
  _watchCaption->SetText(UITheme::Localized(any ? "Replay.LAST_GAMES" : "Replay.NO_GAMES"));
  if (!any) return;
  // Keeps the index inside the list; size() - 1 cannot wrap because the empty list has returned
  // above.
  _watchPicked = std::min(_watchPicked, _finishedGames.size() - 1);
  const ClassicFinishedGame& game = _finishedGames[_watchPicked];
  // "yyyy-MM-dd HH:mm": the minute is enough to know the game again.
  _watchDate->SetText(game.EndTime.substr(0, 16));
  std::string score = UITheme::Localized("Replay.SCORE");
  // A translation without the placeholder is shown as it is, without the number.
  if (size_t at = score.find("{0}"); at != std::string::npos) score.replace(at, 3, std::to_string(game.Score));
  _watchScore->SetText(score);
  // Each arrow is disabled at its end of the list; with a single game both are.
  _watchOlder->SetInteractable(_watchPicked + 1 < _finishedGames.size());
  _watchNewer->SetInteractable(_watchPicked > 0);
}

void AwardPopup::PickGame(int step) {
  if (_finishedGames.empty()) return;
  // Signed arithmetic, because _watchPicked is unsigned and 0 - 1 would wrap to a huge index
  // instead of failing the check below.
  const long long picked = static_cast<long long>(_watchPicked) + step;
  if (picked < 0 || picked >= static_cast<long long>(_finishedGames.size())) return;
  _watchPicked = static_cast<size_t>(picked);
  ShowPickedGame();
}

// Hands the viewer a position in the list taken at the last opening, so the viewer has to count
// the games in the same newest-first order. An empty answer means the replay opened; other text is
// the reason it did not, and it stays until ShowPickedGame next runs.
void AwardPopup::WatchPicked() {
  ClassicReplayViewer* viewer = ClassicReplayViewer::Instance();
  const std::string refused = viewer != nullptr ? viewer->Watch(_watchPicked) : UITheme::Localized("Replay.CANNOT_WATCH");
  if (refused.empty()) return;
  // Said in the caption's place, so the player sees why nothing opened.
  _watchCaption->SetColor(UITheme::DangerLip);
  _watchCaption->SetText(refused);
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

// The one place that moves between pages. The pages stay PageSlideWidth apart: daily puts them at
// 0 and 720, classic at -720 and 0.
void AwardPopup::Select(PersonRecordPopupDisplayType type, bool animated) {
  _displayType = type;
  const bool daily = type == PersonRecordPopupDisplayType::Daily;
  const float knobX = daily ? -KnobTravel : KnobTravel;
  const float dailyX = daily ? 0 : -PageSlideWidth;
  const float classicX = daily ? PageSlideWidth : 0;
  // A quick second press lands here in mid-slide. The old sequence has to stop first, or two would
  // move the same nodes; the new one starts from wherever they stand.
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
  // On the animated path the label colours change only when the knob has arrived; the snapping
  // path sets them at once.
  _slide.AppendCallback([this] { SetOptionLooks(); });
  // Unscaled time lets the slide run while game time is paused. The link ties it to this node,
  // which matters because the callback uses `this`.
  _slide.SetUnscaledTime().SetLink(&GetNode());
}

void AwardPopup::SetOptionLooks() {
  const bool daily = _displayType == PersonRecordPopupDisplayType::Daily;
  _dailyOption->SetColor(daily ? UITheme::OnColor : UITheme::Ink);
  _classicOption->SetColor(daily ? UITheme::Ink : UITheme::OnColor);
}

void AwardPopup::OnShowing(const PopupData* inData) {
  // Without saved statistics a default object stands in, so the page can still be filled.
  ClassicGameStatistics statistics = ClassicDataManager::GetStatistics().value_or(ClassicGameStatistics{});
  // Bests of periods that have ended are cleared (and saved) before they are shown.
  statistics.UpdatePeriodRecord();
  for (int i = 0; i < RecordCount; ++i) {
    Text* text = _classicScoreTexts[static_cast<size_t>(i)];
    if (text == nullptr) continue;
    const int record = statistics.GetRecord(Rows[i].type);
    // Zero or less counts as no record and shows the localized text instead of a number.
    text->SetText(record > 0 ? std::to_string(record) : UITheme::Localized("ScoreRecord.NO_RECORD"));
  }
  // The finished games can be watched again only where the game screen's viewer is.
  _finishedGames = ClassicReplayViewer::Instance() != nullptr ? ClassicReplayViewer::GamesNewestFirst()
                                                               : std::vector<ClassicFinishedGame>();
  _watchPicked = 0;
  // The card is reached as the parent of _watchGame. Without a viewer the whole card is hidden,
  // caption included.
  if (Node* card = _watchGame != nullptr ? _watchGame->Parent() : nullptr) card->SetActive(ClassicReplayViewer::Instance() != nullptr);
  if (_watchGame != nullptr) ShowPickedGame();
  // Snaps without animation, so a board closed on the classic page does not slide when it opens
  // again.
  Select(PersonRecordPopupDisplayType::Daily, false);
  Popup::OnShowing(inData);
}
