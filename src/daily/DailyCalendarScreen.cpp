/*
 * Draws a month of daily challenges as a grid of day slots with a trophy bar and a play button,
 * and starts the chosen day. SwitchMonth, SelectDay and Show change _month and _selectedDay, then
 * Refresh redraws slots, count and bar from the saved games and sets _trophy. The trophy showcase
 * is not part of Refresh: it changes through ShowShowcase, so a newly won trophy can wait for its
 * animation. That path runs from Show to PlayCompletion, a delayed event, OnTrophyChanged and the
 * upgrade popup.
 */
#include "daily/DailyCalendarScreen.h"

#include "common/DateUtil.h"
#include "content/LocalizationManager.h"
#include "content/RemoteAssetManager.h"
#include "daily/DailyCalendarTrophyChangedEvent.h"
#include "daily/DailyDataEvent.h"
#include "daily/DailyDataManager.h"
#include "daily/DailyGameManager.h"
#include "daily/DailyGameScreen.h"
#include "runtime/SceneManager.h"
#include "runtime/Canvas.h"
#include "runtime/ClipMask.h"
#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "runtime/Sequence.h"
#include "ui/animations/QuietMotion.h"
#include "ui/animations/TweenAnimationManager.h"
#include "ui/popups/PopupManager.h"
#include "ui/screens/ProgressBar.h"
#include "ui/screens/ScreenManager.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"

#include <algorithm>
#include <chrono>
#include <fmt/format.h>

DailyCalendarScreen* DailyCalendarScreen::_instance = nullptr;

namespace {
constexpr float CellSize = 92;
// Bronze, silver, gold: the index is the trophy type's value minus one, as None has no colour
// here.
constexpr Color TrophyColors[3] = {Color::Hex(0xD08A4E), Color::Hex(0xC9D3E6), Color::Hex(0xF6CB45)};

// The zero padding makes text order equal date order, which AutoSelectDay relies on when it
// compares keys with >=.
std::string DayKey(int year, int month, int day) { return fmt::format("{:04}-{:02}-{:02}", year, month, day); }
std::string MonthKey(int year, int month) { return fmt::format("{:04}-{:02}", year, month); }

bool ParseMonth(const std::string& month, int& year, int& number) {
  // The pattern check comes first because stoi throws on text that is not a number. On false, year
  // and number keep the caller's values.
  if (!DateUtil::IsMonthPattern(month)) return false;
  year = std::stoi(month.substr(0, 4));
  number = std::stoi(month.substr(5, 2));
  return true;
}

std::string ShiftMonth(const std::string& month, int delta) {
  int year = 0, number = 0;
  if (!ParseMonth(month, year, number)) return month;
  // Counts months from year 0 so the year turns by itself: 2024-01 less one is 24288 - 1 = 24287,
  // which is year 2023 and month 24287 % 12 + 1 = 12, so 2023-12.
  int index = year * 12 + (number - 1) + delta;
  return MonthKey(index / 12, index % 12 + 1);
}

bool HasGroup(const std::string& month) {
  RemoteAssetManager* registry = RemoteAssetManager::Instance();
  if (registry == nullptr) return false;
  for (const auto& group : registry->DailyLevelGroupList()) {
    if (group->Month == month) return true;
  }
  return false;
}

void SetButtonLabel(Node* button, const std::string& label) {
  if (Text* text = button->GetComponentInChildren<Text>()) text->SetText(label);
}
}  // namespace

int DailyCalendarScreen::DaysInMonth(int year, int month) {
  using namespace std::chrono;
  return static_cast<int>(static_cast<unsigned>(year_month_day_last(std::chrono::year(year) / std::chrono::month(month) / last).day()));
}

// Number of empty slots before day 1 in a grid that starts on Monday. c_encoding counts from
// Sunday = 0, so 1 May 2024, a Wednesday, gives (3 + 6) % 7 = 2.
int DailyCalendarScreen::FirstWeekdayOffset(int year, int month) {
  using namespace std::chrono;
  const weekday first{sys_days(std::chrono::year(year) / std::chrono::month(month) / 1)};
  return static_cast<int>((first.c_encoding() + 6) % 7);  // Monday 0 .. Sunday 6
}

