/*
 * Shows a finished daily game on the live game screen by driving a DailyReplay and repeating its
 * moves with real pieces and blocks. Watch tests the game, saves and hides the scene, and starts
 * PlayNext, which applies the entries that need no flight and then sends off the next placement or
 * park. The replay is stepped only when that piece arrives, so during a flight its next move is
 * still the one on screen. MoveDone then goes on to the following move unless the viewer is
 * paused. The replay decides what is right: a board on screen that differs is laid out again from
 * it. Close stops the tweens, removes the viewer's pieces and puts the saved scene back.
 */
#include "daily/DailyReplayViewer.h"

#include "content/RemoteAssetManager.h"
#include "daily/DailyBlockCollectTargetBoard.h"
#include "daily/DailyDataManager.h"
#include "daily/DailyGameManager.h"
#include "daily/DailyGameScreen.h"
#include "daily/DailyScoreTargetBoard.h"
#include "engine/BlockAnimationEvent.h"
#include "engine/BlockInstanceManager.h"
#include "engine/BoardInstance.h"
#include "engine/EngineSound.h"
#include "engine/GameUtils.h"
#include "engine/PieceInstance.h"
#include "engine/PieceInstanceManager.h"
#include "engine/PlayEngine.h"
#include "engine/PlayEngineUtil.h"
#include "runtime/Log.h"
#include "runtime/Sequence.h"
#include "runtime/StateDump.h"
#include "ui/animations/TweenAnimationManager.h"
#include "ui/popups/Popup.h"
#include "ui/popups/PopupManager.h"
#include "ui/screens/ScreenManager.h"
#include "ui/theme/UITheme.h"

#include <algorithm>

namespace {
// Where the engine rests its pieces: in the panel slot, and on the stack.
constexpr Vector3 PanelRest{0, 21, 0};
constexpr Vector3 StackRest{0, 0, 0};
constexpr float PanelScale = static_cast<float>(PieceScaleType::LevelEditorPieceSequence);
constexpr float BoardScale = static_cast<float>(PieceScaleType::Original);
constexpr int ShapeSide = 5;
// These two kinds are animated and counted as moves; ApplyUpToMove plays the other kinds without a
// flight.
bool IsMove(GameMoveLog::Kind kind) { return kind == GameMoveLog::Kind::Place || kind == GameMoveLog::Kind::Park; }

int CountMoves(const DailyFinishedGame& game) {
  int moves = 0;
  // Looks only at the first letter of the raw entry, without decoding it, and skips an empty
  // entry. The sum is the total that StateJson reports beside the moves played.
  for (const std::string& entry : game.MoveLog) moves += !entry.empty() && (entry[0] == 'P' || entry[0] == 'K') ? 1 : 0;
  return moves;
}

// Answers 0 when the level has no score target; Land then leaves the score board and the combo
// animation alone.
int TargetScoreOf(const std::vector<LevelTargetInfo>& targets) {
  for (const LevelTargetInfo& target : targets) {
    if (target.Type == LevelTargetType::Score) return target.AmountRequire;
  }
  return 0;
}

int ScoreTowards(const std::vector<LevelTargetInfo>& targets) {
  for (const LevelTargetInfo& target : targets) {
    // Capped at the requirement: 620 points towards a target of 500 show as 500.
    if (target.Type == LevelTargetType::Score) return std::min(target.AmountCompleted, target.AmountRequire);
  }
  return 0;
}

std::vector<LevelTargetInfo> BlockTargets(const std::vector<LevelTargetInfo>& targets) {
  std::vector<LevelTargetInfo> blocks;
  for (const LevelTargetInfo& target : targets) {
    if (target.Type == LevelTargetType::Block) blocks.push_back(target);
  }
  return blocks;
}
}  // namespace

// The callbacks hold a bare pointer to the viewer, so they must not outlive it. The controls are
// built under the viewer's own node; the state section is registered elsewhere, which is why its
// handle is kept.
DailyReplayViewer* DailyReplayViewer::Create(Node* screenNode, const Scene& scene) {
  Node* node = UITheme::StretchNode(screenNode, "DailyReplayViewer");
  auto* viewer = node->AddComponent<DailyReplayViewer>();
  viewer->_scene = scene;
  viewer->_controls.Build(node, {[viewer] { viewer->Close(); },
                                 [viewer] { viewer->_paused ? viewer->Resume() : viewer->Pause(); },
                                 [viewer] { viewer->StepOnce(); }, [viewer](int speed) { viewer->SetSpeed(speed); }},
                            DailyGameScreen::HeaderHeight);
  viewer->_stateSection = StateDump::AddSection("replay", [viewer] { return viewer->StateJson(); });
  return viewer;
}

// The stored list is turned round, so index 0 means the last one stored. Watch takes its index in
// this order, and a list shown to the player must use the same one.
std::vector<DailyFinishedGame> DailyReplayViewer::GamesNewestFirst() {
  std::vector<DailyFinishedGame> games = DailyDataManager::GetFinishedGames();
  std::reverse(games.begin(), games.end());
  return games;
}

