/*
 * Shows a finished classic game on the real game board, using a ClassicReplay as the authority on
 * what each log entry does. Watch checks the game, SuspendScene stores and hides what is on
 * screen, and PlayNext begins a cycle: entries that are not moves are applied at once, then one
 * placement or park is flown, the replay is stepped when it arrives, and MoveDone goes on to the
 * next. CheckBoard compares the screen with the replay. Close stops the tweens, removes the
 * viewer's pieces and lets RestoreScene put everything back.
 */
#include "classic/ClassicReplayViewer.h"

#include "classic/ClassicCurrentScoreDisplay.h"
#include "classic/ClassicDataManager.h"
#include "classic/ClassicPlacementScoring.h"
#include "content/RemoteAssetManager.h"
#include "engine/BlockInstanceManager.h"
#include "engine/BoardInstance.h"
#include "engine/EngineSound.h"
#include "engine/GameUtils.h"
#include "engine/PieceInstance.h"
#include "engine/PieceInstanceManager.h"
#include "engine/PlayEngine.h"
#include "engine/PlayEngineUtil.h"
#include "runtime/Log.h"
#include "runtime/StateDump.h"
#include "runtime/Sequence.h"
#include "ui/animations/TweenAnimationManager.h"
#include "ui/popups/Popup.h"
#include "ui/popups/PopupManager.h"
#include "ui/screens/ScreenManager.h"
#include "ui/theme/UITheme.h"

#include <algorithm>

namespace {
constexpr const char* GameScreenId = "game";
// Where the engine rests its pieces: in the panel slot, and on the stack.
constexpr Vector3 PanelRest{0, 21, 0};
constexpr Vector3 StackRest{0, 0, 0};
constexpr float PanelScale = static_cast<float>(PieceScaleType::LevelEditorPieceSequence);
constexpr float BoardScale = static_cast<float>(PieceScaleType::Original);
// Only these two kinds are flown and counted as moves; the other entries are applied between them
// without a flight.
bool IsMove(GameMoveLog::Kind kind) { return kind == GameMoveLog::Kind::Place || kind == GameMoveLog::Kind::Park; }

// Looks only at the first letter of each raw entry, P or K, so the total is known without decoding
// the log. Deals, bonuses and the like do not count.
int CountMoves(const ClassicFinishedGame& game) {
  int moves = 0;
  for (const std::string& entry : game.MoveLog) moves += !entry.empty() && (entry[0] == 'P' || entry[0] == 'K') ? 1 : 0;
  return moves;
}

// Turns bits into the list of block ids the board is generated from: bit i set gives the default
// block at index i, and an empty string means an empty tile.
std::vector<std::string> BoardStrings(BoardBits bits) {
  std::vector<std::string> blocks(BoardInstance::TileCount);
  for (int i = 0; i < BoardInstance::TileCount; ++i) {
    if (((bits >> i) & 1) != 0) blocks[static_cast<size_t>(i)] = BlockInstanceManager::DefaultBlockId();
  }
  return blocks;
}
}  // namespace

ClassicReplayViewer* ClassicReplayViewer::Create(Node* screenNode, const Scene& scene) {
  Node* node = UITheme::StretchNode(screenNode, "ReplayViewer");
  auto* viewer = node->AddComponent<ClassicReplayViewer>();
  viewer->_scene = scene;
  // The callbacks hold a plain pointer to the viewer. The controls are built under the viewer's
  // own node, so the buttons belong to the same part of the tree.
  viewer->_controls.Build(node, {[viewer] { viewer->Close(); },
                                 [viewer] { viewer->_paused ? viewer->Resume() : viewer->Pause(); },
                                 [viewer] { viewer->StepOnce(); }, [viewer](int speed) { viewer->SetSpeed(speed); }});
  viewer->_stateSection = StateDump::AddSection("replay", [viewer] { return viewer->StateJson(); });
  return viewer;
}