// The order of the checks decides. A missing month file disables the day even if a game is saved;
// a saved game comes before the date check, so a day already started stays open if the clock is
// set back. Today passes, since its midnight is not later than now. The selected variants never
// come from here; Refresh adds them.
CalendarDaySlotDisplayType DailyCalendarScreen::SlotTypeOf(const std::string& day, float* progress) {
  if (progress != nullptr) *progress = 0;
  if (!DailyDataManager::IsMonthFileExist(DateUtil::DayStringToMonth(day))) return CalendarDaySlotDisplayType::Disable;
  if (std::optional<GameInstanceData> record = DailyDataManager::GetGameInstance(day)) {
    if (record->IsCompleted()) return CalendarDaySlotDisplayType::Completed;
    if (progress != nullptr) *progress = record->GetTargetProgress();
    return CalendarDaySlotDisplayType::InProgress;
  }
  std::optional<DateTime> midnight = DateUtil::Parse(day, DateUtil::DayPattern);
  if (!midnight || *midnight > DateUtil::Now()) return CalendarDaySlotDisplayType::Disable;
  return CalendarDaySlotDisplayType::Default;
}

// Looks for a playable day from the anchor on, then backwards from it: with the anchor on the 10th
// it tries 10, 11 and on to the month's end, then 9, 8 and down to 1. In a past month with today
// as anchor every day is earlier, so the search starts at the last day. Returns an empty string
// when the month is malformed or no day can be played.
std::string DailyCalendarScreen::AutoSelectDay(const std::string& month, const std::string& anchorDay) {
  int year = 0, number = 0;
  if (!ParseMonth(month, year, number)) return "";
  const std::string anchor = anchorDay.empty() ? DateUtil::NowString(DateUtil::DayPattern) : anchorDay;
  std::vector<std::string> later, earlier;
  for (int d = 1; d <= DaysInMonth(year, number); ++d) {
    std::string key = DayKey(year, number, d);
    (key >= anchor ? later : earlier).push_back(std::move(key));
  }
  std::reverse(earlier.begin(), earlier.end());
  auto selectable = [](const std::string& day) {
    const CalendarDaySlotDisplayType type = SlotTypeOf(day);
    return type != CalendarDaySlotDisplayType::Completed && type != CalendarDaySlotDisplayType::Disable;
  };
  for (const auto* list : {&later, &earlier}) {
    for (const std::string& day : *list) {
      if (selectable(day)) return day;
    }
  }
  return "";
}

std::string DailyCalendarScreen::ProgressText(int completed, int levels, bool afterCompletedDay) {
  return afterCompletedDay ? fmt::format("{} / {}", completed, levels) : fmt::format("{}/{}", completed, levels);
}

// Bends the scale so that each trophy's count lands on its icon's mark. If bronze needed 10 and
// silver 20, 15 days would give 0.2 + 0.35 * 5 / 10 = 0.375. For a count of 0 or more the divisor
// cannot be zero: a branch is reached with c at or above the previous count and below this one, so
// the two differ. From gold on the bar stays full.
float DailyCalendarScreen::FillAmount(int c) {
  const float marks[3] = {0.2f, 0.55f, 1.0f};
  const int counts[3] = {DailyDataManager::BronzeTrophyRequiredCompletedCount(),
                         DailyDataManager::SilverTrophyRequiredCompletedCount(),
                         DailyDataManager::GoldTrophyRequiredCompletedCount()};
  float fromFill = 0;
  int fromCount = 0;
  for (int i = 0; i < 3; ++i) {
    if (c < counts[i]) {
      return fromFill + (marks[i] - fromFill) * static_cast<float>(c - fromCount) / static_cast<float>(counts[i] - fromCount);
    }
    fromFill = marks[i];
    fromCount = counts[i];
  }
  return marks[2];
}

