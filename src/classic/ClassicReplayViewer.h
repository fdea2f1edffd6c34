// ClassicReplayViewer: watching a finished classic game again on the game screen's own board.
// ClassicReplay is the source of truth for the moves and the positions; the viewer shows each move
// with the real parts: dealt pieces appear in the panel slots, a placed piece flies from its slot
// (or the stack) and lands through the board's own preview and placement, full lines clear with
// the board's destroy sweep, combos and streaks play their celebrations, and the score display
// counts. Speed (1x, 2x, 4x) is the tween pace: the viewer's own flights and rests and every
// celebration started while it watches (TweenAnimationManager::SetPace). Pause stops before the
// next move (the one in flight lands); a step while paused plays exactly one move. A move is a
// placement or a piece parked on the stack; deals, revives and bonuses are shown on the way.
// While it watches, the popups that were open are put out of sight (not closed), the engine's
// own pieces and marks are hidden and the board's blocks, looks and the score shown are kept
// aside; closing puts all of it back, and from another screen it returns there. Nothing stored
// is read into or written from the board: watching never changes a save file, and it refuses to
// open while a game is in play. The controls (ReplayControls) sit in the top bar, above the board. A game whose
// log is empty, cut or damaged is refused with the player's message. Scene singleton on the
// game screen; main thread.
#pragma once

#include "classic/ClassicFinishedGame.h"
#include "engine/ReplayTransport.h"
#include "classic/ClassicReplay.h"
#include "common/SingletonComponent.h"
#include "engine/BlockInstance.h"
#include "runtime/Node.h"
#include "runtime/Tween.h"

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class BoardInstance;
class ClassicCurrentScoreDisplay;
class PieceInstance;

class ClassicReplayViewer : public SingletonComponent<ClassicReplayViewer>, public ReplayTransport {
 public:
  // Seconds at 1x: a piece's flight, the rest after a move, the extra rest after a clear, a deal.
  static constexpr float RestSeconds = 0.3f;
  static constexpr float ClearRestSeconds = 0.35f;
  static constexpr float DealSeconds = 0.2f;

  // The game screen's parts the viewer plays on.
  struct Scene {
    BoardInstance* Board = nullptr;
    std::vector<Node*> PieceContainers;
    Node* StackContainer = nullptr;
    ClassicCurrentScoreDisplay* Score = nullptr;
  };
  // Builds the viewer and its controls (hidden) under the game screen's node.
  static ClassicReplayViewer* Create(Node* screenNode, const Scene& scene);

  // Whether a kept game can be watched: "" when it can, else the player's message (the log's
  // own reason is logged). Checks the whole log, silently, before anything is shown.
  static std::string CanWatch(const ClassicFinishedGame& game);
  // The kept finished games, the newest first (what Watch's index counts).
  static std::vector<ClassicFinishedGame> GamesNewestFirst();
  // Opens the kept game `index` (0 the newest) and starts playing it at 1x; "" when it opened,
  // else the player's message and nothing changes. `onClosed` runs after Close.
  std::string Watch(size_t index, std::function<void()> onClosed = {});
  // Puts everything back as it was before Watch.
  void Close();

  size_t Index() const { return _index; }
  bool IsAtEnd() const override { return _open && _replay.AtEnd() && !_moving; }
  int64_t Score() const override { return _replay.Current().Score; }
  // Lines cleared on the board on screen since the replay began (counted from its clears).
  int LinesOnBoard() const { return _linesOnBoard; }
  // How often the board on screen did not show the replay's position (it is then laid out from
  // the replay again); 0 when every move landed and cleared as the log says.
  int OutOfStep() const { return _outOfStep; }
  // The state dump's "replay" section.
  nlohmann::json StateJson() const;

  void OnDestroy() override;

 private:
  void PlayNext() override;
  void StartMove();
  // Applies the entries before the next move at once; false at the end of the log.
  bool ApplyUpToMove();
  void ApplyDeal(const GameMoveLog::Move& move);
  void StartPlace(const GameMoveLog::Move& move);
  void Land(PieceInstance* piece);
  void StartPark(const GameMoveLog::Move& move);
  void MoveDone() override;
  bool CheckBoard();
  PieceInstance* MakePiece(uint32_t shape, Node* container);
  // The piece a move takes from its slot (or the stack), made when the log did not see it dealt.
  PieceInstance* TakePiece(int slot, uint32_t shape);
  void ClearPieces();
  void SuspendScene();
  void RestoreScene();

  Scene _scene;

  ClassicReplay _replay;
  bool _dealt = false;  // the entries before the next move held a deal
  size_t _index = 0;
  int _linesOnBoard = 0;
  int _outOfStep = 0;
  std::array<PieceInstance*, 3> _panel{};
  PieceInstance* _stack = nullptr;

  // What Watch put aside.
  std::vector<NodeRef> _hidden;
  std::vector<std::pair<NodeRef, NodeRef>> _hiddenPopups;  // the popup's node and its backdrop
  std::vector<std::string> _savedBlocks;
  std::vector<std::string> _savedColors;
  std::vector<BlockLook> _savedLooks;
  int32_t _savedScore = 0;
  std::string _returnScreen;
};
