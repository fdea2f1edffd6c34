// DailyMenuEntrance: the daily challenge's panel on the main menu — today's date, the title, how
// far today's game has come (a bar and a completed mark), a calendar button and a play button
// that reads "Play" (no record yet), "Continue" (a record in progress) or "More" (today done; it
// opens the calendar). Playing or opening the calendar loads the daily scene (today's game started
// at once, or the calendar), once the loaded content is known to suit this version of the game
// (otherwise the update prompt shows instead). RefreshByCurrentDate runs whenever the panel is enabled and whenever
// the menu is shown. Reads daily storage and the registered level groups; main thread.
#pragma once

#include "runtime/Component.h"
#include "runtime/Math.h"

#include <cstdint>
#include <string>

class Image;
class Node;
class ProgressBar;
class ScreenManager;
class Text;

class DailyMenuEntrance : public Component {
 public:
  enum class Mode { More, Continue, Play, NoData };

  // A panel of 460 x 96 at `anchor` of `parent`.
  static DailyMenuEntrance* Create(Node* parent, Vector2 anchor);

  void RefreshByCurrentDate();
  Mode CurrentMode() const { return _mode; }
  // What today's record and level make of the panel.
  static Mode ModeFor(bool hasRecord, bool recordComplete, bool hasLevel);
  // Whether the loaded content suits the game's version; when not, shows the update prompt.
  static bool ContentSuitsApp();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnPlay();

  Text* _dateText = nullptr;
  Text* _titleText = nullptr;
  ProgressBar* _progress = nullptr;
  Node* _completedMark = nullptr;
  Node* _calendarButton = nullptr;
  Node* _playButton = nullptr;
  Mode _mode = Mode::NoData;
  ScreenManager* _screens = nullptr;
  uint64_t _listener = 0;
};
