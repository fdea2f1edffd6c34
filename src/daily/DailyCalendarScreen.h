// DailyCalendarScreen: the "DailyChallengeCalendar" screen. A month of days in weeks from Monday
// (42 cells), each cell showing its state — open, not available (no month file, or later than
// today), in progress (with its progress), completed (a check mark) — and the selected day; the
// previous and next month buttons (next never past the current month); the month's progress
// (completed / levels) towards the bronze, silver and gold trophies; the play button ("Play",
// "Continue", inactive for a completed day or a day without a level). Selection follows the
// auto-selection rule: the first open day from the anchor on, else the nearest open day before
// it. A showcase beside the month's progress shows the month's trophy. Coming back from a
// completed day pops its mark in and, when the month's trophy rose, opens the trophy-upgrade
// popup; the showcase fades its trophy out while the popup holds the new one and shows the new
// one, with a light flowing over it, once the popup has closed. Reads daily storage and the registered groups; starts games through DailyGameManager.
// Main thread.
#pragma once

#include "common/SingletonComponent.h"
#include "daily/DailyTrophyType.h"
#include "runtime/EventBus.h"
#include "ui/screens/UIScreen.h"

#include <array>
#include <string>
#include <vector>

class Image;
class Node;
class ProgressBar;
class Text;
class UIButton;

enum class CalendarDaySlotDisplayType : int {
  Default = 0,
  Disable = 1,
  InProgress = 2,
  Selected = 3,
  InProgressAndSelected = 4,
  Completed = 5,
};

class DailyCalendarScreen : public UIScreen {
 public:
  static constexpr int SlotCount = 42;
  // Seconds after coming back before a completed day's mark pops in.
  static constexpr float CompletionDelay = 2.7f;

  static DailyCalendarScreen* Create(Node* canvas);
  static DailyCalendarScreen* Instance() { return _instance; }

  // Monday 0 .. Sunday 6 for the month's first day; the cell of day d is offset + d - 1.
  static int FirstWeekdayOffset(int year, int month);
  static int DaysInMonth(int year, int month);
  // A day's look from storage (no selection): Disable without a month file or in the future.
  static CalendarDaySlotDisplayType SlotTypeOf(const std::string& day, float* progress = nullptr);
  // The day auto-selection picks among the month's days for `anchor` ("" when none is open).
  static std::string AutoSelectDay(const std::string& month, const std::string& anchor);
  // "5/31" after a month switch; "5 / 31" after a refresh that followed a completed day.
  static std::string ProgressText(int completed, int levels, bool afterCompletedDay);
  // The fill of the month bar for `completed` days: linear through the bronze, silver and gold marks.
  static float FillAmount(int completed);

  void SwitchMonth(const std::string& month);
  // `afterCompletedDay`: the progress text reads "5 / 31" (the refresh after a completed day).
  void SelectDay(const std::string& day, bool afterCompletedDay = false);
  const std::string& ShownMonth() const { return _month; }
  const std::string& SelectedDay() const { return _selectedDay; }
  DailyTrophyType ShownTrophy() const { return _trophy; }
  // The showcase's image of each trophy (None first) and its light flow.
  Image* ShowcaseImage(DailyTrophyType trophy) const { return _showcaseImages[static_cast<size_t>(trophy)]; }
  Node* ShowcaseLightFlow() const { return _lightFlow; }
  // Seconds the light takes to flow over the showcase's trophy.
  static constexpr float LightFlowSeconds = 0.8f;

  void Show(bool back, bool immediate) override;
  void Awake() override;
  void OnDestroy() override;

 private:
  void Refresh(bool afterCompletedDay);
  void RefreshPlayButton();
  // Back from a completed day: its mark pops in, and a risen trophy opens DAILY_TROPHY_UPGRADE.
  void PlayCompletion(const std::string& day, DailyTrophyType before);
  void OnPlay();
  void ShowShowcase(DailyTrophyType trophy);
  void PlayLightFlow();
  void OnTrophyChanged(DailyTrophyType trophy, Image* icon);

  static DailyCalendarScreen* _instance;
  Text* _title = nullptr;
  Node* _previousButton = nullptr;
  Node* _nextButton = nullptr;
  std::array<Node*, SlotCount> _slots{};
  Text* _progressText = nullptr;
  ProgressBar* _progressBar = nullptr;
  std::array<Image*, 3> _trophyIcons{};
  Text* _trophyText = nullptr;
  Node* _playButton = nullptr;
  std::string _month;
  std::string _selectedDay;
  DailyTrophyType _trophy = DailyTrophyType::None;
  Node* _showcase = nullptr;
  std::array<Image*, 4> _showcaseImages{};
  Image* _showcaseLight = nullptr;
  Node* _lightFlow = nullptr;
  Subscription _dataSubscription;
  Subscription _trophySubscription;
};
