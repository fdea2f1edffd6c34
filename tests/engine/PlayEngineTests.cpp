/*
 * Runs a whole game board inside a scene: a record of blocks and pieces goes in, pointer input or
 * scripted drags act on it frame by frame, and the raised events, the record and the places of the
 * nodes are compared with what is expected. The fixture logs the engine's events, and tests clear
 * that log before the step they want to judge. A test fills the record before it starts the
 * engine, because the engine works on that same record through a pointer. Fit checks run when
 * frames are stepped. The last test needs no scene and checks the drag words alone.
 */
#include "BoardTestFixture.h"

#include "engine/BoardDriver.h"
#include "engine/BoardLayout.h"
#include "engine/GameInstanceData.h"
#include "engine/PlayEngine.h"
#include "runtime/Camera.h"
#include "runtime/EventBus.h"
#include "runtime/Input.h"
#include "runtime/Log.h"
#include "ui/sounds/GameSetting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <deque>

namespace {

// Cells are numbered in rows of five, so {0, 1} is two tiles side by side and {0, 5} two in one
// column. Dropped at row 4, column 7, the latter fills board tiles 47 and 57.
PieceInfo Piece(int shapeId, std::initializer_list<int> cells) {
  PieceInfo info;
  info.PieceShapeId = shapeId;
  for (int cell : cells) info.PieceShape[cell] = std::string(ClassicBlockId);
  return info;
}
const PieceInfo Single = Piece(1, {0});
const PieceInfo Across = Piece(2, {0, 1});
const PieceInfo Up = Piece(3, {0, 5});
const PieceInfo Five = Piece(6, {0, 1, 2, 3, 4});

// Each test gets a fresh fixture, so a test that starts the engine more than once has to stop it
// and clear the log itself.
class PlayEngineTest : public EngineSceneTest {
 protected:
  // The layout has to exist before the engine pointer is taken from it, and the subscription
  // stands before Start, so the events of the first frame are logged too.
  void SetUp() override {
    EngineSceneTest::SetUp();
    _layout = BoardLayout::Build(Root());
    _engine = _layout.Engine;
    _events = EventBus::Subscribe<PlayEngineEvent>([this](const PlayEngineEvent& event) {
      // Logged before the removal below, so whatever the removal raises comes later in the log. An
      // event without a destroy list counts as 0 cleared blocks.
      _log.push_back({event.eventType, event.piece, event.blockDestroy ? event.blockDestroy->size() : 0});
      // What every mode does: take the placed piece away while handling the event.
      if (event.eventType == PlayEngineEventType::PIECE_PLACED_ON_BOARD) _engine->RemovePieceFromGame(event.piece);
    });
  }

  // Fill _record and _nextPieces before calling this. The step at the end runs the first fit
  // check, so the log already holds its events on return; the log is not cleared here.
  void Start(bool useGenerator = false) {
    PlayEngineConfig config;
    config.Board = _layout.Board;
    config.StackContainer = _layout.StackContainer;
    config.StackRender = _layout.StackRender;
    config.PieceContainerList = _layout.PieceContainerList;
    // A pointer to the fixture's own record, so the engine's changes show up in _record without
    // being copied back.
    config.GameInstanceData = &_record;
    config.UsePieceGenerator = useGenerator;
    // Answers one piece per container, in container order, from the front of _nextPieces, and
    // falls back to Single when the queue runs out. With {Across, Up, Single} queued, slot 1 gets
    // Up.
    config.PieceGenerator = [this](const std::vector<Node*>& containers) {
      std::vector<PieceInstance*> pieces;
      for (Node* container : containers) {
        PieceInfo next = _nextPieces.empty() ? Single : _nextPieces.front();
        if (!_nextPieces.empty()) _nextPieces.pop_front();
        pieces.push_back(_pieces->CreateWithPieceInfo(next, container));
      }
      ++_generatorCalls;
      return pieces;
    };
    config.OnPause = [this] { ++_pauses; };
    config.OnResume = [this] { ++_resumes; };
    _engine->SetConfig(config);
    _engine->StartPlaying();
    Step();
  }

  // Answers an empty string on success. A parse error returns before the log is cleared; otherwise
  // the log afterwards holds just what this drag raised, so tests can index it from 0.
  std::string Drag(const std::string& from, const std::string& to) {
    BoardDriver::DragCommand command;
    if (std::string error = BoardDriver::Parse({from, to}, command); !error.empty()) return error;
    _log.clear();
    return BoardDriver::Perform(command, [this](int frames) { Step(frames); });
  }

  int Count(PlayEngineEventType type) const {
    return static_cast<int>(std::count_if(_log.begin(), _log.end(), [&](const auto& e) { return e.Type == type; }));
  }
  std::vector<PlayEngineEventType> Types() const {
    std::vector<PlayEngineEventType> types;
    for (const auto& e : _log) types.push_back(e.Type);
    return types;
  }