DailyCalendarScreen* DailyCalendarScreen::Create(Node* canvas) {
  Node* node = UITheme::StretchNode(canvas, "DailyCalendarScreen");
  node->AddComponent<Image>()->SetColor(UITheme::Background);
  auto* screen = node->AddComponent<DailyCalendarScreen>();
  screen->id = DailyGameManager::CalendarScreenId;
  const float top = Canvas::Size().y;
  // A tall screen spreads the parts out; a squat one keeps them tight.
  const float spare = std::clamp((top - 1280) / 2, 0.0f, 260.0f);

  Node* back = UITheme::MakeIconButton(node, "CalendarReturnButton", "icon_cross", ButtonStyle::Secondary, {0, 1}, 84, {62, -62});
  back->GetComponent<UIButton>()->AddListener([] {
    // Goes to the home scene if one is set and registered, otherwise to the screen manager's home;
    // with neither, the press does nothing.
    const std::string& home = DailyGameScreen::HomeScene();
    if (!home.empty() && SceneManager::IsRegistered(home)) {
      SceneManager::LoadScene(home);
    } else if (ScreenManager* screens = ScreenManager::Instance()) {
      screens->Home();
    }
  });
  Node* awards = UITheme::MakeIconButton(node, "CalendarAwardsButton", "icon_crown", ButtonStyle::Accent, {1, 1}, 84, {-62, -62});
  awards->GetComponent<UIButton>()->AddListener([] {
    if (PopupManager* popups = PopupManager::Instance()) popups->Show(PopupName::SCORE_BOARD);
  });
  UITheme::Label(node, "CalendarHeading", UITheme::Localized("Daily.DAILY_CHALLENGE"), {0.5f, 1}, {440, 64}, {0, -62},
                 UITheme::TitleSize, UITheme::OnColor, TextAlign::MiddleCenter, true);

  Node* card = UITheme::UiNode(node, "CalendarCard", {0.5f, 1}, {680, 690}, {0, -130 - spare * 0.5f - 345});
  UITheme::Panel(card, UITheme::Card);
  screen->_title = UITheme::Label(card, "MonthTitle", "", {0.5f, 1}, {420, 64}, {0, -46}, UITheme::HeadingSize, UITheme::Ink,
                                  TextAlign::MiddleCenter, true);
  screen->_previousButton = UITheme::MakeIconButton(card, "CalendarPreviousMonthButton", "icon_play", ButtonStyle::Secondary,
                                                    {0, 1}, 64, {52, -46});
  screen->_previousButton->SetLocalScale({-1, 1, 1});
  screen->_nextButton = UITheme::MakeIconButton(card, "CalendarNextMonthButton", "icon_play", ButtonStyle::Secondary,
                                                {1, 1}, 64, {-52, -46});
  // Both listeners read _month at the press, not at creation. SwitchMonth itself also takes a
  // month without levels; hiding the arrow is what keeps the player from going there.
  screen->_previousButton->GetComponent<UIButton>()->AddListener([screen] { screen->SwitchMonth(ShiftMonth(screen->_month, -1)); });
  screen->_nextButton->GetComponent<UIButton>()->AddListener([screen] { screen->SwitchMonth(ShiftMonth(screen->_month, 1)); });
  static const char* weekdays[7] = {"Daily.WEEKDAY_MON", "Daily.WEEKDAY_TUE", "Daily.WEEKDAY_WED", "Daily.WEEKDAY_THU",
                                    "Daily.WEEKDAY_FRI", "Daily.WEEKDAY_SAT", "Daily.WEEKDAY_SUN"};
  const float left = -CellSize * 3;
  for (int c = 0; c < 7; ++c) {
    UITheme::Label(card, "Weekday", UITheme::Localized(weekdays[c]), {0.5f, 1}, {CellSize, 36}, {left + CellSize * c, -104},
                   UITheme::CaptionSize, UITheme::InkSoft, TextAlign::MiddleCenter, true);
  }
  // Slots are built once and reused for each month. Refresh finds their parts by the names
  // Progress, Fill and CompletedMark, so a child renamed here is silently skipped there.
  for (int i = 0; i < SlotCount; ++i) {
    const int row = i / 7, column = i % 7;
    Node* slot = UITheme::MakeButton(card, "DaySlot-" + std::to_string(i), "", ButtonStyle::Secondary, {0.5f, 1},
                                     {CellSize - 10, CellSize - 10}, {left + CellSize * column, -172 - CellSize * row});
    // The day's progress: a dim track with a gold fill from the left.
    Node* fill = UITheme::UiNode(slot, "Progress", {0.5f, 0}, {CellSize - 30, 8}, {0, 14});
    fill->AddComponent<Image>()->SetColor(UITheme::SecondaryLip.WithAlpha(0.5f));
    Node* gold = UITheme::StretchNode(fill, "Fill");
    auto* goldImage = gold->AddComponent<Image>();
    goldImage->SetColor(UITheme::Gold);
    goldImage->SetType(ImageType::Filled);
    goldImage->SetFillMethod(FillMethod::Horizontal);
    goldImage->SetFillOrigin(FillOrigin::Left);
    goldImage->SetRaycastTarget(false);
    fill->SetActive(false);
    Image* done = UITheme::Icon(slot, "CompletedMark", "icon_check", {0.5f, 0.5f}, 54, {0, 0}, UITheme::OnColor);
    done->GetNode().SetActive(false);
    const int index = i;
    // The slot stores just its index; the day follows from the month shown at the press. With an
    // offset of 2, slot 2 is day 1 and slot 11 is day 10.
    slot->GetComponent<UIButton>()->AddListener([screen, index] {
      int year = 0, number = 0;
      if (!ParseMonth(screen->_month, year, number)) return;
      const int day = index - FirstWeekdayOffset(year, number) + 1;
      if (day >= 1 && day <= DaysInMonth(year, number)) screen->SelectDay(DayKey(year, number, day));
    });
    screen->_slots[static_cast<size_t>(i)] = slot;
  }

  Node* progress = UITheme::UiNode(node, "MonthProgress", {0.5f, 1}, {680, 150}, {0, -840 - spare * 0.9f - 75});
  UITheme::Panel(progress, UITheme::BackgroundDeep);
  // The month's trophy on the left, its count and name above the bar beside it.
  screen->_showcase = UITheme::UiNode(progress, "TrophyShowcase", {0, 0.5f}, {120, 120}, {78, 0});
  screen->_showcaseLight = UITheme::Picture(screen->_showcase, "Light", "glow", {0.5f, 0.5f}, {170, 170}, {0, 0},
                                            Color(1, 0.86f, 0.45f, 0.55f));
  // The index equals the trophy type's value, None to Gold, which ShowShowcase relies on when it
  // picks the one to show.
  for (int t = 0; t < 4; ++t) {
    static const char* names[4] = {"ShowcaseNone", "ShowcaseBronze", "ShowcaseSilver", "ShowcaseGold"};
    const Color tint = t == 0 ? UITheme::Secondary.WithAlpha(0.6f) : TrophyColors[t - 1];
    screen->_showcaseImages[static_cast<size_t>(t)] =
        UITheme::Icon(screen->_showcase, names[t], "icon_trophy", {0.5f, 0.5f}, 96, {0, 0}, tint);
  }
  // The light flow: a pale band that sweeps across the trophy inside a mask.
  Node* flowMask = UITheme::UiNode(screen->_showcase, "LightFlowMask", {0.5f, 0.5f}, {96, 96});
  flowMask->AddComponent<ClipMask>();
  Image* flow = UITheme::Picture(flowMask, "LightFlow", "glow", {0.5f, 0.5f}, {60, 170}, {-75, 0}, Color(1, 0.98f, 0.9f, 1));
  flow->SetRaycastTarget(false);
  screen->_lightFlow = &flow->GetNode();
  screen->_lightFlow->SetLocalEulerAngles({0, 0, -20});
  screen->_lightFlow->SetActive(false);
  screen->_progressText = UITheme::Label(progress, "ProgressCount", "0/0", {0, 1}, {190, 50}, {250, -36}, UITheme::HeadingSize,
                                         UITheme::OnColor, TextAlign::MiddleLeft, true);
  screen->_trophyText = UITheme::Label(progress, "TrophyText", "", {1, 1}, {300, 50}, {-172, -36}, UITheme::BodySize,
                                       UITheme::Gold, TextAlign::MiddleRight, true);
  Node* bar = UITheme::UiNode(progress, "Bar", {0, 0}, {450, 36}, {155 + 225, 42});
  screen->_progressBar = ProgressBar::Create(bar, {450, 28});
  for (int t = 0; t < 3; ++t) {
    // The same marks as in FillAmount; change both together or the fill will miss the icons. The
    // bar starts at x = 155 and is 450 wide, so bronze stands at 155 + 90 = 245.
    const float marks[3] = {0.2f, 0.55f, 1.0f};
    screen->_trophyIcons[static_cast<size_t>(t)] =
        UITheme::Icon(progress, "Trophy", "icon_trophy", {0, 0}, 58, {155 + 450 * marks[t], 44}, TrophyColors[t]);
  }

  screen->_playButton = UITheme::MakeButton(node, "DailyPlayButton", UITheme::Localized("StringTable.COMMON_PLAY"), ButtonStyle::Primary,
                                            {0.5f, 1}, {420, UITheme::ButtonHeight + 8}, {0, -1060 - spare * 1.2f});
  screen->_playButton->GetComponent<UIButton>()->AddListener([screen] { screen->OnPlay(); });
  return screen;
}