// Plays the whole game in a separate replay first, so a damaged log is refused before anything on
// screen changes. The exact reason goes to the log, and the player gets a general text.
std::string DailyReplayViewer::CanWatch(const DailyFinishedGame& game) {
  const DailyReplay::Result result = DailyReplay::Run(game);
  if (result.IsOk()) return "";
  Log::Warning("DailyReplayViewer: the day {} cannot be watched: {}", game.Day, result.Error);
  return UITheme::Localized("Replay.CANNOT_WATCH");
}

// Answers "" when watching has begun, else the text to show. An open replay is closed first;
// otherwise SuspendScene would save the replay's own board as the scene to return to. The refusals
// come before _open is set, so none of them leaves the scene half hidden, and onClosed is not kept
// for a refused game.
std::string DailyReplayViewer::Watch(size_t index, std::function<void()> onClosed) {
  if (_open) Close();
  const std::vector<DailyFinishedGame> games = GamesNewestFirst();
  if (index >= games.size()) return UITheme::Localized("Replay.NO_GAMES");
  const DailyFinishedGame& game = games[index];
  if (std::string refused = CanWatch(game); !refused.empty()) return refused;
  // A day in play keeps the board: watching waits for its end or the calendar.
  if (PlayEngine* engine = PlayEngine::Instance(); engine != nullptr && engine->IsPlaying()) {
    return UITheme::Localized("Replay.CANNOT_WATCH_NOW");
  }
  // CanWatch used a replay of its own, so the log is loaded again here and _replay stands at its
  // first entry.
  if (_scene.Board == nullptr || _replay.Load(game) != "") return UITheme::Localized("Replay.CANNOT_WATCH");

  _open = true;
  _index = index;
  _day = game.Day;
  _onClosed = std::move(onClosed);
  _paused = false;
  _moving = false;
  _movesPlayed = 0;
  _moveCount = CountMoves(game);
  _linesOnBoard = 0;
  _outOfStep = 0;
  _dealt = false;
  // Has to run before the board is emptied, because it saves the blocks, colours and looks that
  // RestoreScene lays out again.
  SuspendScene();
  _scene.Board->RemoveAllBlocksOnBoard();
  _targetScore = TargetScoreOf(game.Targets);
  if (_scene.ScoreBoard != nullptr) _scene.ScoreBoard->ShowTargets(0, _targetScore);
  if (_scene.BlockBoard != nullptr) _scene.BlockBoard->ShowTargets(_replay.Current().Targets, false);
  if (_scene.MakeRoom) _scene.MakeRoom(true);
  _controls.Show(true);
  // Set before PlayNext, whose tweens read the speed when they are made.
  SetSpeed(1);
  PlayNext();
  return "";
}

// Day and placements must both match the newest kept game. If the game just finished was not kept,
// the front of the list is another one, and watching index 0 would show the wrong game.
std::string DailyReplayViewer::WatchJustFinished(const std::string& day, int placements) {
  DailyReplayViewer* viewer = Instance();
  const std::vector<DailyFinishedGame> kept = GamesNewestFirst();
  if (viewer == nullptr || kept.empty() || kept.front().Day != day || kept.front().Placements != placements) {
    return UITheme::Localized("Replay.CANNOT_WATCH");
  }
  return viewer->Watch(0);
}