std::vector<ClassicFinishedGame> ClassicReplayViewer::GamesNewestFirst() {
  std::vector<ClassicFinishedGame> games = ClassicDataManager::GetFinishedGames();
  // Watch takes its index from this order: with 5 stored games, index 0 is the last one stored.
  std::reverse(games.begin(), games.end());
  return games;
}

std::string ClassicReplayViewer::CanWatch(const ClassicFinishedGame& game) {
  // Checked whole first, so a game that cannot reach its end never starts; quietly, since the
  // streaks it replays would otherwise be heard all at once.
  EngineSound::Silence silence;
  const ClassicReplay::Result result = ClassicReplay::Run(game);
  if (result.IsOk()) return "";
  // The log gets the exact reason, while the player gets one general text. An empty return means
  // the game can be watched.
  Log::Warning("ClassicReplayViewer: the game of {} cannot be watched: {}", game.EndTime, result.Error);
  return UITheme::Localized("Replay.CANNOT_WATCH");
}

std::string ClassicReplayViewer::Watch(size_t index, std::function<void()> onClosed) {
  // An open watch ends before anything is checked, so a refusal further down still leaves the
  // earlier game closed.
  if (_open) Close();
  const std::vector<ClassicFinishedGame> games = GamesNewestFirst();
  if (index >= games.size()) return UITheme::Localized("Replay.NO_GAMES");
  const ClassicFinishedGame& game = games[index];
  if (std::string refused = CanWatch(game); !refused.empty()) return refused;
  // A game in play keeps the board: watching waits for its end (the game-over popup) or the menu.
  if (PlayEngine* engine = PlayEngine::Instance(); engine != nullptr && engine->IsPlaying()) {
    return UITheme::Localized("Replay.CANNOT_WATCH_NOW");
  }
  // CanWatch ran a replay of its own; this loads the game into the one that is stepped on screen.
  // A missing board is tested first, as everything after needs it.
  if (_scene.Board == nullptr || _replay.Load(game) != "") return UITheme::Localized("Replay.CANNOT_WATCH");

  _open = true;
  _index = index;
  _onClosed = std::move(onClosed);
  _paused = false;
  _moving = false;
  _movesPlayed = 0;
  _moveCount = CountMoves(game);
  _linesOnBoard = 0;
  _outOfStep = 0;
  _dealt = false;
  // Must come before the board is emptied and the score set to 0, because it takes the copies that
  // RestoreScene puts back.
  SuspendScene();
  _scene.Board->RemoveAllBlocksOnBoard();
  if (_scene.Score != nullptr) _scene.Score->ChangeDisplayScore(0, false);
  _controls.Show(true);
  SetSpeed(1);
  PlayNext();
  return "";
}

