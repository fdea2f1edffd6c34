// DailyTrophyUpgradePopup (popup DAILY_TROPHY_UPGRADE): a month's trophy going up. In-data: [0] the
// new trophy (DailyTrophyType), optionally [1] the node it rises from (const Node*, the progress
// bar's icon) and [2] the node it lands on (const Node*, the calendar's showcase). Over 0.7 s the
// trophy pops in (back ease-out) while the background dims to 0.55; over 1 s it grows to the
// centre as the light turns and the text fades in (then DailyCalendarTrophyChangedEvent with None
// tells the showcase to let its old trophy go); it holds 1 s, then shrinks onto the showcase over
// 0.8 s with everything fading, and the popup hides itself. Opened by
// the calendar when a completed day lifts the month to bronze, silver or gold. With reduced motion
// the trophy, light and text stand at the centre as the popup fades in, hold QuietHoldSeconds and
// fade out, with no pop, turn or flight. Real-time tweens; main thread.
#pragma once

#include "daily/DailyTrophyType.h"
#include "runtime/Sequence.h"
#include "ui/popups/Popup.h"

class Image;
class Node;
class Text;

class DailyTrophyUpgradePopup : public Popup {
 public:
  // Seconds from showing to hiding itself.
  static constexpr float Duration = 0.7f + 1.0f + 1.0f + 1.0f + 0.8f;
  // With reduced motion: seconds the still trophy holds between its fades (the text to read).
  static constexpr float QuietHoldSeconds = 0.9f;

  static DailyTrophyUpgradePopup* Create(Node* layer);
  // The tint of each trophy's picture (None: grey).
  static Color TrophyColor(DailyTrophyType trophy);

  void OnShowing(const PopupData* inData) override;
  using Popup::OnShowing;
  void OnHiding() override;

  DailyTrophyType Trophy() const { return _trophy; }

 private:
  void PlayQuiet();

  Image* _dim = nullptr;
  Image* _light = nullptr;
  Image* _trophyImage = nullptr;
  Text* _text = nullptr;
  Image* _textPlate = nullptr;
  // Just under the centred trophy (its foot is 140 below the centre at its full size).
  static constexpr float TextY = -225;
  static constexpr Color PlateColor = Color(0.05f, 0.07f, 0.16f, 0.96f);
  DailyTrophyType _trophy = DailyTrophyType::None;
  Sequence _sequence;
};
