// AwardPopup: the records board (popup SCORE_BOARD), opened from the menu, with two pages under a
// toggle: the daily trophies and the classic period bests (today, this week, this month, this year
// and ever, rolled over — expired periods cleared and saved — each time it opens; a period without
// a score reads "No score yet"). The daily page's content belongs to the daily mode: whoever
// builds the scene puts it into DailyPage(). It always opens on the daily page; the toggle slides
// the pages 720 apart over 0.2 s. Its statistics button closes it and opens the statistics page.
// Under the classic bests, a picker of the kept finished games (end time and score, older and
// newer) with "Watch", which opens the replay viewer while the board stays open beneath, or says
// why the game cannot be watched. No in-data; closes not cancelled from its buttons or its cross.
// Main thread only.
#pragma once

#include "classic/ClassicFinishedGame.h"
#include "runtime/Sequence.h"
#include "ui/popups/Popup.h"

#include <array>
#include <vector>

class Node;
class Text;
class UIButton;

enum class PersonRecordPopupDisplayType : int { Daily = 0, Classic = 1 };

class AwardPopup : public Popup {
 public:
  static constexpr int RecordCount = 5;
  static constexpr float PageSlideWidth = 720;
  static constexpr float SlideSeconds = 0.2f;

  // BEST_TODAY, BEST_WEEK, BEST_MONTH, BEST_YEAR, BEST_EVER.
  std::array<Text*, RecordCount> _classicScoreTexts{};
  UIButton* _closeButton = nullptr;
  UIButton* _okButton = nullptr;
  UIButton* _statisticsButton = nullptr;

  static AwardPopup* Create(Node* layerOrParent);

  // The daily page's node, for the daily mode's content.
  Node* DailyPage() const { return _dailyPage; }
  Node* ClassicPage() const { return _classicPage; }
  PersonRecordPopupDisplayType DisplayType() const { return _displayType; }
  // From one page to the other, animated.
  void SwitchToggle();
  // The classic page's finished-game picker: `step` 1 goes to an older game, -1 to a newer one.
  void PickGame(int step);
  // Opens the replay viewer on the picked game, or says why it cannot.
  void WatchPicked();
  size_t PickedGame() const { return _watchPicked; }

  void Initialize() override;
  void OnShowing(const PopupData* inData) override;
  using Popup::OnShowing;

 private:
  void Select(PersonRecordPopupDisplayType type, bool animated);
  void SetOptionLooks();
  void BuildWatchCard(float y);
  void ShowPickedGame();

  Node* _dailyPage = nullptr;
  Node* _classicPage = nullptr;
  Node* _knob = nullptr;
  Text* _dailyOption = nullptr;
  Text* _classicOption = nullptr;
  UIButton* _toggleButton = nullptr;
  PersonRecordPopupDisplayType _displayType = PersonRecordPopupDisplayType::Daily;
  Sequence _slide;
  // The finished games, the newest first, and the one picked.
  std::vector<ClassicFinishedGame> _finishedGames;
  size_t _watchPicked = 0;
  Text* _watchCaption = nullptr;
  Node* _watchGame = nullptr;
  Text* _watchDate = nullptr;
  Text* _watchScore = nullptr;
  UIButton* _watchOlder = nullptr;
  UIButton* _watchNewer = nullptr;
  UIButton* _watchButton = nullptr;
};