  // The order of the fields matters, because the event handler fills them by position. Piece may
  // already be out of the game, so the tests compare the pointer and do not follow it.
  struct Logged {
    PlayEngineEventType Type;
    PieceInstance* Piece;
    size_t Cleared;
  };
  BoardLayout _layout;
  PlayEngine* _engine = nullptr;
  GameInstanceData _record;
  std::deque<PieceInfo> _nextPieces;
  int _generatorCalls = 0;
  int _pauses = 0;
  int _resumes = 0;
  std::vector<Logged> _log;
  // Declared last and so destroyed first, before the log that its handler writes to.
  Subscription _events;
};

using T = PlayEngineEventType;

TEST_F(PlayEngineTest, StartBuildsBoardPanelAndStackFromTheRecord) {
  _record.BlocksOnBoard[0] = "A;B";
  _record.PiecesOnPanel = {std::nullopt, Across, Up};
  _record.PieceInStack = Single;
  Start();
  EXPECT_EQ(_engine->Board()->GetBlocksOnBoard()[0], "A;B");
  EXPECT_EQ(_engine->PanelPiece(0), nullptr);
  ASSERT_NE(_engine->PanelPiece(1), nullptr);
  EXPECT_EQ(_engine->PanelPiece(1)->PieceID(), 2);
  EXPECT_EQ(&_engine->PanelPiece(1)->GetNode().Parent()[0], _layout.PieceContainerList[1]);
  ASSERT_NE(_engine->StackPiece(), nullptr);
  EXPECT_EQ(_engine->StackPiece()->GetNode().Parent(), _layout.StackContainer);
  // StartPlaying runs the resume callback once by itself; later counts of _resumes include this
  // one.
  EXPECT_EQ(_resumes, 1);
  // The first frame's fit check reports every offered piece.
  EXPECT_EQ(Types(), (std::vector<T>{T::PIECE_CAN_PLACE, T::PIECE_CAN_PLACE, T::PIECE_CAN_PLACE}));
}

TEST_F(PlayEngineTest, EmptyPanelIsRefilledOrReported) {
  Start(false);
  EXPECT_EQ(Count(T::PIECE_IN_PANEL_EMPTY), 1);
  _engine->StopPlaying();
  // Start does not clear the log, so the first run's events would otherwise mix with the second's.
  _log.clear();
  _nextPieces = {Across, Up, Single};
  Start(true);
  EXPECT_EQ(Count(T::PIECE_IN_PANEL_REFRESHED), 1);
  EXPECT_EQ(_engine->PanelPiece(1)->PieceID(), 3);
  ASSERT_TRUE(_record.PiecesOnPanel[0].has_value());
  EXPECT_EQ(_record.PiecesOnPanel[0]->PieceShapeId, 2);
}

TEST_F(PlayEngineTest, DropOnBoardUpdatesTheRecordAndReportsClearedBlocks) {
  // Eight of row 0's ten tiles are filled; Across on columns 0 and 1 completes the row, which
  // makes 10 cleared blocks.
  for (int index : RowExcept(0, {0, 1})) _record.BlocksOnBoard[index] = "A";
  _record.PiecesOnPanel = {Across, Single, Up};
  Start();
  ASSERT_EQ(Drag("panel:0", "tile:0,0"), "");
  // The two pieces left still fit, as the start's check reported: their fit is not raised again.
  EXPECT_EQ(Types(), (std::vector<T>{T::PIECE_SELECTED, T::PIECE_PLACED_ON_BOARD}));
  EXPECT_EQ(_log[1].Cleared, 10u);
  EXPECT_EQ(_engine->PanelPiece(0), nullptr);
  EXPECT_FALSE(_record.PiecesOnPanel[0].has_value());
  EXPECT_TRUE(_record.PiecesOnPanel[1].has_value());
  // The record is already past the clear: all 100 entries are empty, the piece's own tiles
  // included.
  EXPECT_EQ(std::count(_record.BlocksOnBoard.begin(), _record.BlocksOnBoard.end(), ""), 100);

  // The drag restarts the log, so index 1 is again the placement. Up covers rows 4 and 5 of column
  // 7: 4 * 10 + 7 = 47, and 57.
  ASSERT_EQ(Drag("panel:2", "tile:4,7"), "");
  EXPECT_EQ(_log[1].Type, T::PIECE_PLACED_ON_BOARD);
  EXPECT_EQ(_log[1].Cleared, 0u);
  EXPECT_EQ(_record.BlocksOnBoard[47], ClassicBlockId);
  EXPECT_EQ(_record.BlocksOnBoard[57], ClassicBlockId);
}

TEST_F(PlayEngineTest, AutoplaysMovePlaysTheStackedPieceWhenOnlyItFits) {
  // One free pair of tiles side by side: the upright piece on the panel cannot go there, the
  // stacked one can.
  _record.BlocksOnBoard.assign(100, std::string(ClassicBlockId));
  // Tiles 55 and 56 are row 5, columns 5 and 6. Up would need a second free tile in the same
  // column, such as 65, which is taken.
  _record.BlocksOnBoard[55] = _record.BlocksOnBoard[56] = "";
  _record.PiecesOnPanel = {Up, std::nullopt, std::nullopt};
  _record.PieceInStack = Across;
  Start();
  std::optional<BoardDriver::DragCommand> move = BoardDriver::FindPlacement();
  ASSERT_TRUE(move.has_value());
  EXPECT_TRUE(move->FromStack);
  EXPECT_EQ(move->TileX, 5);
  EXPECT_EQ(move->TileY, 5);
  ASSERT_EQ(BoardDriver::Perform(*move, [this](int frames) { Step(frames); }), "");
  EXPECT_EQ(_engine->StackPiece(), nullptr);
}

TEST_F(PlayEngineTest, StackPaths) {
  _record.PiecesOnPanel = {Across, Up, Single};
  Start();
  PieceInstance* across = _engine->PanelPiece(0);
  PieceInstance* up = _engine->PanelPiece(1);

  // Into the empty stack.
  ASSERT_EQ(Drag("panel:0", "stack"), "");
  EXPECT_EQ(Types(), (std::vector<T>{T::PIECE_SELECTED, T::PIECE_PLACED_ON_STACK}));
  EXPECT_EQ(_engine->StackPiece(), across);
  EXPECT_EQ(_engine->PanelPiece(0), nullptr);
  EXPECT_EQ(_record.PieceInStack->PieceShapeId, 2);
  EXPECT_FALSE(_record.PiecesOnPanel[0].has_value());
  Step(10);
  EXPECT_EQ(across->GetNode().LocalPosition(), Vector3(0, 0, 0));
  EXPECT_EQ(across->GetNode().LocalScale(), Vector3(1, 1, 1) * static_cast<float>(PieceScaleType::LevelEditorPieceSequence));

  // A panel piece onto the taken stack goes back; both stay where they were.
  ASSERT_EQ(Drag("panel:1", "stack"), "");
  EXPECT_EQ(Types(), (std::vector<T>{T::PIECE_SELECTED, T::PIECE_PLACED_BACK}));
  EXPECT_EQ(_engine->StackPiece(), across);
  EXPECT_EQ(_engine->PanelPiece(1), up);
  Step(10);
  EXPECT_EQ(up->GetNode().LocalPosition(), Vector3(0, 21, 0));

  // The stack piece onto the stack again (no script word for it, so the command is built here):
  // parked again, nothing else changes.
  GameInstanceData before = _record;
  BoardDriver::DragCommand toStack;
  toStack.FromStack = true;
  toStack.ToStack = true;
  _log.clear();
  ASSERT_EQ(BoardDriver::Perform(toStack, [this](int frames) { Step(frames); }), "");
  EXPECT_EQ(Types(), (std::vector<T>{T::PIECE_SELECTED, T::PIECE_PLACED_ON_STACK}));
  EXPECT_EQ(_engine->StackPiece(), across);
  EXPECT_EQ(_record, before);

  // The stack piece onto the board empties the stack.
  ASSERT_EQ(Drag("stack", "tile:5,5"), "");
  EXPECT_EQ(_log[1].Type, T::PIECE_PLACED_ON_BOARD);
  EXPECT_EQ(_log[1].Piece, across);
  EXPECT_EQ(_engine->StackPiece(), nullptr);
  EXPECT_FALSE(_record.PieceInStack.has_value());
  EXPECT_EQ(_record.BlocksOnBoard[55], ClassicBlockId);
  EXPECT_EQ(_record.BlocksOnBoard[56], ClassicBlockId);
}

TEST_F(PlayEngineTest, NoSpaceRules) {
  // Only tiles (0, 0) and (0, 1) are free: "across" fits, "up" and "five" do not.
  std::vector<std::string> board(100, "A");
  board[0] = board[1] = "";
  struct Case {
    const char* Name;
    std::vector<std::optional<PieceInfo>> Panel;
    std::optional<PieceInfo> Stack;
    bool NoSpace;
  };
  // A lone unfitting piece beside an empty stack is not the end, as it can still be parked. With
  // two, one would be left over; with the stack taken by a piece that does not fit either, nothing
  // can move. One fitting piece, on the panel or in the stack, is enough to go on.
  const std::vector<Case> cases = {
      {"one unfitting piece, empty stack", {Up, std::nullopt, std::nullopt}, std::nullopt, false},
      {"two unfitting pieces, empty stack", {Up, Five, std::nullopt}, std::nullopt, true},
      {"unfitting panel, fitting stack", {Up, Five, Up}, Across, false},
      {"unfitting panel, unfitting stack", {Up, std::nullopt, std::nullopt}, Five, true},
      {"one piece fits", {Up, Across, Five}, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    _engine->StopPlaying();
    Step();
    _log.clear();
    // The engine may have written to the record during the last case, so it is reset in full.
    // Assigning keeps the address that the config holds.
    _record = GameInstanceData();
    _record.BlocksOnBoard = board;
    _record.PiecesOnPanel = c.Panel;
    _record.PieceInStack = c.Stack;
    Start();
    EXPECT_EQ(Count(T::NO_SPACE_FOR_EXISTING_PIECES), c.NoSpace ? 1 : 0);
    // The verdict comes after the fit events of the single pieces. back() needs a log that is not
    // empty, which holds because each case has a piece on the panel whose first fit is reported.
    EXPECT_EQ(_log.back().Type == T::NO_SPACE_FOR_EXISTING_PIECES, c.NoSpace);
  }
}

TEST_F(PlayEngineTest, UnfittingPieceIsDisabledAndLiftedLess) {
  std::vector<std::string> board(100, "A");
  // Up needs a second row, such as tiles 0 and 10, and does not fit; Across takes 0 and 1.
  board[0] = board[1] = "";
  _record.BlocksOnBoard = board;
  _record.PiecesOnPanel = {Up, Across, std::nullopt};
  Start();
  PieceInstance* up = _engine->PanelPiece(0);
  auto* handle = up->GetNode().GetComponent<PlayEnginePiece>();
  EXPECT_FALSE(handle->CanPlace);
  EXPECT_EQ(up->BlockInstanceList()[0]->Look(), BlockLook::Disable);
  EXPECT_EQ(_engine->PanelPiece(1)->BlockInstanceList()[0]->Look(), BlockLook::Normal);

  // Held pieces float above the finger: 2.5 when they fit somewhere, 1.25 otherwise.
  Camera* camera = Camera::Main();
  for (int slot : {0, 1}) {
    SCOPED_TRACE(slot);
    PieceInstance* piece = _engine->PanelPiece(slot);
    auto* held = piece->GetNode().GetComponent<PlayEnginePiece>();
    Input::InjectPointer(PointerPhase::Down, camera->WorldToScreenPoint(piece->GetNode().Position()));
    Step();
    Vector3 finger{0.5f, -1.0f, 0};
    Input::InjectPointer(PointerPhase::Move, camera->WorldToScreenPoint(finger));
    Step();
    float lift = slot == 0 ? 1.25f : 2.5f;
    // With a height of 0 the next check would pass without showing that half the height is added.
    EXPECT_GT(held->PieceOriginalHeightY(), 0);
    // With the finger at y = -1 the centre sits at 0.25 plus half the height for the unfitting
    // piece, and at 1.5 plus half the height for the other.
    EXPECT_NEAR(piece->GetNode().Position().y, finger.y + lift + held->PieceOriginalHeightY() / 2, 0.02);
    EXPECT_NEAR(piece->GetNode().Position().x, finger.x, 0.02);
    Input::InjectPointer(PointerPhase::Up, camera->WorldToScreenPoint(finger));
    Step();
  }

  // Picked up while the stack is free, it may be parked; the stack check waits for the next change.
  ASSERT_EQ(Drag("panel:0", "stack"), "");
  EXPECT_EQ(Types(), (std::vector<T>{T::PIECE_SELECTED, T::PIECE_PLACED_ON_STACK}));
  EXPECT_EQ(_engine->StackPiece(), up);
}

// A piece's fit is raised when it is new or has changed, not on every check, and its blocks
// change look only then; a board without space still says so on every check.
TEST_F(PlayEngineTest, FitEventsOnlyWhenAPieceFitChanges) {
  _record.PiecesOnPanel = {Up, Across, std::nullopt};
  Start();
  PieceInstance* up = _engine->PanelPiece(0);
  PieceInstance* across = _engine->PanelPiece(1);
  auto* upHandle = up->GetNode().GetComponent<PlayEnginePiece>();
  std::vector<std::string> twoFree(100, "A");
  twoFree[0] = twoFree[1] = "";
  struct Check {
    const char* Name;
    std::vector<std::string> Board;  // empty: keep the board, just ask for a check
    std::vector<std::pair<T, PieceInstance*>> Events;
    bool UpFits;
  };
  // The rows run on one engine, each from the state the row before left, so their order matters.
  // Start leaves both pieces fitting an empty board. With tiles 0 and 1 free only up changes; the
  // same board a second time raises nothing; the full board then changes both.
  const std::vector<Check> checks = {
      {"nothing changed", {}, {}, true},
      {"only across fits", twoFree, {{T::PIECE_CAN_NOT_PLACE, up}}, false},
      {"still only across", twoFree, {}, false},
      {"both fit again", std::vector<std::string>(100), {{T::PIECE_CAN_PLACE, up}}, true},
      {"full board", std::vector<std::string>(100, "A"),
       {{T::PIECE_CAN_NOT_PLACE, up}, {T::PIECE_CAN_NOT_PLACE, across}, {T::NO_SPACE_FOR_EXISTING_PIECES, nullptr}},
       false},
      {"still full", {}, {{T::NO_SPACE_FOR_EXISTING_PIECES, nullptr}}, false},
      {"empty again", std::vector<std::string>(100), {{T::PIECE_CAN_PLACE, up}, {T::PIECE_CAN_PLACE, across}}, true},
  };
  for (const Check& check : checks) {
    SCOPED_TRACE(check.Name);
    // A look someone else gave the blocks stays unless the piece's fit changes.
    across->BlockInstanceList()[0]->SetStatusFail();
    _log.clear();
    // An empty vector means no new board. A cleared board is 100 empty strings, which is not the
    // same.
    if (check.Board.empty()) {
      _engine->RequestFitCheck();
    } else {
      _engine->SetBoard(check.Board);
    }
    Step();
    std::vector<std::pair<T, PieceInstance*>> events;
    for (const auto& e : _log) events.emplace_back(e.Type, e.Piece);
    EXPECT_EQ(events, check.Events);
    bool acrossReported = std::any_of(events.begin(), events.end(), [&](const auto& e) { return e.second == across; });
    EXPECT_EQ(across->BlockInstanceList()[0]->Look() == BlockLook::Fail, !acrossReported);
    EXPECT_EQ(upHandle->CanPlace, check.UpFits);
    EXPECT_EQ(up->BlockInstanceList()[0]->Look(), check.UpFits ? BlockLook::Normal : BlockLook::Disable);
  }

  // A handle switched off misses its change; switched on again, the next check tells it.
  upHandle->SetEnabled(false);
  _engine->SetBoard(twoFree);
  Step();
  // Still the answer for the empty board, although up has no room on the new one: the check passed
  // over the disabled handle.
  EXPECT_TRUE(upHandle->CanPlace);
  upHandle->SetEnabled(true);
  _log.clear();
  _engine->RequestFitCheck();
  Step();
  // One event, for up alone: across fitted the empty board before and fits tiles 0 and 1 now.
  ASSERT_EQ(_log.size(), 1u);
  EXPECT_EQ(_log[0].Type, T::PIECE_CAN_NOT_PLACE);
  EXPECT_FALSE(upHandle->CanPlace);
  EXPECT_EQ(up->BlockInstanceList()[0]->Look(), BlockLook::Disable);
}

TEST_F(PlayEngineTest, UnfittingPieceCannotBePickedUpWhileTheStackIsTaken) {
  std::vector<std::string> board(100, "A");
  board[0] = board[1] = "";
  _record.BlocksOnBoard = board;
  _record.PiecesOnPanel = {Up, Across, std::nullopt};
  _record.PieceInStack = Across;
  Start();
  // The driver answers no error although the press picks nothing up, so the refusal shows in the
  // missing PIECE_SELECTED. With the stack free the same piece could be lifted and parked.
  ASSERT_EQ(Drag("panel:0", "tile:0,0"), "");
  EXPECT_EQ(Count(T::PIECE_SELECTED), 0);
  EXPECT_EQ(_engine->SelectedPiece(), nullptr);
}

// The handler in SetUp removes the placed piece, which empties the panel. The refill has to come
// before the check, or the check would find an empty panel and say nothing about the new pieces.
TEST_F(PlayEngineTest, PlacingTheLastPieceRefillsBeforeTheFitCheck) {
  _record.PiecesOnPanel = {std::nullopt, Single, std::nullopt};
  _nextPieces = {Across, Up, Five};
  Start(true);
  ASSERT_EQ(Drag("panel:1", "tile:9,9"), "");
  EXPECT_EQ(Types(), (std::vector<T>{T::PIECE_SELECTED, T::PIECE_PLACED_ON_BOARD, T::PIECE_IN_PANEL_REFRESHED,
                                     T::PIECE_CAN_PLACE, T::PIECE_CAN_PLACE, T::PIECE_CAN_PLACE}));
  EXPECT_EQ(_log[3].Piece, _engine->PanelPiece(0));
  EXPECT_EQ(_log[5].Piece, _engine->PanelPiece(2));
  EXPECT_EQ(_record.PiecesOnPanel[2]->PieceShapeId, 6);
  // Starting with a piece on the panel did not call the generator; the one call is the refill.
  EXPECT_EQ(_generatorCalls, 1);
}

TEST_F(PlayEngineTest, DroppingOffTheBoardReturnsThePiece) {
  _record.PiecesOnPanel = {Five, std::nullopt, std::nullopt};
  Start();
  // Five across from column 7 would run off the board.
  ASSERT_EQ(Drag("panel:0", "tile:3,7"), "");
  EXPECT_EQ(Types(), (std::vector<T>{T::PIECE_SELECTED, T::PIECE_PLACED_BACK}));
  Step(10);
  EXPECT_EQ(_engine->PanelPiece(0)->GetNode().LocalPosition(), Vector3(0, 21, 0));
  EXPECT_EQ(_engine->PanelPiece(0)->GetNode().LocalScale(), Vector3(1, 1, 1) * static_cast<float>(PieceScaleType::LevelEditorPieceSequence));
  EXPECT_EQ(_engine->PanelPiece(0)->BlockInstanceList()[0]->ShadowStatus(), BlockShadowStatus::Strong);
  EXPECT_EQ(_engine->Board()->GetNonEmptyBlocksCountOnBoard(), 0);
}

TEST_F(PlayEngineTest, TouchesOnEmptySpaceOrWhilePausedDoNothing) {
  _record.PiecesOnPanel = {Single, Across, Up};
  Start();
  _log.clear();
  // Empty space between the board and the panel.
  Camera* camera = Camera::Main();
  Vector2 empty = camera->WorldToScreenPoint({0, -2.5f, 0});
  Input::InjectPointer(PointerPhase::Down, empty);
  Step();
  Input::InjectPointer(PointerPhase::Move, empty + Vector2{0, -200});
  Step();
  Input::InjectPointer(PointerPhase::Up, empty + Vector2{0, -200});
  Step();
  EXPECT_TRUE(_log.empty());
  EXPECT_EQ(_engine->SelectedPiece(), nullptr);

  _engine->PausePlaying();
  EXPECT_EQ(_pauses, 1);
  GameInstanceData before = _record;
  // The drag runs without an error while paused, so the empty log and the unchanged record are
  // what shows that it was ignored.
  ASSERT_EQ(Drag("panel:0", "tile:2,2"), "");
  EXPECT_TRUE(_log.empty());
  EXPECT_EQ(_record, before);
  _engine->ResumePlaying();
  Step();
  EXPECT_EQ(_resumes, 2);
  // Resuming reports the fit of all three pieces again although none has changed, unlike an
  // ordinary check.
  EXPECT_EQ(Count(T::PIECE_CAN_PLACE), 3);
}

// The drag offset: the held piece's centre sits on the finger (none), at the usual lift above it,
// or higher; the board driver follows the same lift, so a scripted drop still lands.
TEST_F(PlayEngineTest, DragOffsetSetsHowFarTheHeldPieceSitsAboveTheFinger) {
  _record.PiecesOnPanel = {Up, Across, Single};
  Start();
  Camera* camera = Camera::Main();
  struct Case {
    DragOffset Offset;
    float Lift;  // above the piece's half height; NaN: no lift at all
  };
  // NaN is not equal to itself, so the case without a lift is told apart with isnan below. There
  // the half height is left out as well and the centre sits on the finger.
  const float none = std::nanf("");
  for (const Case& c : {Case{DragOffset::None, none}, Case{DragOffset::Normal, PlayEngine::LiftCanPlace},
                        Case{DragOffset::High, PlayEngine::LiftCanPlace * PlayEngine::HighLiftFactor}}) {
    SCOPED_TRACE(static_cast<int>(c.Offset));
    _engine->SetLiftOffset(c.Offset);
    PieceInstance* piece = _engine->PanelPiece(0);
    auto* held = piece->GetNode().GetComponent<PlayEnginePiece>();
    Input::InjectPointer(PointerPhase::Down, camera->WorldToScreenPoint(piece->GetNode().Position()));
    Step();
    Vector3 finger{0.5f, -1.0f, 0};
    Input::InjectPointer(PointerPhase::Move, camera->WorldToScreenPoint(finger));
    Step();
    const float expected = std::isnan(c.Lift) ? finger.y : finger.y + c.Lift + held->PieceOriginalHeightY() / 2;
    EXPECT_NEAR(piece->GetNode().Position().y, expected, 0.02);
    EXPECT_NEAR(piece->GetNode().Position().x, finger.x, 0.02);
    // Let go far off the board: the piece goes home for the next case.
    Input::InjectPointer(PointerPhase::Move, camera->WorldToScreenPoint({0.5f, -30, 0}));
    Step();
    Input::InjectPointer(PointerPhase::Up, camera->WorldToScreenPoint({0.5f, -30, 0}));
    Step(30);
    ASSERT_EQ(_engine->PanelPiece(0), piece);
  }
  _engine->SetLiftOffset(DragOffset::None);
  ASSERT_EQ(Drag("panel:0", "tile:4,4"), "");
  EXPECT_EQ(_record.BlocksOnBoard[4 * 10 + 4], std::string(ClassicBlockId));
}

// Left-handed play mirrors the row: the stack slot is the leftmost, the panel slots follow it, and
// both hit tests answer at the mirrored places (and no longer at the old ones).
TEST_F(PlayEngineTest, LeftHandedLayoutMirrorsTheSlotsAndTheirHitTests) {
  // Slots 0 to 2 are the panel and slot 3 is the stack. Mirroring turns the sign of x, so the
  // order from left to right is reversed.
  for (int slot = 0; slot < 4; ++slot) {
    EXPECT_FLOAT_EQ(BoardLayout::SlotX(slot, true), -BoardLayout::SlotX(slot, false)) << slot;
  }
  EXPECT_GT(BoardLayout::SlotX(3, false), BoardLayout::SlotX(2, false));
  EXPECT_LT(BoardLayout::SlotX(3, true), BoardLayout::SlotX(0, true));

  _record.PiecesOnPanel = {Single, Across, Up};
  Start();
  const float rightStackX = _layout.StackContainer->Position().x;
  const float panelY = _layout.StackContainer->Position().y;
  ASSERT_TRUE(GameSetting::SetLeftHanded(true));
  // Moves the nodes of the running game. They stay mirrored after the setting is put back, since
  // it is not applied again.
  BoardLayout::ApplySettings(Root());
  ASSERT_TRUE(GameSetting::SetLeftHanded(false));  // the loaded copy outlives the test
  Step();
  EXPECT_FLOAT_EQ(_layout.StackContainer->Position().x, BoardLayout::SlotX(3, true));
  EXPECT_FLOAT_EQ(Root().Find("StackRender")->Position().x, BoardLayout::SlotX(3, true));
  for (int slot = 0; slot < 3; ++slot) {
    EXPECT_FLOAT_EQ(_layout.PieceContainerList[slot]->Position().x, BoardLayout::SlotX(slot, true)) << slot;
    EXPECT_FLOAT_EQ(Root().Find("PanelSlot" + std::to_string(slot))->Position().x, BoardLayout::SlotX(slot, true));
  }

  Camera* camera = Camera::Main();
  auto dragTo = [&](PieceInstance* piece, Vector3 centre) {
    auto* held = piece->GetNode().GetComponent<PlayEnginePiece>();
    Input::InjectPointer(PointerPhase::Down, camera->WorldToScreenPoint(piece->GetNode().Position()));
    Step();
    EXPECT_EQ(_engine->SelectedPiece(), piece);
    // The piece floats HeldLift above the finger, so the finger aims that much lower.
    Vector3 finger{centre.x, centre.y - _engine->HeldLift(*held), 0};
    for (int i = 1; i <= 4; ++i) {
      Input::InjectPointer(PointerPhase::Move, camera->WorldToScreenPoint(finger + Vector3{0, i * 0.001f, 0}));
      Step();
    }
    Input::InjectPointer(PointerPhase::Up, camera->WorldToScreenPoint(finger));
    Step(30);
  };
  // Pressed where it now sits, piece 2 is picked up; dropped on the old stack place it goes home.
  PieceInstance* up = _engine->PanelPiece(2);
  _log.clear();
  dragTo(up, {rightStackX, panelY, 0});
  EXPECT_EQ(_engine->StackPiece(), nullptr);
  EXPECT_EQ(_engine->PanelPiece(2), up);
  EXPECT_EQ(Count(T::PIECE_PLACED_ON_STACK), 0);
  // Dropped on the stack's new place on the left, it is parked.
  dragTo(up, {BoardLayout::SlotX(3, true), panelY, 0});
  EXPECT_EQ(_engine->StackPiece(), up);
  // The log was not cleared between the two drags, so this counts both: none from the old place,
  // one from the new.
  EXPECT_EQ(Count(T::PIECE_PLACED_ON_STACK), 1);
  // The scripted drags aim at the mirrored places too.
  ASSERT_EQ(Drag("panel:0", "tile:0,0"), "");
  EXPECT_EQ(_record.BlocksOnBoard[0], std::string(ClassicBlockId));
}

TEST_F(PlayEngineTest, PausingWhileAPieceIsHeldSendsItHome) {
  for (int index : RowExcept(0, {0, 1})) _record.BlocksOnBoard[index] = "A";
  _record.PiecesOnPanel = {Across, std::nullopt, std::nullopt};
  Start();
  Camera* camera = Camera::Main();
  PieceInstance* piece = _engine->PanelPiece(0);
  Input::InjectPointer(PointerPhase::Down, camera->WorldToScreenPoint(piece->GetNode().Position()));
  Step();
  // Hover so that the preview lands on (0, 0) and (0, 1) and lights row 0.
  Vector3 target = _engine->Board()->GetTilePosition(0, 0) - piece->Blocks()[0]->GetNode().LocalPosition();
  float half = piece->GetNode().GetComponent<PlayEnginePiece>()->PieceOriginalHeightY() / 2;
  for (int i = 0; i < 10; ++i) {
    // The finger is the wanted piece position less the 2.5 lift and half the height, the reverse
    // of what holding a piece adds.
    Input::InjectPointer(PointerPhase::Move, camera->WorldToScreenPoint({target.x, target.y - 2.5f - half + i * 0.001f, 0}));
    Step();
  }
  // Eight filled tiles and the two under the preview.
  ASSERT_EQ(_engine->Board()->HighlightTilesOnBoard().size(), 10u);
  _log.clear();
  _engine->PausePlaying();
  // There is no step in between: pausing puts the piece back within the call, and no other event
  // is raised.
  EXPECT_EQ(Types(), (std::vector<T>{T::PIECE_PLACED_BACK}));
  EXPECT_EQ(_engine->SelectedPiece(), nullptr);
  EXPECT_TRUE(_engine->Board()->HighlightTilesOnBoard().empty());
  EXPECT_TRUE(_engine->Board()->ShadowTilesOnBoard().empty());
  EXPECT_EQ(_engine->Board()->GetTile(0, 5)->GetTopBlock()->Look(), BlockLook::Normal);
  Input::InjectPointer(PointerPhase::Up, camera->WorldToScreenPoint({0, 0, 0}));
  Step(10);
  EXPECT_EQ(piece->GetNode().LocalPosition(), Vector3(0, 21, 0));
  EXPECT_EQ(_record.BlocksOnBoard[0], "");

  // The application going to the background and back runs the callbacks either way.
  _app->NotifyPause(true);
  _app->NotifyPause(false);
  // The pause callback ran again although the engine was already paused. Of the two resumes, the
  // first is Start's and the second the return from the background.
  EXPECT_EQ(_pauses, 2);
  EXPECT_EQ(_resumes, 2);
}

TEST_F(PlayEngineTest, StopEmptiesEverythingAndPanelCallsCheckTheirInput) {
  _record.PiecesOnPanel = {Single, Across, Up};
  _record.BlocksOnBoard[3] = "A";
  Start();
  LogCapture log;
  // Null and a list of two for three slots are both turned down with the same message.
  _engine->SetPiecesInPanel(nullptr);
  std::vector<std::optional<PieceInfo>> two = {Single, Single};
  _engine->SetPiecesInPanel(&two);
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Pieces in panel is null or not match the length of piece panel"));
  EXPECT_EQ(_engine->RegisterPieceIntoPiecePanel(nullptr), -1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Piece instance is null"));

  _engine->StopPlaying();
  EXPECT_FALSE(_engine->IsPlaying());
  EXPECT_TRUE(_engine->IsPieceInPanelEmpty());
  EXPECT_FALSE(_layout.Board->IsActiveSelf());
  EXPECT_FALSE(_layout.StackContainer->IsActiveSelf());
  // Switched on again to show that the block on tile 3 is gone and not just hidden with the board.
  _layout.Board->SetActive(true);
  EXPECT_EQ(_engine->Board()->GetNonEmptyBlocksCountOnBoard(), 0);
}

TEST_F(PlayEngineTest, StartWithoutARecordIsRefused) {
  LogCapture log;
  PlayEngineConfig config;
  config.Board = _layout.Board;
  _engine->SetConfig(config);
  _engine->StartPlaying();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "No valid Game Instance Data to intialize game board."));
}

// Slots run from 0 to 2, rows and columns from 0 to 9, and two words are needed. Dragging from the
// stack to the stack is turned down.
TEST(BoardDriverTest, DragWordsAreChecked) {
  struct Case {
    std::vector<std::string> Words;
    bool Ok;
  };
  for (const Case& c : {Case{{"panel:0", "tile:0,0"}, true}, Case{{"panel:2", "stack"}, true},
                        Case{{"stack", "tile:9,9"}, true}, Case{{"panel:3", "stack"}, false},
                        Case{{"stack", "stack"}, false}, Case{{"panel:1", "tile:10,0"}, false},
                        Case{{"panel:1", "tile:1"}, false}, Case{{"panel:-1", "tile:1,1"}, false},
                        Case{{"board", "tile:1,1"}, false}, Case{{"panel:0"}, false}}) {
    BoardDriver::DragCommand command;
    EXPECT_EQ(BoardDriver::Parse(c.Words, command).empty(), c.Ok) << c.Words[0];
  }
}

}  // namespace
