// ClassicGameManager: the controller of the endless classic game, a scene singleton of the play
// scene. It starts the stored game on the play engine (or a new one when there is none or it is
// dead), refills the panel with the strategy remote configuration names, scores every placement
// (ClassicPlacementScoring), and when nothing fits any more runs the no-space flow: fail sweep,
// revive offer for gold or a rewarded ad, revive or game end (ClassicGameOverFlow). It saves the
// game and the statistics after every change through ClassicDataManager, and measures the time
// played while the engine runs. Leaving the "game" screen stops the game. Scene references (board,
// stack, panel containers) are set by the screen builder; the award bar, treasure box and gold
// widget are found among the manager's own children when it is enabled. Delays are timers and
// routines of this component, so they die with it. Failures are logged; nothing throws. Main thread.
#pragma once

#include "classic/ClassicGameCode.h"
#include "classic/ClassicGameOverFlow.h"
#include "classic/ClassicGameStatistics.h"
#include "engine/GameMoveLog.h"
#include "classic/ClassicPieceGenerator.h"
#include "classic/ClassicPlacementScoring.h"
#include "classic/RecentPlacementLog.h"
#include "common/SingletonComponent.h"
#include "engine/GameInstanceData.h"
#include "engine/PlayDurationStretch.h"
#include "engine/StreakCounter.h"
#include "runtime/EventBus.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class BoardInstance;
class CurrencyAccountDisplayWidget;
class ProgressBar;
class TreasureBox;
class PlayEngine;
class PieceInstance;
class RemoteConfigManager;
class ScreenManager;
struct ClassicTutorialEvent;
struct GameEvent;
struct PlayEngineEvent;
struct TreasureEvent;

class ClassicGameManager : public SingletonComponent<ClassicGameManager> {
 public:
  // Scene references.
  Node* BoardNode = nullptr;
  Node* StackContainer = nullptr;
  Node* StackRender = nullptr;
  std::vector<Node*> PieceContainerList;

  // Start or resume the stored classic game.
  void StartClassicGame();
  // Stop the engine (the time played is added) and stop listening.
  void StopClassicGame();
  // Stop, delete the stored game, start a new one.
  void RestartClassicGame();
  // Stop, delete the stored game and start one from a typed game code; answers "" when it
  // started, else the player-facing reason the code was refused (nothing is stopped then).
  std::string StartCodeGame(const std::string& codeText);
  // A code the next StartClassicGame starts a new game with (the command line's --game-code);
  // it must have been checked with ClassicGameCode::Parse.
  static void SetCodeForNextStart(const ClassicGameCode& code) { _codeForNextStart = code; }
  static bool HasCodeForNextStart() { return _codeForNextStart.has_value(); }
  // The running game's code ("" when it has none, as games stored by older versions).
  std::string CurrentGameCode() const;
  // Switches the block look (colourful or classic), stores it in the game settings and redraws
  // the blocks on screen; answers whether the setting was saved.
  static bool SetColourfulBlocks(bool colourful);
  // The content version game codes are made for and checked against.
  static std::string RunningContentVersion();
  // Subscribed to the screen service: leaving "game" stops the game.
  void HandleScreenSwitch(const std::string& current, const std::string& next);

  // The engine's pause and resume hooks.
  void StartRecordDuration();
  void StopRecordDuration();

  // The strategies handed to the engine (containers left to right; one piece per container).
  std::vector<PieceInstance*> AdaptivePieceGenerator(const std::vector<Node*>& containers);
  std::vector<PieceInstance*> AdaptivePieceGeneratorV2(const std::vector<Node*>& containers);
  std::vector<PieceInstance*> AdaptivePieceGeneratorV3(const std::vector<Node*>& containers);
  std::vector<PieceInstance*> GenerateNewPieceList(const std::vector<Node*>& containers);
  std::vector<PieceInstance*> GenerateCustomPieceList(const std::vector<Node*>& containers,
                                                      const std::optional<std::string>& presetName, int minBlocks);
  std::optional<PieceInfo> GetPieceInfoCanPlaceOnBoard();