void ClassicReplayViewer::SuspendScene() {
  auto hide = [this](Node* node) {
    // Nodes that are already inactive are not recorded, otherwise RestoreScene would switch on
    // things that were hidden before the watch.
    if (node == nullptr || !node->IsActiveSelf()) return;
    node->SetActive(false);
    _hidden.emplace_back(node);
  };
  // The screen the viewer was opened from (the records board lives over the menu).
  _returnScreen.clear();
  if (ScreenManager* screens = ScreenManager::Instance()) {
    const std::string current = screens->CurrentScreenId();
    if (current != GameScreenId) {
      _returnScreen = current;
      screens->Show(GameScreenId, false, true);
    }
    // Leaving the game screen while watching ends the watch there.
    _screenListener = screens->OnSwitchingScreens.Add([this](const std::string& from, const std::string& to) {
      if (from == GameScreenId && to != GameScreenId && _open && !_closing) {
        // Clearing the return screen first keeps RestoreScene from pulling the player back from
        // the screen being opened. The _closing test stops a second Close from within the first.
        _returnScreen.clear();
        Close();
      }
    });
  }
  // Open popups stay open, out of sight, and come back as they were.
  if (PopupManager* popups = PopupManager::Instance()) {
    for (Popup* popup : popups->activePopups) {
      if (!popup->GetNode().IsActiveSelf()) continue;
      Node* backdrop = popup->_background != nullptr && popup->_background->IsActiveSelf() ? popup->_background : nullptr;
      // References are stored rather than pointers, as a popup may be destroyed during the watch;
      // RestoreScene asks each one whether its node still exists. The backdrop is noted only if it
      // was showing.
      _hiddenPopups.push_back({NodeRef(&popup->GetNode()), NodeRef(backdrop)});
      popup->GetNode().SetActive(false);
      if (backdrop != nullptr) backdrop->SetActive(false);
    }
  }
  // The engine's own pieces and their no-room marks wait in their slots, hidden.
  std::vector<Node*> containers = _scene.PieceContainers;
  containers.push_back(_scene.StackContainer);
  for (Node* container : containers) {
    if (container == nullptr) continue;
    // Runs before the viewer has made any piece, so only the engine's pieces are hidden, although
    // both kinds share these containers.
    for (const auto& child : container->Children()) hide(child.get());
  }
  _savedBlocks = _scene.Board->GetBlocksOnBoard();
  _savedColors = _scene.Board->GetBlockColorsOnBoard();
  _savedLooks.assign(BoardInstance::TileCount, BlockLook::None);
  for (int i = 0; i < BoardInstance::TileCount; ++i) {
    BoardTile* tile = _scene.Board->GetTile(i / BoardInstance::Size, i % BoardInstance::Size);
    // The look belongs to the block and is not part of the ids or colours saved above, so it is
    // read tile by tile. Empty tiles keep None.
    if (BlockInstance* top = tile != nullptr ? tile->GetTopBlock() : nullptr) _savedLooks[static_cast<size_t>(i)] = top->Look();
  }
  _savedScore = _scene.Score != nullptr ? _scene.Score->ShownScore() : 0;
}

void ClassicReplayViewer::RestoreScene() {
  BoardInstance* board = _scene.Board;
  board->ClearPreview();
  board->RemoveAllBlocksOnBoard();
  // The blocks must exist before colours and looks can be put on them, hence generate, colour,
  // then look.
  board->GenerateBlocksOnBoard(_savedBlocks);
  board->ApplyBlockColors(_savedColors);
  for (int i = 0; i < BoardInstance::TileCount && static_cast<size_t>(i) < _savedLooks.size(); ++i) {
    BoardTile* tile = board->GetTile(i / BoardInstance::Size, i % BoardInstance::Size);
    BlockInstance* top = tile != nullptr ? tile->GetTopBlock() : nullptr;
    if (top == nullptr) continue;
    switch (_savedLooks[static_cast<size_t>(i)]) {
      case BlockLook::Disable: top->SetStatusDisable(); break;
      case BlockLook::Fail: top->SetStatusFail(); break;
      default: break;
    }
  }
  if (_scene.Score != nullptr) _scene.Score->ChangeDisplayScore(_savedScore, false);
  for (const NodeRef& ref : _hidden) {
    if (Node* node = ref.Get()) node->SetActive(true);
  }
  _hidden.clear();
  // A popup closed meanwhile (by a script, say) stays closed.
  for (const auto& [popupNode, background] : _hiddenPopups) {
    Node* node = popupNode.Get();
    Popup* popup = node != nullptr ? node->GetComponent<Popup>() : nullptr;
    if (popup == nullptr || !popup->isShowing) continue;
    node->SetActive(true);
    if (Node* backdrop = background.Get()) backdrop->SetActive(true);
  }
  _hiddenPopups.clear();
  ScreenManager* screens = ScreenManager::Instance();
  // Removed before the switch back below, so that leaving the game screen there is not taken for
  // the player walking away. 0 stands for no listener.
  if (screens != nullptr && _screenListener != 0) screens->OnSwitchingScreens.Remove(_screenListener);
  _screenListener = 0;
  // Back where it was opened, unless the player has already gone elsewhere.
  if (screens != nullptr && !_returnScreen.empty() && screens->CurrentScreenId() == GameScreenId) {
    screens->Show(_returnScreen, true, true);
    // If the screen just shown is also on top of the back stack, that entry is dropped; going back
    // would otherwise lead to the same screen.
    if (!screens->backStack.empty() && screens->backStack.back() == _returnScreen) screens->backStack.pop_back();
  }
  _returnScreen.clear();
}