void DailyCalendarScreen::Awake() {
  _instance = this;
  // New data jumps to the current month and chooses a day afresh, whatever month was open.
  _dataSubscription = EventBus::Subscribe<DailyDataEvent>([this](const DailyDataEvent&) {
    SwitchMonth(DateUtil::NowString(DateUtil::MonthPattern));
  });
  _trophySubscription = EventBus::Subscribe<DailyCalendarTrophyChangedEvent>(
      [this](const DailyCalendarTrophyChangedEvent& event) { OnTrophyChanged(event.Trophy, event.Icon); });
}

void DailyCalendarScreen::OnDestroy() {
  // A newer screen may already have taken _instance in its Awake; its pointer must not be wiped.
  if (_instance == this) _instance = nullptr;
  _dataSubscription.Unsubscribe();
  _trophySubscription.Unsubscribe();
  UIScreen::OnDestroy();
}

// With back set and a day selected, the month is redrawn around that day and a finished day gets
// its animation; otherwise the current month opens afresh. On the way back the showcase keeps the
// old trophy until OnTrophyChanged replaces it.
void DailyCalendarScreen::Show(bool back, bool immediate) {
  UIScreen::Show(back, immediate);
  if (back && !_selectedDay.empty()) {
    // Both copies come before Refresh and SelectDay, which overwrite _trophy and _selectedDay.
    const std::string day = _selectedDay;
    const DailyTrophyType before = _trophy;
    _month = DateUtil::DayStringToMonth(day);
    const bool completed = SlotTypeOf(day) == CalendarDaySlotDisplayType::Completed;
    Refresh(completed);
    if (completed) PlayCompletion(day, before);
    // Anchored on the day just played: an unfinished one is still playable and is picked again, a
    // finished one gives way to another. The flag is passed on because SelectDay refreshes again
    // and would otherwise undo the spaced count text.
    const std::string next = AutoSelectDay(_month, day);
    if (!next.empty()) SelectDay(next, completed); else RefreshPlayButton();
    return;
  }
  SwitchMonth(DateUtil::NowString(DateUtil::MonthPattern));
}