// Saves what RestoreScene needs and hides what would stand in the way: the current screen, open
// popups, and the pieces in panel and stack. The two must be changed together, since anything
// hidden here without a record stays hidden after closing.
void DailyReplayViewer::SuspendScene() {
  // Records only nodes that were active, so RestoreScene does not bring up one that was already
  // hidden.
  auto hide = [this](Node* node) {
    if (node == nullptr || !node->IsActiveSelf()) return;
    node->SetActive(false);
    _hidden.emplace_back(node);
  };
  // The screen the viewer was opened from (the records board lives over the calendar).
  _returnScreen.clear();
  if (ScreenManager* screens = ScreenManager::Instance()) {
    const std::string current = screens->CurrentScreenId();
    if (current != DailyGameManager::ScreenId) {
      _returnScreen = current;
      screens->Show(DailyGameManager::ScreenId, false, true);
    }
    _screenListener = screens->OnSwitchingScreens.Add([this](const std::string& from, const std::string& to) {
      // Leaving the daily screen some other way ends the replay. The return screen is forgotten
      // first, or RestoreScene could pull the player back from where they chose to go. The
      // _closing test keeps the viewer's own screen change from starting a second close.
      if (from == DailyGameManager::ScreenId && to != DailyGameManager::ScreenId && _open && !_closing) {
        _returnScreen.clear();
        Close();
      }
    });
  }
  if (PopupManager* popups = PopupManager::Instance()) {
    for (Popup* popup : popups->activePopups) {
      if (!popup->GetNode().IsActiveSelf()) continue;
      // The backdrop is noted only when it is active, so a popup that had none showing does not
      // gain one on return. Node references are kept rather than pointers because a popup may be
      // destroyed while the replay runs.
      Node* backdrop = popup->_background != nullptr && popup->_background->IsActiveSelf() ? popup->_background : nullptr;
      _hiddenPopups.push_back({NodeRef(&popup->GetNode()), NodeRef(backdrop)});
      popup->GetNode().SetActive(false);
      if (backdrop != nullptr) backdrop->SetActive(false);
    }
  }
  // The children are hidden, not the containers, because the replay's own pieces are put into
  // these same containers.
  std::vector<Node*> containers = _scene.PieceContainers;
  containers.push_back(_scene.StackContainer);
  for (Node* container : containers) {
    if (container == nullptr) continue;
    for (const auto& child : container->Children()) hide(child.get());
  }
  _savedBlocks = _scene.Board->GetBlocksOnBoard();
  _savedColors = _scene.Board->GetBlockColorsOnBoard();
  // The look is saved per tile for the top block only, apart from ids and colours; None stands for
  // an empty tile.
  _savedLooks.assign(BoardInstance::TileCount, BlockLook::None);
  for (int i = 0; i < BoardInstance::TileCount; ++i) {
    BoardTile* tile = _scene.Board->GetTile(i / BoardInstance::Size, i % BoardInstance::Size);
    if (BlockInstance* top = tile != nullptr ? tile->GetTopBlock() : nullptr) _savedLooks[static_cast<size_t>(i)] = top->Look();
  }
  if (DailyScoreTargetBoard* board = _scene.ScoreBoard) {
    _savedScoreShown = board->IsShowing();
    _savedScore = board->ShownScore();
    _savedTarget = board->TargetScore();
  }
  if (DailyBlockCollectTargetBoard* board = _scene.BlockBoard) {
    _savedBlocksShown = board->IsShowing();
    _savedTargets = board->Targets();
  }
}

// Lays out the saved blocks first, then their colours, then their looks, since the later steps
// work on the blocks the first one makes. Target boards, hidden nodes and popups follow, and the
// screen change comes last.
void DailyReplayViewer::RestoreScene() {
  BoardInstance* board = _scene.Board;
  board->ClearPreview();
  board->RemoveAllBlocksOnBoard();
  board->GenerateBlocksOnBoard(_savedBlocks);
  board->ApplyBlockColors(_savedColors);
  for (int i = 0; i < BoardInstance::TileCount && static_cast<size_t>(i) < _savedLooks.size(); ++i) {
    BoardTile* tile = board->GetTile(i / BoardInstance::Size, i % BoardInstance::Size);
    BlockInstance* top = tile != nullptr ? tile->GetTopBlock() : nullptr;
    if (top == nullptr) continue;
    // Only the disabled and failed looks are applied again; with another look the block stays as
    // it was generated.
    switch (_savedLooks[static_cast<size_t>(i)]) {
      case BlockLook::Disable: top->SetStatusDisable(); break;
      case BlockLook::Fail: top->SetStatusFail(); break;
      default: break;
    }
  }
  if (DailyScoreTargetBoard* scores = _scene.ScoreBoard) {
    // A board that was not showing gets a target of 0, the same value that stands for a level
    // without a score target.
    scores->ShowTargets(_savedScore, _savedScoreShown ? _savedTarget : 0);
  }
  if (DailyBlockCollectTargetBoard* blocks = _scene.BlockBoard) {
    blocks->ShowTargets(_savedBlocksShown ? _savedTargets : std::vector<LevelTargetInfo>(), false);
  }
  for (const NodeRef& ref : _hidden) {
    if (Node* node = ref.Get()) node->SetActive(true);
  }
  _hidden.clear();
  for (const auto& [popupNode, background] : _hiddenPopups) {
    Node* node = popupNode.Get();
    Popup* popup = node != nullptr ? node->GetComponent<Popup>() : nullptr;
    // A popup that was closed or destroyed while hidden is not brought back, and neither is its
    // backdrop.
    if (popup == nullptr || !popup->isShowing) continue;
    node->SetActive(true);
    if (Node* backdrop = background.Get()) backdrop->SetActive(true);
  }
  _hiddenPopups.clear();
  ScreenManager* screens = ScreenManager::Instance();
  // Removed before the screen changes below, so that leaving the daily screen does not call the
  // listener.
  if (screens != nullptr && _screenListener != 0) screens->OnSwitchingScreens.Remove(_screenListener);
  _screenListener = 0;
  // Goes back only while the daily screen is still the current one; a screen chosen meanwhile is
  // left in place.
  if (screens != nullptr && !_returnScreen.empty() && screens->CurrentScreenId() == DailyGameManager::ScreenId) {
    screens->Show(_returnScreen, true, true);
    // Takes the return screen off the top of the back stack, where it would make a step back lead
    // to the screen already shown.
    if (!screens->backStack.empty() && screens->backStack.back() == _returnScreen) screens->backStack.pop_back();
  }
  _returnScreen.clear();
}

