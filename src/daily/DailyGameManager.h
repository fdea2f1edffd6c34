// DailyGameManager: the controller of a day's game, a scene singleton on the daily game screen.
// It loads or creates the day's record (DailyDataManager), starts the shared play engine on it,
// refills the panel (authored pieces first, then preset draws; the reward refill for the two
// refills after a revive), scores each placement, counts collected target blocks (a reached
// target's block is no longer dealt), plays the daily combo and streak animations, offers revive
// (chances left, progress at least daily_revive_progress_threshold, a rewarded ad ready) or ends
// the day when nothing fits, and on completion waits for every running animation and flying block
// before it shows the result. The record is stored after every change; play time is measured in
// stretches between engine resume and pause, so a resumed record adds to its duration. Leaving the
// "DailyChallenge" screen stops the game and keeps the record. Every move goes into the record's
// move log (GameMoveLog, saved with it: the level's board, deals, placements with their special
// blocks, parks, revives), and a won or failed game is kept with its log among the finished games
// (DailyDataManager::AddFinishedGame) for replays. Delays are routines of this
// component. Failures are logged with their fixed messages; nothing throws. Main thread.
#pragma once

#include "common/SingletonComponent.h"
#include "engine/BlockAnimation.h"
#include "engine/GameInstanceData.h"
#include "engine/GameMoveLog.h"
#include "engine/PlayDurationStretch.h"
#include "engine/StreakCounter.h"
#include "runtime/EventBus.h"
#include "runtime/Routine.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DailyGameScreen;
class PieceInstance;
class PlayEngine;
class RemoteConfigManager;
class ScreenManager;
struct GameEvent;
struct PlayEngineEvent;

class DailyGameManager : public SingletonComponent<DailyGameManager> {
 public:
  static constexpr const char* ScreenId = "DailyChallenge";
  static constexpr const char* CalendarScreenId = "DailyChallengeCalendar";
  static constexpr const char* DailyComboTweenAnimationName = "DailyCombo";
  static constexpr const char* StreakTweenAnimationName = "Streak";
  // Seconds from the no-space report to the board's fail look, and the fail sweep's step per tile.
  static constexpr float NoSpaceDelay = 0.75f;
  static constexpr float FailSweepStep = 0.02f;
  // Refills that use the reward generator after a revive.
  static constexpr int RevivePieceRewardCount = 2;

  // Scene references, set by the screen builder.
  Node* BoardNode = nullptr;
  Node* StackContainer = nullptr;
  Node* StackRender = nullptr;
  std::vector<Node*> PieceContainerList;
  DailyGameScreen* Screen = nullptr;

  void StartDailyGame(const std::string& day);
  void StopDailyGame();
  void RestartDailyGame();
  void ReviveDailyGame();
  void FailDailyGame();
  void SynchronizeDailyFilesBasedOnRemoteAsset();
  std::vector<PieceInstance*> GenerateNewPieceList(const std::vector<Node*>& containers);

  // The engine's pause and resume hooks.
  void StartRecordDuration();
  void StopRecordDuration();

  // What the controller holds (for the screen, the state dump and tests).
  GameInstanceData* CurrentGame() { return _gameInstance ? &*_gameInstance : nullptr; }
  const std::string& CurrentDay() const { return _dayOfGameInstance; }
  bool IsRunning() const { return _running; }
  bool IsNewGame() const { return _newGame; }
  int PieceRewardCount() const { return _pieceRewardCount; }
  size_t TrackedBlockAnimationCount() const { return _blockAnimationList.size(); }
  bool IsWaitingForCompletion() const { return _waitingForCompletion; }
  bool IsRecordingDuration() const { return _duration.IsOpen(); }
  // Whether revive may be offered for the record now (chances, progress, a ready rewarded ad).
  bool CanOfferRevive() const;
  // The revive rule alone (tests): chances above 0, progress at least the threshold, an ad ready.
  static bool CanOfferRevive(int reviveChances, float progress, float threshold, bool adReady);
  // The game-over popup's delay: the no-space delay plus the fail sweep over the 100 tiles.
  static float FailAnimationSeconds();

  // Goes back to the calendar (shown as a back step even when the game was opened directly).
  static void BackToCalendar();
  // The version written into new records.
  static void SetApplicationVersion(std::string version);
  static const RemoteConfigManager& Config();
  PlayEngine* Engine() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnPlayEngineEvent(const PlayEngineEvent& event);
  void OnGameEvent(const GameEvent& event);
  void HandlePiecePlacedOnBoard(PieceInstance* piece, const std::shared_ptr<std::vector<BlockAnimation>>& destroyed);
  void HandleNoSpace();
  void HandleStreak(int streak);
  void StartCollectAnimations(const std::vector<BlockAnimation>& destroyed);
  void CheckCompletion();
  void SendLevelEndEvent();
  // Starts the record's log (a new game lays the level's board) or goes on with its own.
  void BeginMoveLog(GameInstanceData& record, bool newGame);
  // The panel as the log's deal, remembering which piece sits in which slot.
  void LogDeal();
  int SlotOf(const PieceInstance* piece) const;
  void KeepFinishedGame(bool won);
  void SaveGame();
  void LinkScreens();
  void Subscribe();
  void Unsubscribe();
  void KillTrackedAnimations();
  uint64_t Track(std::shared_ptr<std::vector<BlockAnimation>> list, size_t index);
  bool IsAnyAnimationPlaying() const;
  Routine DailyComboRoutine(int lines, int increase);
  Routine CompletionRoutine();

  // A started block animation: the destroy list and index it came from (none for a collect copy).
  struct TrackedAnimation {
    std::shared_ptr<std::vector<BlockAnimation>> List;
    size_t Index = 0;
  };

  std::optional<GameInstanceData> _gameInstance;
  std::string _dayOfGameInstance;
  PlayDurationStretch _duration;
  std::unique_ptr<StreakCounter> _streakCounter;
  GameMoveLog _moveLog;
  std::array<PieceInstance*, 3> _slotPieces{};
  int _pieceRewardCount = 0;
  std::map<uint64_t, TrackedAnimation> _blockAnimationList;
  uint64_t _nextAnimationId = 1;
  Vector3 _blockDestroyPosition;
  bool _running = false;
  bool _newGame = false;
  bool _waitingForCompletion = false;
  std::vector<Subscription> _gameSubscriptions;
  ScreenManager* _screens = nullptr;
  uint64_t _screenSwitchListener = 0;
};