// Call it after Refresh, which has made the check mark active and put the new trophy in _trophy;
// before is the trophy held ahead of that Refresh.
void DailyCalendarScreen::PlayCompletion(const std::string& day, DailyTrophyType before) {
  int year = 0, number = 0;
  if (!ParseMonth(_month, year, number)) return;
  // Turns the day back into its slot: offset 2 and day 10 give slot 11.
  const int index = FirstWeekdayOffset(year, number) + std::stoi(day.substr(8, 2)) - 1;
  if (index < 0 || index >= SlotCount) return;
  Node* mark = _slots[static_cast<size_t>(index)]->FindChild("CompletedMark");
  if (mark != nullptr) {
    // The mark pops in once the player is back: 2.7 s, then up to 1.2 and back to 1.
    mark->SetLocalScale({0, 0, 1});
    Sequence pop = Sequence::Create();
    pop.AppendInterval(CompletionDelay)
        .Append(Tween::Scale(mark, 1.2f, 0.25f).SetEase(Ease::InSine))
        .Append(Tween::Scale(mark, 1.0f, 0.25f).SetEase(Ease::OutSine))
        .SetUnscaledTime()
        .SetLink(mark);
  }
  // The day's star flies to the month bar's star.
  if (TweenAnimationManager* animations = TweenAnimationManager::Instance()) {
    Node* star = _progressBar != nullptr && _progressBar->tailImage != nullptr ? &_progressBar->tailImage->GetNode() : nullptr;
    if (star != nullptr) animations->Play("DailyCalendarStarAnimation", {star});
  }
  const DailyTrophyType now = _trophy;
  // Past this line now is at least Bronze, so the index now - 1 below cannot go under zero.
  if (now <= before) return;
  Image* icon = _trophyIcons[static_cast<size_t>(now) - 1];
  // 3.3 s in all, just after the check mark's pop ends at 2.7 + 0.25 + 0.25 = 3.2 s. This screen
  // is itself subscribed to the event and answers in OnTrophyChanged.
  Tween::DelayedCall(CompletionDelay + 0.6f, [now, icon] { DailyCalendarTrophyChangedEvent::Trigger(now, icon); })
      .SetUnscaledTime()
      .SetLink(&GetNode());
}