// A second call, or one made while closing is under way, does nothing. _closing is set before the
// first step because restoring the scene changes screens, which can lead back here.
void DailyReplayViewer::Close() {
  if (!_open || _closing) return;
  _closing = true;
  // The tweens must stop before the pieces are destroyed: the flight's completion would otherwise
  // call Land with a piece that no longer exists.
  for (Tween* tween : {&_flight, &_grow, &_rest, &_targetsCheck}) tween->Kill();
  ClearPieces();
  if (TweenAnimationManager* animations = TweenAnimationManager::Instance()) {
    // The shared animations return to normal pace, and streak and combo labels still on the layer
    // are removed, so that neither carries over into the restored scene.
    animations->SetPace(1);
    Node* layer = animations->DailyGameAnimationContainerCenter();
    animations->Destroy(DailyGameManager::StreakTweenAnimationName, layer);
    animations->Destroy(DailyGameManager::DailyComboTweenAnimationName, layer);
  }
  RestoreScene();
  if (_scene.MakeRoom) _scene.MakeRoom(false);
  FinishClosing();
}

void DailyReplayViewer::OnDestroy() {
  ReleaseHooks();
  SingletonComponent<DailyReplayViewer>::OnDestroy();
}

// Does nothing while a move is running, so two moves cannot overlap however often it is called. At
// the end of the log, or after a refused entry, it only refreshes the controls and targets, and
// _moving stays false.
void DailyReplayViewer::PlayNext() {
  if (!_open || _moving) return;
  if (!ApplyUpToMove()) {
    Refresh();
    SyncTargets();
    return;
  }
  // Set before the move starts, because a piece that cannot be shown lands at once, inside
  // StartMove.
  _moving = true;
  if (_dealt) {
    // A fresh deal is seen in the panel before its first piece leaves.
    _rest = Tween::DelayedCall(DealSeconds + RestSeconds / 2, [this] { StartMove(); })
                .SetTimeScale(static_cast<float>(_speed))
                .SetLink(&GetNode());
  } else {
    StartMove();
  }
  Refresh();
}

// Needs ApplyUpToMove to have just answered true: the next move is read without a test and taken
// to be a placement or a park. It is copied because the replay moves on when the piece arrives.
void DailyReplayViewer::StartMove() {
  _dealt = false;
  const GameMoveLog::Move move = *_replay.NextMove();
  if (move.Type == GameMoveLog::Kind::Place) {
    StartPlace(move);
  } else {
    StartPark(move);
  }
}

// Answers true with a placement or park next and not yet stepped, false at the end or on a
// refusal. From Start, Block, Board, Deal, Place it steps the first four and stops before Place. A
// refusal also pauses the viewer.
bool DailyReplayViewer::ApplyUpToMove() {
  while (!_replay.AtEnd()) {
    const GameMoveLog::Move move = *_replay.NextMove();
    if (IsMove(move.Type)) return true;
    if (std::string why = _replay.Step(); !why.empty()) {
      Log::Error("DailyReplayViewer: {}", why);
      _paused = true;
      return false;
    }
    switch (move.Type) {
      case GameMoveLog::Kind::Deal: ApplyDeal(move); break;
      case GameMoveLog::Kind::Board:
        _scene.Board->RemoveAllBlocksOnBoard();
        _scene.Board->GenerateBlocksOnBoard(_replay.BoardStrings());
        break;
      case GameMoveLog::Kind::Revive: {
        // A revive clears its tiles and takes every piece away; a fresh panel follows.
        std::vector<BlockIndex> tiles;
        std::vector<BlockAnimation> removed;
        for (int i = 0; i < BoardInstance::TileCount; ++i) {
          if (((move.Tiles >> i) & 1) == 0) continue;
          tiles.emplace_back(i / BoardInstance::Size, i % BoardInstance::Size);
          removed.emplace_back(i / BoardInstance::Size, i % BoardInstance::Size,
                               _scene.Board->GetTilePosition(i / BoardInstance::Size, i % BoardInstance::Size));
        }
        _scene.Board->RemoveBlocksOnBoard(tiles);
        PlayEngineUtil::DestroyBlockList(&removed);
        for (PieceInstance*& piece : _panel) {
          // The replay has already emptied its panel and stack. The pointers are cleared along
          // with the nodes, or TakePiece could hand out a destroyed piece.
          if (piece != nullptr) Node::Destroy(&piece->GetNode());
          piece = nullptr;
        }
        if (_stack != nullptr) Node::Destroy(&_stack->GetNode());
        _stack = nullptr;
        break;
      }
      default: break;  // block kinds wait for the board or the piece they describe
    }
    // Block kinds are shown with what lays them; between them the board is not yet complete.
    if (move.Type != GameMoveLog::Kind::Block) CheckBoard();
  }
  return false;
}