  // What the game holds (for the screen, the driver and tests).
  GameInstanceData* CurrentGame() { return _game ? &*_game : nullptr; }
  const GameInstanceData* CurrentGame() const { return _game ? &*_game : nullptr; }
  ClassicGameStatistics& Statistics() { return _statistics; }
  bool IsRunning() const { return _running; }
  bool IsNewGame() const { return _newGame; }
  ClassicPieceGenerator::Strategy CurrentStrategy() const { return _strategy; }
  const Vector3& LastClearPosition() const { return _lastClearPosition; }
  const std::string& DurationStart() const { return _duration.Start(); }
  BoardInstance* Board() const { return _board; }
  PlayEngine* Engine() const;
  CurrencyAccountDisplayWidget* GoldWidget() const { return _goldWidget; }
  ProgressBar* AwardBar() const { return _progressBar; }
  TreasureBox* Box() const { return _treasureBox; }
  // The revive and game-end half of the flow.
  ClassicGameOverFlow& GameOverFlow() { return _gameOver; }
  ClassicPlacementScoring& Scoring() { return _scoring; }
  // The last placements of this game, for the game-over hint (in memory only).
  const RecentPlacementLog& PlacementLog() const { return _placementLog; }
  // Tells the log the position now (board and panel); `newDeal` after a refill or a revive;
  // `seenFromItsStart` false for a resumed panel that was partly played before.
  void NotePosition(bool newDeal, bool seenFromItsStart = true);
  // The panel containers and the stack container: where no-room marks may show.
  std::vector<Node*> MarkedContainers() const;

  // Saves the game (when there is one) and the statistics.
  void SaveGameAndStatistics();
  void SaveGame();
  // The scene's remote configuration, or one answering the built-in defaults when there is none.
  static const RemoteConfigManager& Config();
  // Whether the tutorial has been played to its end.
  bool IsTutorialFinished() const { return _statistics.TutorialIndex < 0; }
  // Whether this game starts with the tutorial (it is unfinished and the scene has one).
  bool TutorialRuns() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class ClassicPlacementScoring;
  friend class ClassicGameOverFlow;

  void OnPlayEngineEvent(const PlayEngineEvent& event);
  void OnGameEvent(const GameEvent& event);
  void OnTreasureEvent(const TreasureEvent& event);
  void OnTutorialEvent(const ClassicTutorialEvent& event);
  void Subscribe();
  void Unsubscribe();
  void FindSceneParts();
  void LinkScreens();
  Bitboard LiveOccupancy() const;
  std::vector<PieceInstance*> Refill(ClassicPieceGenerator::Strategy strategy, const std::vector<Node*>& containers);
  void LogPlacement(const PlayEngineEvent& event);

  // Gives a game without a code (new, or stored by an older version) a fresh one.
  void EnsureGameCode();

  static inline std::optional<ClassicGameCode> _codeForNextStart;
  bool _startFresh = false;  // the next start makes a new game whatever is stored (a restart)
  std::optional<GameInstanceData> _game;
  std::optional<ClassicGameCode> _code;
  ClassicGameStatistics _statistics;
  std::unique_ptr<StreakCounter> _streakCounter;
  Vector3 _lastClearPosition;
  PlayDurationStretch _duration;
  bool _running = false;
  bool _newGame = false;
  ClassicPieceGenerator::Strategy _strategy = ClassicPieceGenerator::Strategy::V1;
  BoardInstance* _board = nullptr;
  CurrencyAccountDisplayWidget* _goldWidget = nullptr;
  ProgressBar* _progressBar = nullptr;
  TreasureBox* _treasureBox = nullptr;
  ScreenManager* _screens = nullptr;
  uint64_t _screenSwitchListener = 0;
  std::vector<Subscription> _gameSubscriptions;
  Subscription _tutorialSubscription;
  ClassicPlacementScoring _scoring{*this};
  ClassicGameOverFlow _gameOver{*this};
  RecentPlacementLog _placementLog;
  // The stored log of every move (in the game record); the recent log above is the hint's window.
  GameMoveLog _moveLog;
  // The panel's pieces as last dealt or resumed, so a park names the slot it came from.
  std::array<const PieceInstance*, 3> _slotPieces{};
};