// Plays two roles. A real trophy opens the upgrade popup, whose callback puts it in the showcase;
// where that popup is absent the showcase changes at once. None fades out the old picture and its
// light and leaves the showcase empty until the callback fills it.
void DailyCalendarScreen::OnTrophyChanged(DailyTrophyType trophy, Image* icon) {
  if (trophy == DailyTrophyType::None) {
    // The upgrade popup holds the new trophy: the old one goes.
    for (Image* image : _showcaseImages) {
      if (image->GetNode().IsActiveSelf()) Tween::Fade(image, 0, 0.3f).SetUnscaledTime().SetLink(&image->GetNode());
    }
    Tween::Fade(_showcaseLight, 0, 0.3f).SetUnscaledTime().SetLink(&_showcaseLight->GetNode());
    return;
  }
  PopupManager* popups = PopupManager::Instance();
  if (popups == nullptr || popups->GetPopupById(PopupName::DAILY_TROPHY_UPGRADE) == nullptr) {
    ShowShowcase(trophy);
    PlayLightFlow();
    return;
  }
  const Node* from = icon != nullptr ? &icon->GetNode() : nullptr;
  const Node* to = _showcase;
  PopupData inData{trophy, from, to};
  popups->Show(PopupName::DAILY_TROPHY_UPGRADE, &inData, [this, trophy](bool, const PopupData*) {
    ShowShowcase(trophy);
    PlayLightFlow();
  });
}

void DailyCalendarScreen::ShowShowcase(DailyTrophyType trophy) {
  for (size_t t = 0; t < _showcaseImages.size(); ++t) {
    Image* image = _showcaseImages[t];
    // A fade from OnTrophyChanged may still run or have left the picture at alpha 0, so it is
    // stopped here and the alpha restored below.
    Tween::Kill(&image->GetNode());
    image->GetNode().SetActive(t == static_cast<size_t>(trophy));
    image->SetAlpha(1);
  }
  _showcaseLight->GetNode().SetActive(trophy != DailyTrophyType::None);
  _showcaseLight->SetAlpha(0.55f);
}

void DailyCalendarScreen::PlayLightFlow() {
  Node* flow = _lightFlow;
  Tween::Kill(flow);
  flow->SetLocalPosition({-75, 0, 0});
  // A light crossing the trophy is a flash: with reduced motion the trophy just shows.
  if (QuietMotion::IsOn()) {
    flow->SetActive(false);
    return;
  }
  flow->SetActive(true);
  // The completion callback holds a NodeRef, not the raw pointer, and checks it, since the node
  // may be gone by then.
  NodeRef ref(flow);
  Tween::LocalMoveX(flow, 75, LightFlowSeconds)
      .SetEase(Ease::InOutSine)
      .SetUnscaledTime()
      .SetLink(flow)
      .OnComplete([ref] {
        if (Node* node = ref.Get()) {
          node->SetLocalPosition({-75, 0, 0});
          node->SetActive(false);
        }
      });
}