// Finds the piece definition whose cells equal the shape and, when placeIndex names a placement,
// gives its cells the block kinds logged for it. Another index, such as SIZE_MAX, gives a piece of
// default blocks. No match gives nullopt, and the move then goes on without a piece on screen.
std::optional<PieceInfo> DailyReplayViewer::PieceFor(uint32_t shape, size_t placeIndex) const {
  RemoteAssetManager* registry = RemoteAssetManager::Instance();
  if (registry == nullptr) return std::nullopt;
  for (const std::shared_ptr<PieceSO>& definition : registry->PieceSOList()) {
    uint32_t mask = 0;
    // Cell i of the definition becomes bit i. Filled cells 0, 1 and 5 give 1 + 2 + 32 = 35, which
    // must equal the logged shape exactly, its place in the grid included.
    for (size_t i = 0; i < definition->PieceShape.size(); ++i) mask |= definition->PieceShape[i] ? 1u << i : 0u;
    if (mask != shape) continue;
    PieceInfo info(*definition, BlockInstanceManager::DefaultBlockId());
    const std::vector<GameMoveLog::Move>& moves = _replay.Moves();
    if (placeIndex >= moves.size() || moves[placeIndex].Type != GameMoveLog::Kind::Place) return info;
    // The block kinds logged just before the placement name the board tiles its special cells land on.
    int anchorCell = -1;
    // The first filled cell is the one that lies on the logged anchor tile; the other cells are
    // measured from it.
    for (int i = 0; i < ShapeCellCount && anchorCell < 0; ++i) anchorCell = ((shape >> i) & 1) != 0 ? i : -1;
    const int anchor = moves[placeIndex].Anchor;
    // Walks back over the unbroken run of block entries before the placement, the same ones the
    // replay holds back for it. Any other kind of entry ends the run.
    for (size_t k = placeIndex; k > 0 && moves[k - 1].Type == GameMoveLog::Kind::Block; --k) {
      const GameMoveLog::Move& block = moves[k - 1];
      for (int i = 0; i < ShapeCellCount; ++i) {
        if (((shape >> i) & 1) == 0) continue;
        // Turns a cell of the 5-wide shape grid into a board tile by its row and column distance
        // from the anchor cell. With a board size of 8, anchor tile 10 and anchor cell 1, cell 5
        // lies one row down and one column left: 10 + 8 - 1 = 17.
        const int tile = anchor + (i / ShapeSide - anchorCell / ShapeSide) * BoardInstance::Size +
                         (i % ShapeSide - anchorCell % ShapeSide);
        if (tile == block.Anchor) info.PieceShape[static_cast<size_t>(i)] = block.BlockId;
      }
    }
    return info;
  }
  Log::Warning("DailyReplayViewer: no piece definition has the shape {:x}", shape);
  return std::nullopt;
}

void DailyReplayViewer::ApplyDeal(const GameMoveLog::Move& move) {
  _dealt = true;
  // Each dealt piece shows the special blocks it will land with: its first placement from the
  // panel before the next deal names them.
  std::array<size_t, 3> placeOf{SIZE_MAX, SIZE_MAX, SIZE_MAX};
  const std::vector<GameMoveLog::Move>& moves = _replay.Moves();
  // The deal itself has been stepped already, so the search begins with the entry after it. It
  // ends at the next deal or revive, where this panel is replaced or taken away.
  for (size_t k = _replay.NextIndex(); k < moves.size(); ++k) {
    const GameMoveLog::Kind kind = moves[k].Type;
    if (kind == GameMoveLog::Kind::Deal || kind == GameMoveLog::Kind::Revive) break;
    const int slot = moves[k].Slot;
    if (IsMove(kind) && slot >= 0 && slot < 3 && placeOf[static_cast<size_t>(slot)] == SIZE_MAX) {
      // A slot that is parked first gets SIZE_MAX - 1. That no longer equals SIZE_MAX, so a later
      // entry cannot claim the slot, yet it is still past the end of the log, so PieceFor gives
      // default blocks.
      placeOf[static_cast<size_t>(slot)] = kind == GameMoveLog::Kind::Place ? k : SIZE_MAX - 1;
    }
  }
  for (size_t i = 0; i < _panel.size(); ++i) {
    // A deal replaces the whole panel, so a piece left in a slot is removed even when the new slot
    // is empty.
    if (_panel[i] != nullptr) Node::Destroy(&_panel[i]->GetNode());
    _panel[i] = nullptr;
    if (move.Panel[i] == 0 || i >= _scene.PieceContainers.size()) continue;
    std::optional<PieceInfo> info = PieceFor(move.Panel[i], placeOf[i]);
    if (!info) continue;
    _panel[i] = MakePiece(*info, _scene.PieceContainers[i]);
    if (_panel[i] == nullptr) continue;
    Node& node = _panel[i]->GetNode();
    // The piece grows from nothing to panel size. This tween is not kept in a member; StartPlace
    // stops it through the node if it is still running.
    node.SetLocalScale({0, 0, 0});
    Tween::Scale(&node, PanelScale, DealSeconds).SetEase(Ease::OutBack).SetTimeScale(static_cast<float>(_speed));
  }
}

