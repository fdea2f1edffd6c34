// DailyGameScreen: the "DailyChallenge" screen and the builder of the daily scene. Build lays out
// the board with its panel and stack slots, the header (back to the calendar, the day, settings),
// the target boards above the board (score or block collection), the animation layers, the daily
// popups and a ScreenManager with the calendar ("DailyChallengeCalendar") and this screen. The
// DailyGameManager sits on this screen's node. On GameStart it shows the day and, on a new start,
// plays "DailyTargetShowing", whose end raises TargetAnimationCompleted. Scene construction and
// presentation only; the flow lives in DailyGameManager. Main thread.
#pragma once

#include "runtime/EventBus.h"
#include "ui/screens/UIScreen.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class DailyBlockCollectTargetBoard;
class DailyGameManager;
class DailyScoreTargetBoard;
class Node;
class PieceInstance;
class Text;
struct DailyGameEvent;

class DailyGameScreen : public UIScreen {
 public:
  static constexpr const char* SceneName = "DailyChallenge";
  static constexpr float PanelSlideDistance = 470;
  // The header's height: the replay controls cover it and no more.
  static constexpr float HeaderHeight = 124;

  // Builds the daily scene under `root`; `startDay` ("" for today) is the day the calendar opens on
  // and, when not empty, the day started at once.
  static DailyGameScreen* Build(Node& root, const std::string& startDay);
  // Registers the scene builder under SceneName; the day is read when the scene loads.
  static void Register(std::function<std::string()> startDay);
  // The scene the calendar's return button loads (the menu's); "" keeps it in this scene.
  static void SetHomeScene(std::string sceneName);
  static const std::string& HomeScene();
  // Loads the daily scene from elsewhere (the menu): on its calendar, or with `day` started.
  static void Open(const std::string& day);

  // Slides the pieces in from 470 units to the left (1 s, out-circ), then runs `callback`.
  void PlayPiecesInPanelAnimation(const std::vector<PieceInstance*>& pieces, std::function<void()> callback);
  // Whether a target board's progress bar fills or a block widget bounces or has a block in flight.
  bool IsTargetAnimationPlaying() const;
  // While the replay controls cover the header, a squat screen's targets (which sit in the
  // header) move under the panel, where there is room; back again when `watching` ends.
  void MakeRoomForReplay(bool watching);

  DailyGameManager* Manager() const { return _manager; }
  DailyScoreTargetBoard* ScoreBoard() const { return _scoreBoard; }
  DailyBlockCollectTargetBoard* BlockBoard() const { return _blockBoard; }

  void Awake() override;
  void OnDestroy() override;

 private:
  void OnDailyGameEvent(const DailyGameEvent& event);

  DailyGameManager* _manager = nullptr;
  DailyScoreTargetBoard* _scoreBoard = nullptr;
  DailyBlockCollectTargetBoard* _blockBoard = nullptr;
  Text* _dayText = nullptr;
  Node* _targets = nullptr;
  bool _squat = false;
  Subscription _subscription;
  uint64_t _stateSection = 0;
};