void DailyCalendarScreen::SwitchMonth(const std::string& month) {
  int year = 0, number = 0;
  if (!ParseMonth(month, year, number)) return;
  _month = month;
  std::optional<DateTime> first = DateUtil::Parse(month + "-01", DateUtil::DayPattern);
  _title->SetText(first ? LocalizationManager::GetDateTimeLocaleString(*first, DateTimeLocalizationStringOutputType::MonthAndYear) : month);
  _previousButton->SetActive(HasGroup(ShiftMonth(month, -1)));
  // The current month is the last one offered, even if levels for the next are already listed.
  _nextButton->SetActive(month != DateUtil::NowString(DateUtil::MonthPattern) && HasGroup(ShiftMonth(month, 1)));
  // Must run before ShowShowcase, as it sets _trophy. Clearing the selection afterwards leaves no
  // stale highlight: SelectDay redraws the slots, and if there is no day to select, no slot was
  // playable and so none was drawn as selected.
  Refresh(false);
  ShowShowcase(_trophy);
  _selectedDay.clear();
  if (!HasGroup(month)) {
    RefreshPlayButton();
    return;
  }
  const std::string day = AutoSelectDay(month, "");
  if (!day.empty()) SelectDay(day); else RefreshPlayButton();
}

void DailyCalendarScreen::Refresh(bool afterCompletedDay) {
  int year = 0, number = 0;
  if (!ParseMonth(_month, year, number)) return;
  const int offset = FirstWeekdayOffset(year, number);
  const int days = DaysInMonth(year, number);
  for (int i = 0; i < SlotCount; ++i) {
    Node* slot = _slots[static_cast<size_t>(i)];
    // With an offset of 2, slots 0 and 1 give -1 and 0 and are hidden, and slot 2 is day 1; slots
    // past the month's end are hidden too.
    const int day = i - offset + 1;
    const bool shown = day >= 1 && day <= days;
    slot->SetActive(shown);
    if (!shown) continue;
    const std::string key = DayKey(year, number, day);
    float progress = 0;
    CalendarDaySlotDisplayType type = HasGroup(_month) ? SlotTypeOf(key, &progress) : CalendarDaySlotDisplayType::Disable;
    // A selected day that has just been completed keeps the completed look, and a disabled one the
    // disabled look.
    const bool selected = key == _selectedDay && type != CalendarDaySlotDisplayType::Disable &&
                          type != CalendarDaySlotDisplayType::Completed;
    if (selected) type = type == CalendarDaySlotDisplayType::InProgress ? CalendarDaySlotDisplayType::InProgressAndSelected
                                                                          : CalendarDaySlotDisplayType::Selected;
    auto* button = slot->GetComponent<UIButton>();
    Text* label = slot->GetComponentInChildren<Text>();
    Image* face = nullptr;
    for (Image* image : slot->GetComponentsInChildren<Image>()) {
      if (image->GetNode().Name() == "Face") face = image;
    }
    label->SetText(type == CalendarDaySlotDisplayType::Completed ? "" : std::to_string(day));
    Color faceColor = UITheme::CardInset;
    Color textColor = UITheme::Ink;
    switch (type) {
      case CalendarDaySlotDisplayType::Disable: textColor = UITheme::Secondary; break;
      case CalendarDaySlotDisplayType::Selected:
      case CalendarDaySlotDisplayType::InProgressAndSelected: faceColor = UITheme::Header; textColor = UITheme::OnColor; break;
      case CalendarDaySlotDisplayType::Completed: faceColor = UITheme::Primary; break;
      default: break;
    }
    button->SetInteractable(type != CalendarDaySlotDisplayType::Disable && type != CalendarDaySlotDisplayType::Completed);
    if (type == CalendarDaySlotDisplayType::Disable) faceColor = faceColor.WithAlpha(0.45f);
    if (face != nullptr) face->SetColor(faceColor);
    if (Image* lip = slot->GetComponent<Image>()) {
      lip->SetColor(UITheme::SecondaryLip.WithAlpha(type == CalendarDaySlotDisplayType::Disable ? 0.25f : 1.0f));
    }
    label->SetColor(textColor);
    Node* fill = slot->FindChild("Progress");
    if (fill != nullptr) {
      const bool inProgress = type == CalendarDaySlotDisplayType::InProgress || type == CalendarDaySlotDisplayType::InProgressAndSelected;
      fill->SetActive(inProgress);
      Node* gold = fill->FindChild("Fill");
      Image* goldImage = gold != nullptr ? gold->GetComponent<Image>() : nullptr;
      // At least 8 percent, so a day barely started still shows a sliver: 0.02 is drawn as 0.08.
      if (inProgress && goldImage != nullptr) goldImage->SetFillAmount(std::max(progress, 0.08f));
    }
    if (Node* mark = slot->FindChild("CompletedMark")) mark->SetActive(type == CalendarDaySlotDisplayType::Completed);
  }
  const int completed = DailyDataManager::GetMonthCompletedLevelCount(_month);
  const int levels = DailyDataManager::GetMonthLevelCount(_month);
  _progressText->SetText(ProgressText(completed, levels, afterCompletedDay));
  _trophy = DailyDataManager::GetTrophyType(levels, completed);
  for (int t = 0; t < 3; ++t) {
    // Silver has the value 2, so icons 0 and 1 light up and gold stays dim.
    const bool earned = static_cast<int>(_trophy) > t;
    _trophyIcons[static_cast<size_t>(t)]->SetColor(earned ? TrophyColors[t] : UITheme::Secondary.WithAlpha(0.6f));
  }
  static const char* trophyKeys[4] = {"Daily.TROPHY_NONE", "Daily.TROPHY_BRONZE", "Daily.TROPHY_SILVER", "Daily.TROPHY_GOLD"};
  _trophyText->SetText(UITheme::Localized(trophyKeys[static_cast<int>(_trophy)]));
  _progressBar->UpdateProgress(FillAmount(completed), false);
}