// The container decides where the piece rests. Null means that it could not be made, and callers
// must go on without it.
PieceInstance* DailyReplayViewer::MakePiece(const PieceInfo& info, Node* container) {
  PieceInstanceManager* factory = PieceInstanceManager::Instance();
  if (factory == nullptr || container == nullptr) return nullptr;
  PieceInstance* piece = factory->CreateWithPieceInfo(info, container);
  if (piece == nullptr) return nullptr;
  piece->GetNode().SetLocalPosition(container == _scene.StackContainer ? StackRest : PanelRest);
  piece->GetNode().SetLocalScale({PanelScale, PanelScale, PanelScale});
  piece->SetShadowStatus(BlockShadowStatus::Strong);
  return piece;
}

// Hands over the piece and empties its holder, so the caller must place, park or destroy it. When
// the slot named does not hold the right shape, a new piece is made, so the move can still be
// shown.
PieceInstance* DailyReplayViewer::TakePiece(int slot, uint32_t shape) {
  auto take = [](PieceInstance*& holder) {
    PieceInstance* piece = holder;
    holder = nullptr;
    return piece;
  };
  auto matches = [shape](const PieceInstance* piece) {
    return piece != nullptr && GameMoveLog::ShapeOf(piece->PieceShape()) == shape;
  };
  if (slot >= 0 && static_cast<size_t>(slot) < _panel.size() && matches(_panel[static_cast<size_t>(slot)])) {
    return take(_panel[static_cast<size_t>(slot)]);
  }
  if (slot == GameMoveLog::StackSlot && matches(_stack)) return take(_stack);
  // Without a known slot the panel is searched from its first place, then the stack, and the first
  // piece of that shape is taken.
  if (slot == GameMoveLog::UnknownSlot) {
    for (PieceInstance*& piece : _panel) {
      if (matches(piece)) return take(piece);
    }
    if (matches(_stack)) return take(_stack);
  }
  // A replacement starts on the stack if the move came from there, otherwise in the second panel
  // place. It has default blocks; StartPlace then gives it the logged kinds.
  Node* container = slot == GameMoveLog::StackSlot ? _scene.StackContainer
                    : _scene.PieceContainers.size() > 1 ? _scene.PieceContainers[1]
                                                        : nullptr;
  std::optional<PieceInfo> info = PieceFor(shape, SIZE_MAX);
  return info ? MakePiece(*info, container) : nullptr;
}

void DailyReplayViewer::StartPlace(const GameMoveLog::Move& move) {
  PieceInstance* piece = TakePiece(move.Slot, move.Shape);
  // A piece that does not carry the block kinds the log names (one parked, then placed) is
  // made again with them, where it stands.
  if (piece != nullptr) {
    // The replay has not been stepped for this move, so NextIndex is the placement itself and the
    // block entries before it can be read.
    std::optional<PieceInfo> info = PieceFor(move.Shape, _replay.NextIndex());
    if (info && piece->PieceShape() != info->PieceShape) {
      Node* parent = piece->GetNode().Parent();
      const Vector3 at = piece->GetNode().LocalPosition();
      Node::Destroy(&piece->GetNode());
      piece = MakePiece(*info, parent);
      if (piece != nullptr) piece->GetNode().SetLocalPosition(at);
    }
  }
  int anchorCell = -1;
  for (int i = 0; i < ShapeCellCount && anchorCell < 0; ++i) anchorCell = ((move.Shape >> i) & 1) != 0 ? i : -1;
  BoardTile* tile = _scene.Board->GetTile(move.Anchor / BoardInstance::Size, move.Anchor % BoardInstance::Size);
  BlockInstance* anchor = piece != nullptr && anchorCell >= 0 ? piece->Blocks()[static_cast<size_t>(anchorCell)] : nullptr;
  // Without a piece, tile or anchor block there is nothing to fly. Land still steps the replay,
  // and its board check then lays out the result.
  if (piece == nullptr || tile == nullptr || anchor == nullptr) {
    if (piece != nullptr) Node::Destroy(&piece->GetNode());
    Land(nullptr);
    return;
  }
  Node& node = piece->GetNode();
  // Stops the growth from the deal, which would go on setting the scale against the grow tween
  // below.
  Tween::Kill(&node);
  // Where the piece's node must be for its anchor block to sit on the anchor tile at board size.
  const Vector3 scale = node.LocalScale();
  // The node is put at board size for a moment, only to measure how far its anchor block lies from
  // its centre, and then set back. With an offset of (-1, 1) and a tile at (3, 5) the node must
  // fly to (4, 4).
  node.SetLocalScale({BoardScale, BoardScale, BoardScale});
  const Vector3 offset = anchor->GetNode().Position() - node.Position();
  node.SetLocalScale(scale);
  Vector3 target = tile->WorldPosition() - offset;
  // Keeps the piece's own depth, so the flight moves it only across the screen.
  target.z = node.Position().z;
  piece->SetShadowStatus(BlockShadowStatus::Weak);
  _flying = piece;
  const float pace = static_cast<float>(_speed);
  _grow = Tween::Scale(&node, BoardScale, FlightSeconds).SetEase(Ease::OutCubic).SetTimeScale(pace);
  _flight = Tween::Move(&node, target, FlightSeconds)
                .SetEase(Ease::InOutSine)
                .SetTimeScale(pace)
                .OnComplete([this, piece] { Land(piece); });
}