void ClassicReplayViewer::Close() {
  if (!_open || _closing) return;
  _closing = true;
  // The tweens go before the pieces, because their callbacks start moves or land a piece that is
  // about to be destroyed.
  _flight.Kill();
  _grow.Kill();
  _rest.Kill();
  ClearPieces();
  if (TweenAnimationManager* animations = TweenAnimationManager::Instance()) {
    // The animation manager is shared with the game, so its pace returns to 1 and the streak and
    // combo texts still on the layer are removed.
    animations->SetPace(1);
    Node* layer = animations->ClassicGameAnimationContainer();
    animations->Destroy("Streak", layer);
    animations->Destroy("Combo", layer);
  }
  RestoreScene();
  FinishClosing();
}

void ClassicReplayViewer::OnDestroy() {
  ReleaseHooks();
  SingletonComponent<ClassicReplayViewer>::OnDestroy();
}

// Starts the next move unless one is under way; _moving keeps a step or resume from launching a
// second flight. When ApplyUpToMove returns false, at the end or after a failed step, only the
// controls are refreshed.
void ClassicReplayViewer::PlayNext() {
  if (!_open || _moving) return;
  if (!ApplyUpToMove()) {
    Refresh();
    return;
  }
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

void ClassicReplayViewer::StartMove() {
  _dealt = false;
  // NextMove cannot be null here, because PlayNext gets this far only after ApplyUpToMove has
  // found a move waiting.
  const GameMoveLog::Move move = *_replay.NextMove();
  if (move.Type == GameMoveLog::Kind::Place) {
    StartPlace(move);
  } else {
    StartPark(move);
  }
}

// Steps the replay through entries that are not moves and repeats each on the scene. True means a
// placement or park is next and still unplayed; false means the end or a refused entry, and the
// latter also pauses. Calling it again while a move waits changes nothing.
bool ClassicReplayViewer::ApplyUpToMove() {
  while (!_replay.AtEnd()) {
    // Copied before Step, since afterwards NextMove speaks of the following entry while the switch
    // below still needs this one.
    const GameMoveLog::Move move = *_replay.NextMove();
    if (IsMove(move.Type)) return true;
    if (std::string why = _replay.Step(); !why.empty()) {
      Log::Error("ClassicReplayViewer: {}", why);
      _paused = true;
      return false;
    }
    switch (move.Type) {
      case GameMoveLog::Kind::Deal: ApplyDeal(move); break;
      case GameMoveLog::Kind::Revive: {
        std::vector<BlockIndex> tiles;
        std::vector<BlockAnimation> removed;
        for (int i = 0; i < BoardInstance::TileCount; ++i) {
          // Bit i is the tile in row i / Size and column i % Size, the same numbering the replay's
          // board uses.
          if (((move.Tiles >> i) & 1) == 0) continue;
          tiles.emplace_back(i / BoardInstance::Size, i % BoardInstance::Size);
          removed.emplace_back(i / BoardInstance::Size, i % BoardInstance::Size,
                               _scene.Board->GetTilePosition(i / BoardInstance::Size, i % BoardInstance::Size));
        }
        _scene.Board->RemoveBlocksOnBoard(tiles);
        PlayEngineUtil::DestroyBlockList(&removed);
        break;
      }
      case GameMoveLog::Kind::Board: _scene.Board->GenerateBlocksOnBoard(BoardStrings(move.Tiles)); break;
      case GameMoveLog::Kind::Bonus:
        if (_scene.Score != nullptr) _scene.Score->ChangeDisplayScore(static_cast<int32_t>(Score()), true);
        break;
      default: break;
    }
    CheckBoard();
  }
  return false;
}

void ClassicReplayViewer::ApplyDeal(const GameMoveLog::Move& move) {
  _dealt = true;
  for (size_t i = 0; i < _panel.size(); ++i) {
    // Whatever is still in a slot is destroyed first, even where the deal leaves that slot empty,
    // so the panel matches the replay's, which is replaced whole.
    if (_panel[i] != nullptr) Node::Destroy(&_panel[i]->GetNode());
    _panel[i] = nullptr;
    if (move.Panel[i] == 0 || i >= _scene.PieceContainers.size()) continue;
    _panel[i] = MakePiece(move.Panel[i], _scene.PieceContainers[i]);
    if (_panel[i] == nullptr) continue;
    Node& node = _panel[i]->GetNode();
    node.SetLocalScale({0, 0, 0});
    Tween::Scale(&node, PanelScale, DealSeconds).SetEase(Ease::OutBack).SetTimeScale(static_cast<float>(_speed));
  }
}

// Finds the first definition whose cells give the same mask, with bit i for cell i: cells 0 and 1
// filled make 1 + 2 = 3. Returns nullptr when nothing matches or a manager or the container is
// absent, and the callers carry on without a piece.
PieceInstance* ClassicReplayViewer::MakePiece(uint32_t shape, Node* container) {
  RemoteAssetManager* registry = RemoteAssetManager::Instance();
  PieceInstanceManager* factory = PieceInstanceManager::Instance();
  if (registry == nullptr || factory == nullptr || container == nullptr) return nullptr;
  for (const std::shared_ptr<PieceSO>& definition : registry->PieceSOList()) {
    uint32_t mask = 0;
    for (size_t i = 0; i < definition->PieceShape.size(); ++i) mask |= definition->PieceShape[i] ? 1u << i : 0u;
    if (mask != shape) continue;
    // Made as the game deals it, so the colourful look gives the shape its palette colour.
    PieceInstance* piece = factory->CreateWithPieceInfo(PieceInfo(*definition, BlockInstanceManager::DefaultBlockId()), container);
    if (piece == nullptr) return nullptr;
    piece->GetNode().SetLocalPosition(container == _scene.StackContainer ? StackRest : PanelRest);
    piece->GetNode().SetLocalScale({PanelScale, PanelScale, PanelScale});
    piece->SetShadowStatus(BlockShadowStatus::Strong);
    return piece;
  }
  Log::Warning("ClassicReplayViewer: no piece definition has the shape {:x}", shape);
  return nullptr;
}

// Hands over the piece for a move and empties its holder, so from then on the caller must destroy
// it or store it. The shape has to match, not just the slot; with an unknown slot the panel is
// searched in order, then the stack. If nothing matches, a new piece is made.
PieceInstance* ClassicReplayViewer::TakePiece(int slot, uint32_t shape) {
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
  if (slot == GameMoveLog::UnknownSlot) {
    for (PieceInstance*& piece : _panel) {
      if (matches(piece)) return take(piece);
    }
    if (matches(_stack)) return take(_stack);
  }
  // A piece the log did not see dealt (a tutorial step's) comes from the middle slot.
  Node* container = slot == GameMoveLog::StackSlot ? _scene.StackContainer
                    : _scene.PieceContainers.size() > 1 ? _scene.PieceContainers[1]
                                                        : nullptr;
  return MakePiece(shape, container);
}

void ClassicReplayViewer::StartPlace(const GameMoveLog::Move& move) {
  PieceInstance* piece = TakePiece(move.Slot, move.Shape);
  int anchorCell = -1;
  // Finds the lowest filled cell: shape 6, binary 110, gives cell 1. It stays -1 for an empty
  // shape, which ends in the branch without a flight.
  for (int i = 0; i < ShapeCellCount && anchorCell < 0; ++i) anchorCell = ((move.Shape >> i) & 1) != 0 ? i : -1;
  BoardTile* tile = _scene.Board->GetTile(move.Anchor / BoardInstance::Size, move.Anchor % BoardInstance::Size);
  BlockInstance* anchor = piece != nullptr && anchorCell >= 0 ? piece->Blocks()[static_cast<size_t>(anchorCell)] : nullptr;
  if (piece == nullptr || tile == nullptr || anchor == nullptr) {
    if (piece != nullptr) Node::Destroy(&piece->GetNode());
    // The move still counts without a piece to show: Land steps the replay, and CheckBoard then
    // lays the board out to match.
    Land(nullptr);
    return;
  }
  Node& node = piece->GetNode();
  // The growth begun by a deal may still be running on this node and would pull against the new
  // scale tween.
  Tween::Kill(&node);
  // Where the piece's node must be for its anchor block to sit on the anchor tile at board size.
  const Vector3 scale = node.LocalScale();
  // The offset depends on the scale, so it is measured at board size and the old scale put back
  // before a frame shows it. If the anchor block then lies 2 left of the node, the target is 2
  // right of the tile.
  node.SetLocalScale({BoardScale, BoardScale, BoardScale});
  const Vector3 offset = anchor->GetNode().Position() - node.Position();
  node.SetLocalScale(scale);
  Vector3 target = tile->WorldPosition() - offset;
  target.z = node.Position().z;
  piece->SetShadowStatus(BlockShadowStatus::Weak);
  // TakePiece has emptied the slot, so this is the pointer through which Close can still find the
  // piece in mid-flight.
  _flying = piece;
  const float pace = static_cast<float>(_speed);
  _grow = Tween::Scale(&node, BoardScale, FlightSeconds).SetEase(Ease::OutCubic).SetTimeScale(pace);
  _flight = Tween::Move(&node, target, FlightSeconds)
                .SetEase(Ease::InOutSine)
                .SetTimeScale(pace)
                .OnComplete([this, piece] { Land(piece); });
}

void ClassicReplayViewer::Land(PieceInstance* piece) {
  BoardInstance* board = _scene.Board;
  _flying = nullptr;
  std::vector<BlockAnimation> cleared;
  bool placed = false;
  if (piece != nullptr) {
    // The board's own landing: the preview finds the tiles and the lines, then the blocks land.
    piece->GetNode().SetLocalScale({BoardScale, BoardScale, BoardScale});
    // This check also sets the preview that PlacePieceOnBoard and the highlighted lines below work
    // from, so it must come first; if the piece does not fit, the preview is cleared again.
    placed = board->CheckSelectedPieceCanPlaceOnBoard(piece);
    if (placed) {
      board->PlacePieceOnBoard(piece);
      if (!board->HighlightTilesOnBoard().empty()) cleared = board->DestroyHighlightBlocks();
      EngineSound::PlayOneShot("block_place");
    } else {
      board->ClearPreview();
    }
    Node::Destroy(&piece->GetNode());
  }
  // Stepped only now, after the blocks have landed, so the comparison in CheckBoard sees both
  // sides after the same move. A refused step leaves an empty report, so no combo or streak is
  // shown.
  if (std::string why = _replay.Step(); !why.empty()) {
    Log::Error("ClassicReplayViewer: {}", why);
    _paused = true;
  }
  const ClassicReplay::StepReport& step = _replay.LastStep();
  if (!cleared.empty()) {
    _linesOnBoard += GameUtils::GetBlockDestroyLines(cleared);
    Vector3 sum;
    // The average position of the cleared blocks serves as the centre of the clear.
    // StreakTextPosition then holds its x to 1..6, so a clear centred at x 0 shows its text at 1.
    for (const BlockAnimation& block : cleared) sum = sum + block.InitialPosition;
    const float count = static_cast<float>(cleared.size());
    const Vector3 centre{sum.x / count, sum.y / count, 0};
    PlayEngineUtil::DestroyBlockList(&cleared);
    for (const BlockAnimation& block : cleared) {
      if (block.Tween == 0) continue;
      // The tween's id is packed into 64 bits, with the first part in the low half:
      // 0x0000000200000005 unpacks to 5 and 2. A value of 0 means there is no tween to speed up.
      Sequence sweep(TweenId{static_cast<uint32_t>(block.Tween & 0xffffffffu), static_cast<uint32_t>(block.Tween >> 32)});
      sweep.SetTimeScale(static_cast<float>(_speed));
    }
    if (TweenAnimationManager* animations = TweenAnimationManager::Instance()) {
      Node* layer = animations->ClassicGameAnimationContainer();
      if (step.Combo) animations->PlayInSequence("Combo", {}, layer);
      if (step.Streak > 0) {
        animations->PlayInSequence(
            "Streak", {step.Streak, step.StreakPoints, ClassicPlacementScoring::StreakTextPosition(centre), std::string()},
            layer, [] {});
      }
    }
  }
  // MoveDone has not counted this move yet, hence the + 1.
  if (!CheckBoard()) Log::Error("ClassicReplayViewer: the board on screen went out of step at move {}", _movesPlayed + 1);
  if (_scene.Score != nullptr) _scene.Score->ChangeDisplayScore(static_cast<int32_t>(Score()), true);
  Rest(RestSeconds + (step.Lines > 0 ? ClearRestSeconds : 0), GetNode());
}

void ClassicReplayViewer::StartPark(const GameMoveLog::Move& move) {
  // The stacked piece parked again changes nothing on screen.
  PieceInstance* piece = _stack != nullptr && move.Slot < 0 && GameMoveLog::ShapeOf(_stack->PieceShape()) == move.Shape
                             ? nullptr
                             : TakePiece(move.Slot, move.Shape);
  // Ends a park on both paths, with or without a flight. A null piece still steps the replay but
  // leaves _stack alone, which is right when the stacked piece was parked again.
  auto parked = [this](PieceInstance* moved) {
    _flying = nullptr;
    if (std::string why = _replay.Step(); !why.empty()) {
      Log::Error("ClassicReplayViewer: {}", why);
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


void ClassicReplayViewer::MoveDone() {
  // Must be cleared before PlayNext, which returns at once while a move is under way.
  _moving = false;
  ++_movesPlayed;
  // What follows the last move (a bonus) is shown with it.
  ApplyUpToMove();
  Refresh();
  if (!_paused) PlayNext();
}

// Compares which tiles are taken, not their colours or looks. It returns false even though the
// board has been repaired, so that Land can log the move; _outOfStep keeps the count for the state
// dump.
bool ClassicReplayViewer::CheckBoard() {
  if (_scene.Board->Occupancy().Bits() == _replay.Current().Board) return true;
  ++_outOfStep;
  // The replay is the truth: the board is laid out from it again, so the view stays right.
  Log::Warning("ClassicReplayViewer: the board on screen differs from the replay; it is laid out again");
  _scene.Board->ClearPreview();
  _scene.Board->GenerateBlocksOnBoard(BoardStrings(_replay.Current().Board));
  return false;
}

void ClassicReplayViewer::ClearPieces() {
  for (PieceInstance*& piece : _panel) {
    if (piece != nullptr) Node::Destroy(&piece->GetNode());
    piece = nullptr;
  }
  // A piece in flight has left its slot, so it is in none of the other holders and is destroyed
  // just once.
  for (PieceInstance** piece : {&_stack, &_flying}) {
    if (*piece != nullptr) Node::Destroy(&(*piece)->GetNode());
    *piece = nullptr;
  }
}

// "index" counts from the newest game, and "move" and "moves" count placements and parks only, so
// they differ from the replay's own entry numbers.
nlohmann::json ClassicReplayViewer::StateJson() const {
  return {{"mode", "classic"},
          {"open", _open},
          {"index", _index},
          {"move", _movesPlayed},
          {"moves", _moveCount},
          {"speed", _speed},
          {"paused", _paused},
          {"moving", _moving},
          {"atEnd", IsAtEnd()},
          {"score", Score()},
          {"lines", _linesOnBoard},
          {"outOfStep", _outOfStep}};
}