// Ignores malformed keys but does not ask whether the day can be played; Refresh draws no
// highlight on a day that cannot.
void DailyCalendarScreen::SelectDay(const std::string& day, bool afterCompletedDay) {
  if (!DateUtil::IsDayPattern(day)) return;
  _selectedDay = day;
  if (DateUtil::DayStringToMonth(day) != _month) _month = DateUtil::DayStringToMonth(day);
  Refresh(afterCompletedDay);
  RefreshPlayButton();
}

void DailyCalendarScreen::RefreshPlayButton() {
  auto* button = _playButton->GetComponent<UIButton>();
  if (_selectedDay.empty()) {
    SetButtonLabel(_playButton, UITheme::Localized("StringTable.COMMON_PLAY"));
    button->SetInteractable(false);
    return;
  }
  std::optional<GameInstanceData> record = DailyDataManager::GetGameInstance(_selectedDay);
  RemoteAssetManager* registry = RemoteAssetManager::Instance();
  const bool hasLevel = registry != nullptr && HasGroup(DateUtil::DayStringToMonth(_selectedDay)) &&
                        registry->GetDailyLevel(_selectedDay) != nullptr;
  SetButtonLabel(_playButton, UITheme::Localized(record ? "Common.CONTINUE" : "StringTable.COMMON_PLAY"));
  // A saved game is enough to continue even when the level is no longer listed; a completed one
  // keeps the button off.
  button->SetInteractable((hasLevel || record) && !(record && record->IsCompleted()));
}

void DailyCalendarScreen::OnPlay() {
  if (_selectedDay.empty()) return;
  ScreenManager* screens = ScreenManager::Instance();
  // The game screen comes up before the game starts. _selectedDay is kept, so Show can find the
  // day on the way back.
  if (screens != nullptr) screens->Show(DailyGameManager::ScreenId);
  if (DailyGameManager* game = DailyGameManager::Instance()) game->StartDailyGame(_selectedDay);
}