// Finishes a placement, with null when no piece could be shown. The screen's board is changed
// first, then the replay is stepped, and only then are the two compared; checking between these
// steps would always find a difference.
void DailyReplayViewer::Land(PieceInstance* piece) {
  BoardInstance* board = _scene.Board;
  _flying = nullptr;
  std::vector<BlockAnimation> cleared;
  if (piece != nullptr) {
    // Full size is set outright, so the fit test does not depend on whether the grow tween has had
    // its last update.
    piece->GetNode().SetLocalScale({BoardScale, BoardScale, BoardScale});
    // If the board on screen refuses the piece, the move is not lost: the replay still steps, and
    // CheckBoard lays the board out from it.
    if (board->CheckSelectedPieceCanPlaceOnBoard(piece)) {
      board->PlacePieceOnBoard(piece);
      if (!board->HighlightTilesOnBoard().empty()) cleared = board->DestroyHighlightBlocks();
      EngineSound::PlayOneShot("block_place");
    } else {
      board->ClearPreview();
    }
    Node::Destroy(&piece->GetNode());
  }
  if (std::string why = _replay.Step(); !why.empty()) {
    Log::Error("DailyReplayViewer: {}", why);
    _paused = true;
  }
  const DailyReplay::StepReport& step = _replay.LastStep();
  if (!cleared.empty()) {
    // Counted from the blocks cleared on screen, not taken from the replay, so the state dump can
    // show the two disagreeing.
    _linesOnBoard += GameUtils::GetBlockDestroyLines(cleared);
    // Collectable blocks fly into their targets, in the game's order, as the game sends them.
    BlockInstanceManager* blocks = BlockInstanceManager::Instance();
    std::vector<BlockAnimation> copies;
    for (const BlockAnimation& block : cleared) {
      std::shared_ptr<BlockSO> definition = blocks != nullptr ? blocks->GetBlockSO(block.BlockId) : nullptr;
      // Copies are sent to the targets because the cleared list itself is still needed for the
      // destroy effect below.
      if (definition && definition->Collectable) copies.push_back(BlockAnimation::CopyOf(block));
    }
    std::stable_sort(copies.begin(), copies.end(), [](const BlockAnimation& a, const BlockAnimation& b) {
      // Smaller Y goes first, and within one Y the larger X. Blocks at (X, Y) of (2, 1), (5, 1)
      // and (0, 0) leave in the order (0, 0), (5, 1), (2, 1).
      return a.Y != b.Y ? a.Y < b.Y : a.X > b.X;
    });
    for (size_t k = 0; k < copies.size(); ++k) {
      // The blocks leave 0.15 seconds apart after a first 0.1: the third waits 0.1 + 0.3 = 0.4
      // seconds at speed 1 and 0.2 at speed 2.
      BlockAnimationEvent::Trigger(BlockAnimationType::Collect, copies[k], (0.1f + 0.15f * static_cast<float>(k)) / static_cast<float>(_speed));
    }
    Vector3 sum;
    for (const BlockAnimation& block : cleared) sum = sum + block.InitialPosition;
    const float count = static_cast<float>(cleared.size());
    // The mean position of the cleared blocks places the streak label. The division is sound
    // because this branch runs only with a list that is not empty.
    const Vector3 centre{sum.x / count, sum.y / count, 0};
    PlayEngineUtil::DestroyBlockList(&cleared);
    for (const BlockAnimation& block : cleared) {
      // The tween's id is packed into 64 bits, the first part in the low 32 and the second in the
      // high 32, with 0 for no tween. It is unpacked here so that the destroy effect also follows
      // the replay speed.
      if (block.Tween == 0) continue;
      Sequence sweep(TweenId{static_cast<uint32_t>(block.Tween & 0xffffffffu), static_cast<uint32_t>(block.Tween >> 32)});
      sweep.SetTimeScale(static_cast<float>(_speed));
    }
    if (TweenAnimationManager* animations = TweenAnimationManager::Instance()) {
      Node* layer = animations->DailyGameAnimationContainerCenter();
      if (step.Combo && _targetScore >= 1) {
        animations->PlayInSequence(DailyGameManager::DailyComboTweenAnimationName, {step.Lines, step.Points}, layer);
      }
      if (step.Streak > 0) {
        const std::vector<LevelTargetInfo> targets = BlockTargets(_replay.Current().Targets);
        // Only the horizontal place is limited: a clear centred at 0.2 puts the label at 1, one at
        // 6.8 puts it at 6.
        const Vector3 at{std::clamp(centre.x, 1.0f, 6.0f), centre.y, centre.z};
        animations->PlayInSequence(DailyGameManager::StreakTweenAnimationName,
                                   {step.Streak, step.StreakPoints, at, targets.empty() ? std::string() : targets.front().CollectBlockId},
                                   layer, [] {});
      }
    }
  }
  // MoveDone has not yet counted this move, hence the + 1 in the message.
  if (!CheckBoard()) Log::Error("DailyReplayViewer: the board on screen went out of step at move {}", _movesPlayed + 1);
  if (_scene.ScoreBoard != nullptr && _targetScore > 0) {
    _scene.ScoreBoard->ShowScore(ScoreTowards(_replay.Current().Targets), _targetScore);
  }
  // A move that cleared lines rests longer, which leaves time for the clear to be seen.
  Rest(RestSeconds + (step.Lines > 0 ? ClearRestSeconds : 0), GetNode());
}

