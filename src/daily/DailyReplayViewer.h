// DailyReplayViewer: watching a kept daily game again on the daily screen's own board. DailyReplay
// is the source of truth for the moves and the positions; the viewer shows each move with the
// real parts: the level's starting board with its block kinds, dealt pieces in the panel slots
// (special blocks included), a placed piece flying from its slot (or the stack) and landing
// through the board's own placement, full lines cleared with the board's destroy sweep, target
// blocks flying into their targets, combos and streaks, revives clearing their tiles, and the
// target boards showing the score or the blocks collected as the game showed them. Speed (1x, 2x,
// 4x) is the tween pace; pause stops before the next move, a step while paused plays exactly one.
// While it watches, open popups are put out of sight (not closed), the engine's pieces are
// hidden and the board, its looks and the target boards are kept aside; closing puts all of it
// back and returns to the screen it was opened from. Nothing stored is read into or written from
// the board: watching never changes a save file, and it refuses to open while a game is in play.
// The controls (ReplayControls) cover the header, and what sits in it moves aside (Scene::MakeRoom). Scene singleton on the daily game screen;
// main thread.
#pragma once

#include "common/SingletonComponent.h"
#include "content/PieceInfo.h"
#include "daily/DailyFinishedGame.h"
#include "daily/DailyReplay.h"
#include "engine/BlockInstance.h"
#include "engine/LevelTargetInfo.h"
#include "runtime/Node.h"
#include "runtime/Tween.h"
#include "engine/ReplayTransport.h"

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class BoardInstance;
class DailyBlockCollectTargetBoard;
class DailyScoreTargetBoard;
class PieceInstance;

class DailyReplayViewer : public SingletonComponent<DailyReplayViewer>, public ReplayTransport {
 public:
  // Seconds at 1x: a piece's flight, the rest after a move, the extra rest after a clear, a deal.
  static constexpr float RestSeconds = 0.3f;
  static constexpr float ClearRestSeconds = 0.45f;
  static constexpr float DealSeconds = 0.2f;

  // The daily screen's parts the viewer plays on.
  struct Scene {
    BoardInstance* Board = nullptr;
    std::vector<Node*> PieceContainers;
    Node* StackContainer = nullptr;
    DailyScoreTargetBoard* ScoreBoard = nullptr;
    DailyBlockCollectTargetBoard* BlockBoard = nullptr;
    // Moves what the controls would cover out of their way (true) and back (false).
    std::function<void(bool watching)> MakeRoom;
  };
  // Builds the viewer and its controls (hidden) under the daily screen's node.
  static DailyReplayViewer* Create(Node* screenNode, const Scene& scene);

  // "" when a kept day can be watched, else the player's message (the log's reason is logged).
  static std::string CanWatch(const DailyFinishedGame& game);
  // The kept finished days, the newest first (what Watch's index counts).
  static std::vector<DailyFinishedGame> GamesNewestFirst();
  // Opens the kept day `index` (0 the newest) at 1x; "" when it opened, else the player's
  // message and nothing changes. `onClosed` runs after Close.
  std::string Watch(size_t index, std::function<void()> onClosed = {});
  // Watch for a result popup: the day just finished is the newest kept one, unless keeping it
  // failed; then an older day must not be shown in its place.
  static std::string WatchJustFinished(const std::string& day, int placements);
  // Puts everything back as it was before Watch.
  void Close();

  size_t Index() const { return _index; }
  bool IsAtEnd() const override { return _open && _replay.AtEnd() && !_moving; }
  int64_t Score() const override { return _replay.Current().Score; }
  const DailyReplay::Position& Position() const { return _replay.Current(); }
  // Lines cleared on the board on screen since the replay began.
  int LinesOnBoard() const { return _linesOnBoard; }
  // How often the board on screen did not show the replay's position (it is then laid out again).
  int OutOfStep() const { return _outOfStep; }
  // The state dump's "replay" section.
  nlohmann::json StateJson() const;

  void OnDestroy() override;

 private:
  void PlayNext() override;
  void StartMove();
  bool ApplyUpToMove();
  void ApplyDeal(const GameMoveLog::Move& move);
  void StartPlace(const GameMoveLog::Move& move);
  void Land(PieceInstance* piece);
  void StartPark(const GameMoveLog::Move& move);
  void MoveDone() override;
  bool CheckBoard();
  // Once no block is in flight, the target widgets show the replay's targets.
  void SyncTargets();
  // The piece as the log will place it: its shape, and the block kinds of the entries before
  // the placement at `placeIndex` (plain elsewhere).
  std::optional<PieceInfo> PieceFor(uint32_t shape, size_t placeIndex) const;
  PieceInstance* MakePiece(const PieceInfo& info, Node* container);
  PieceInstance* TakePiece(int slot, uint32_t shape);
  void ClearPieces();
  void SuspendScene();
  void RestoreScene();

  Scene _scene;

  DailyReplay _replay;
  std::string _day;
  bool _dealt = false;
  size_t _index = 0;
  int _linesOnBoard = 0;
  int _outOfStep = 0;
  int _targetScore = 0;
  std::array<PieceInstance*, 3> _panel{};
  PieceInstance* _stack = nullptr;
  Tween _targetsCheck;

  // What Watch put aside.
  std::vector<NodeRef> _hidden;
  std::vector<std::pair<NodeRef, NodeRef>> _hiddenPopups;
  std::vector<std::string> _savedBlocks;
  std::vector<std::string> _savedColors;
  std::vector<BlockLook> _savedLooks;
  bool _savedScoreShown = false;
  int _savedScore = 0;
  int _savedTarget = 0;
  bool _savedBlocksShown = false;
  std::vector<LevelTargetInfo> _savedTargets;
  std::string _returnScreen;
};