void DailyReplayViewer::StartPark(const GameMoveLog::Move& move) {
  // Parking the piece that already lies on the stack moves nothing. Taking it would empty _stack,
  // so null is used and only the replay steps.
  PieceInstance* piece = _stack != nullptr && move.Slot < 0 && GameMoveLog::ShapeOf(_stack->PieceShape()) == move.Shape
                             ? nullptr
                             : TakePiece(move.Slot, move.Shape);
  // Runs when the flight ends, or at once when there is none. The replay is stepped in both cases,
  // and null leaves the piece on the stack as it is.
  auto parked = [this](PieceInstance* moved) {
    _flying = nullptr;
    if (std::string why = _replay.Step(); !why.empty()) {
      Log::Error("DailyReplayViewer: {}", why);
      _paused = true;
    }
    if (moved != nullptr) _stack = moved;
    Rest(RestSeconds, GetNode());
  };
  if (piece == nullptr || _scene.StackContainer == nullptr) {
    parked(nullptr);
    return;
  }
  FlyToStack(piece, _scene.StackContainer, [parked, piece] { parked(piece); });
}


void DailyReplayViewer::MoveDone() {
  // Cleared first, because SyncTargets and PlayNext both return at once while a move is marked as
  // running.
  _moving = false;
  ++_movesPlayed;
  SyncTargets();
  Refresh();
  if (!_paused) PlayNext();
}

// Brings the block target widgets into line with the replay between moves. It shows them anew only
// when their counts differ.
void DailyReplayViewer::SyncTargets() {
  DailyBlockCollectTargetBoard* board = _scene.BlockBoard;
  // While a move plays, its blocks may still be on their way: the move's end checks again.
  if (board == nullptr || !_open || _moving) return;
  const std::vector<LevelTargetInfo> wanted = BlockTargets(_replay.Current().Targets);
  if (wanted.empty()) return;
  // The widgets count their blocks as they arrive; once none is in flight they must agree.
  if (board->IsAnyAnimationPlaying()) {
    // The check is tried again every 0.2 seconds until the last block has arrived. The earlier
    // timer is stopped first, so only one is waiting, and Close stops that one too.
    _targetsCheck.Kill();
    _targetsCheck = Tween::DelayedCall(0.2f, [this] { SyncTargets(); }).SetLink(&GetNode());
    return;
  }
  if (board->Targets() != wanted) board->ShowTargets(wanted, false);
}

// Compares the whole stack of each tile, not just which tiles are filled. False means the screen
// differed and has been repaired; _outOfStep counts these repairs for the state dump.
bool DailyReplayViewer::CheckBoard() {
  const std::vector<std::string> wanted = _replay.BoardStrings();
  if (_scene.Board->GetBlocksOnBoard() == wanted) return true;
  ++_outOfStep;
  // The replay is the truth: the board is laid out from it again, so the view stays right.
  Log::Warning("DailyReplayViewer: the board on screen differs from the replay; it is laid out again");
  _scene.Board->ClearPreview();
  _scene.Board->RemoveAllBlocksOnBoard();
  _scene.Board->GenerateBlocksOnBoard(wanted);
  return false;
}

void DailyReplayViewer::ClearPieces() {
  for (PieceInstance*& piece : _panel) {
    if (piece != nullptr) Node::Destroy(&piece->GetNode());
    piece = nullptr;
  }
  // A flying piece has left its panel or stack holder, so it must be destroyed separately, and no
  // piece is destroyed twice.
  for (PieceInstance** piece : {&_stack, &_flying}) {
    if (*piece != nullptr) Node::Destroy(&(*piece)->GetNode());
    *piece = nullptr;
  }
}

// The move number counts finished moves, so it does not include one still in flight. Target
// progress is read from the replay and is not capped, unlike the score shown on the board.
nlohmann::json DailyReplayViewer::StateJson() const {
  nlohmann::json targets = nlohmann::json::array();
  for (const LevelTargetInfo& target : _replay.Current().Targets) {
    targets.push_back({{"done", target.AmountCompleted}, {"required", target.AmountRequire}});
  }
  return {{"mode", "daily"},
          {"open", _open},
          {"index", _index},
          {"day", _day},
          {"move", _movesPlayed},
          {"moves", _moveCount},
          {"speed", _speed},
          {"paused", _paused},
          {"moving", _moving},
          {"atEnd", IsAtEnd()},
          {"score", Score()},
          {"lines", _linesOnBoard},
          {"targets", targets},
          {"outOfStep", _outOfStep}};
}
