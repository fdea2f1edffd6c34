/*
 * Runs a play session: it seats pieces in three panel slots and a stack slot, turns pointer input
 * into drags and drops, and stores placements in the game record before raising their events.
 * Update feeds HandleInput, which leads through TouchDown, TouchMove and TouchUp to a drop on the
 * stack, on the board or back home. These steps share the slots, the held piece and the board
 * pointer, which BoardInitialize or SetBoard must find before a piece can be placed. Fit checks
 * are merged into one at the end of the frame.
 */
#include "engine/PlayEngine.h"

#include "engine/GameInstanceData.h"
#include "engine/PieceInstanceManager.h"
#include "runtime/BoxCollider2D.h"
#include "runtime/Camera.h"
#include "runtime/Input.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/Physics2D.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {
const Vector3 PanelRestingPosition{0, 21, 0};
const Vector3 StackRestingPosition{0, 0, 0};
}  // namespace

void PlayEngine::StartPlaying() {
  Log::Info("PlayEngine: Start playing");
  BoardInitialize();
  ResumePlaying();
}

void PlayEngine::ResumePlaying() {
  if (_isPlaying) return;
  Log::Info("PlayEngine: Resume playing");
  _isPlaying = true;
  if (_config.OnResume) _config.OnResume();
  // Whoever listens now hears every piece's fit again, not only the ones that change.
  for (auto* slot : _piecesInPanel) {
    // An emptied ReportedFit differs from both true and false, so CheckAndReportFit raises an
    // event whichever way the next test goes.
    if (slot) slot->ReportedFit.reset();
  }
  if (_pieceInStack) _pieceInStack->ReportedFit.reset();
  RequestFitCheck();
}

void PlayEngine::PausePlaying() {
  if (!_isPlaying) return;
  Log::Info("PlayEngine: Pause playing");
  _isPlaying = false;
  // A piece held when play pauses would stay stuck to a finger that no longer counts: send it home.
  if (_selectedPiece) {
    PlayEnginePiece* held = _selectedPiece;
    // Cleared before the event, so a listener that asks SelectedPiece already gets null. The piece
    // kept its slot during the drag, hence neither slots nor record change here.
    _selectedPiece = nullptr;
    _previousPosition = {0, 0};
    held->CanPlaceOnSelection = false;
    if (_board) _board->ClearPreview();
    PlayEngineEvent::Trigger(PlayEngineEventType::PIECE_PLACED_BACK, held->PieceInstance);
  }
  if (_config.OnPause) _config.OnPause();
}

void PlayEngine::StopPlaying() {
  Log::Info("PlayEngine: Stop playing");
  // Pausing first announces a held piece as placed back while its slot still has it;
  // RemoveAllPiecesFromGame releases it afterwards.
  PausePlaying();
  _selectedPiece = nullptr;
  _previousPosition = {0, 0};
  if (_config.Board) _config.Board->SetActive(false);
  if (_config.EnableStack) {
    if (_config.StackContainer) _config.StackContainer->SetActive(false);
    if (_config.StackRender) _config.StackRender->SetActive(false);
  }
  RemoveAllPiecesFromGame();
}

void PlayEngine::BoardInitialize() {
  if (_config.Board) {
    _config.Board->SetActive(true);
    _board = _config.Board->GetComponent<BoardInstance>();
  }
  if (_config.EnableStack) {
    if (_config.StackContainer) _config.StackContainer->SetActive(true);
    if (_config.StackRender) _config.StackRender->SetActive(true);
    EnsureStackCollider();
  }
  GameInstanceData* record = _config.GameInstanceData;
  if (!record) {
    Log::Error("No valid Game Instance Data to intialize game board.");
    return;
  }
  if (_board) {
    _board->RemoveAllBlocksOnBoard();
    _board->GenerateBlocksOnBoard(record->BlocksOnBoard);
    // A record without colours (an older one) shows the classic look.
    if (record->BlockColorsOnBoard) _board->ApplyBlockColors(*record->BlockColorsOnBoard);
  } else {
    Log::Error("Board instance is null");
  }
  PieceInstanceManager* factory = PieceInstanceManager::Instance();
  for (int i = 0; i < 3 && i < static_cast<int>(record->PiecesOnPanel.size()); ++i) {
    if (!record->PiecesOnPanel[i] || !factory) continue;
    Node* container = i < static_cast<int>(_config.PieceContainerList.size()) ? _config.PieceContainerList[i] : nullptr;
    if (!container) continue;
    // A stored piece goes back to its own slot, so an empty slot before it stays empty.
    if (PieceInstance* piece = factory->CreateWithPieceInfo(*record->PiecesOnPanel[i], container)) {
      RegisterIntoSlot(i, piece);
    }
  }
  // Only the panel counts here and the stack is filled afterwards, so a record with a parked piece
  // and an empty panel still gets a fresh set.
  if (IsPieceInPanelEmpty()) {
    if (_config.UsePieceGenerator && _config.PieceGenerator) {
      RefreshPiecePanel();
      PlayEngineEvent::Trigger(PlayEngineEventType::PIECE_IN_PANEL_REFRESHED);
    } else {
      PlayEngineEvent::Trigger(PlayEngineEventType::PIECE_IN_PANEL_EMPTY);
    }
  }
  if (record->PieceInStack && factory && _config.StackContainer) {
    if (PieceInstance* piece = factory->CreateWithPieceInfo(*record->PieceInStack, _config.StackContainer)) {
      RegisterPieceIntoStack(piece);
    }
  }
}

void PlayEngine::SetBoard(const std::vector<std::string>& blocksOnBoard) {
  if (!_board && _config.Board) _board = _config.Board->GetComponent<BoardInstance>();
  if (!_board) {
    Log::Error("Board instance is null");
    return;
  }
  _board->RemoveAllBlocksOnBoard();
  _board->GenerateBlocksOnBoard(blocksOnBoard);
  RequestFitCheck();
}

void PlayEngine::SetPiecesInPanel(const std::vector<std::optional<PieceInfo>>* pieceInfoList) {
  if (!pieceInfoList || pieceInfoList->size() != 3) {
    Log::Error("Pieces in panel is null or not match the length of piece panel");
    return;
  }
  PieceInstanceManager* factory = PieceInstanceManager::Instance();
  for (int i = 0; i < 3; ++i) {
    if (_piecesInPanel[i]) {
      PieceInstance* piece = _piecesInPanel[i]->PieceInstance;
      _piecesInPanel[i] = nullptr;
      if (factory) factory->Release(piece);
    }
  }
  for (int i = 0; i < 3; ++i) {
    const auto& info = (*pieceInfoList)[i];
    Node* container = i < static_cast<int>(_config.PieceContainerList.size()) ? _config.PieceContainerList[i] : nullptr;
    if (!info || !factory || !container) continue;
    if (PieceInstance* piece = factory->CreateWithPieceInfo(*info, container)) RegisterIntoSlot(i, piece);
  }
  RequestFitCheck();
}

// Handle and collider are reused when the node has them, so registering a piece again adds no
// duplicates. HitTestPiece relies on the layer and tag set here.
PlayEnginePiece* PlayEngine::AttachHandle(PieceInstance* piece) {
  auto* handle = piece->GetNode().GetComponent<PlayEnginePiece>();
  if (!handle) handle = piece->GetNode().AddComponent<PlayEnginePiece>();
  handle->Attach(piece);
  piece->GetNode().SetLayer(PieceLayer);
  piece->GetNode().SetTag("PieceInstance");
  // The touch box covers the blocks (in the piece's own units, one block per unit), and is never
  // smaller than MinPieceHitSize world units while the piece rests at panel size.
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  // The first block sets the bounds outright, since starting from 0 would stretch the box to the
  // origin: blocks at x 1 and 2 give 0.5 to 2.5. Without blocks the bounds stay 0 and the minimum
  // size applies.
  bool first = true;
  for (BlockInstance* block : piece->BlockInstanceList()) {
    Vector3 p = block->GetNode().LocalPosition();
    minX = first ? p.x - 0.5f : std::min(minX, p.x - 0.5f);
    maxX = first ? p.x + 0.5f : std::max(maxX, p.x + 0.5f);
    minY = first ? p.y - 0.5f : std::min(minY, p.y - 0.5f);
    maxY = first ? p.y + 0.5f : std::max(maxY, p.y + 0.5f);
    first = false;
  }
  const float panelScale = static_cast<float>(PieceScaleType::LevelEditorPieceSequence) * 0.01f;
  // Dividing by the scale turns world units into the piece's own: at a scale value of 50, a
  // minimum of 2 world units becomes 2 / 0.5 = 4 local ones.
  const float minSize = MinPieceHitSize / panelScale;
  auto* collider = piece->GetNode().GetComponent<BoxCollider2D>();
  if (!collider) collider = piece->GetNode().AddComponent<BoxCollider2D>();
  collider->SetSize({std::max(maxX - minX, minSize), std::max(maxY - minY, minSize)});
  collider->SetOffset({(minX + maxX) / 2, (minY + maxY) / 2});
  return handle;
}

void PlayEngine::RegisterIntoSlot(int slot, PieceInstance* piece) {
  PlayEnginePiece* handle = AttachHandle(piece);
  _piecesInPanel[slot] = handle;
  handle->SetRestingPosition(PanelRestingPosition);
}

int PlayEngine::RegisterPieceIntoPiecePanel(PieceInstance* piece) {
  if (!piece) {
    Log::Error("Piece instance is null");
    return -1;
  }
  for (int i = 0; i < 3; ++i) {
    if (_piecesInPanel[i]) continue;
    RegisterIntoSlot(i, piece);
    return i;
  }
  return -1;
}

void PlayEngine::RegisterPieceIntoStack(PieceInstance* piece) {
  if (_pieceInStack || !piece) return;
  PlayEnginePiece* handle = AttachHandle(piece);
  handle->InStack = true;
  _pieceInStack = handle;
  if (_config.StackContainer) piece->GetNode().SetParent(_config.StackContainer, false);
  handle->SetRestingPosition(StackRestingPosition);
}

// Unhooks the piece from selection and slot before releasing it, and ignores a piece held in no
// slot. The record is not updated here.
void PlayEngine::RemovePieceFromGame(PieceInstance* piece) {
  if (!piece) return;
  PieceInstanceManager* factory = PieceInstanceManager::Instance();
  for (auto& slot : _piecesInPanel) {
    if (slot && slot->PieceInstance == piece) {
      if (_selectedPiece == slot) _selectedPiece = nullptr;
      slot = nullptr;
      if (factory) factory->Release(piece);
      return;
    }
  }
  if (_pieceInStack && _pieceInStack->PieceInstance == piece) {
    if (_selectedPiece == _pieceInStack) _selectedPiece = nullptr;
    _pieceInStack = nullptr;
    if (factory) factory->Release(piece);
  }
}

void PlayEngine::RemovePieceFromPiecePanel(PieceInstance* piece) {
  for (auto& slot : _piecesInPanel) {
    if (slot && slot->PieceInstance == piece) slot = nullptr;
  }
}

void PlayEngine::RemoveAllPiecesFromGame() {
  PieceInstanceManager* factory = PieceInstanceManager::Instance();
  for (auto& slot : _piecesInPanel) {
    if (slot && factory) factory->Release(slot->PieceInstance);
    slot = nullptr;
  }
  if (_pieceInStack && factory) factory->Release(_pieceInStack->PieceInstance);
  _pieceInStack = nullptr;
  _selectedPiece = nullptr;
}

// Adds the generator's pieces without clearing the panel first, then records the result once. A
// null entry is skipped and leaves its slot as it was.
std::vector<PieceInstance*> PlayEngine::RefreshPiecePanel() {
  std::vector<PieceInstance*> pieces;
  if (_config.PieceGenerator) pieces = _config.PieceGenerator(_config.PieceContainerList);
  for (size_t i = 0; i < pieces.size(); ++i) {
    PieceInstance* piece = pieces[i];
    if (!piece) continue;
    // Each piece was made under container i; keep it in that slot when it is free.
    if (i < 3 && !_piecesInPanel[i]) {
      RegisterIntoSlot(static_cast<int>(i), piece);
    } else {
      RegisterPieceIntoPiecePanel(piece);
    }
  }
  WritePanelToRecord();
  return pieces;
}

bool PlayEngine::IsPieceInPanelEmpty() const {
  return std::all_of(_piecesInPanel.begin(), _piecesInPanel.end(), [](auto* slot) { return slot == nullptr; });
}

PieceInstance* PlayEngine::PanelPiece(int slot) const {
  if (slot < 0 || slot >= 3 || !_piecesInPanel[slot]) return nullptr;
  return _piecesInPanel[slot]->PieceInstance;
}

PieceInstance* PlayEngine::StackPiece() const { return _pieceInStack ? _pieceInStack->PieceInstance : nullptr; }

PieceInstance* PlayEngine::SelectedPiece() const { return _selectedPiece ? _selectedPiece->PieceInstance : nullptr; }

std::vector<PieceInstance*> PlayEngine::PanelPieces() const {
  std::vector<PieceInstance*> pieces;
  for (auto* slot : _piecesInPanel) pieces.push_back(slot ? slot->PieceInstance : nullptr);
  return pieces;
}

// `skip` counts as gone although its slot still holds it, which lets ReleaseOnBoard record the
// panel before the slot is freed. Empty slots are passed as null to keep positions.
void PlayEngine::WritePanelToRecord(const PlayEnginePiece* skip) {
  if (!_config.GameInstanceData) return;
  std::vector<PieceInstance*> pieces;
  for (auto* slot : _piecesInPanel) pieces.push_back(slot && slot != skip ? slot->PieceInstance : nullptr);
  _config.GameInstanceData->UpdatePiecesOnPanel(pieces);
}

void PlayEngine::RequestFitCheck() {
  if (_fitCheckPending) return;
  // The flag is set only when a routine really started (a non-zero answer); otherwise later
  // requests would wait for a check that does not come.
  if (StartRoutine(FitCheckAtEndOfFrame()) != 0) _fitCheckPending = true;
}

Routine PlayEngine::FitCheckAtEndOfFrame() {
  co_await EndOfFrame();
  // Lowered before the check, so a listener that requests another one during its events gets a new
  // routine instead of being ignored.
  _fitCheckPending = false;
  CheckPiecesInGame();
}

// Needs a board, which CheckPiecesInGame makes sure of. The answer is stored before the event, so
// an unchanged fit is not reported twice even if a listener triggers a new check.
bool PlayEngine::CheckAndReportFit(PlayEnginePiece* piece) {
  const bool fits = _board->CheckPieceCanPlaceOnBoard(piece->PieceInstance);
  if (piece->ReportedFit != fits) {
    piece->ReportedFit = fits;
    PlayEngineEvent::Trigger(fits ? PlayEngineEventType::PIECE_CAN_PLACE : PlayEngineEventType::PIECE_CAN_NOT_PLACE,
                             piece->PieceInstance);
  }
  return fits;
}

// Reports changes of fit, then decides whether play is stuck. The panel loop finishes before the
// verdict, so the early exit for a fitting parked piece loses no panel report.
void PlayEngine::CheckPiecesInGame() {
  if (!_board) return;
  int unfit = 0;
  bool anyPanelFits = false;
  for (auto* slot : _piecesInPanel) {
    if (!slot || !slot->PieceInstance) continue;
    if (CheckAndReportFit(slot)) {
      anyPanelFits = true;
    } else {
      ++unfit;
    }
  }
  bool noSpace = false;
  if (_pieceInStack && _pieceInStack->PieceInstance) {
    if (CheckAndReportFit(_pieceInStack)) return;
    // Stack taken: nothing more can be parked, so a single unfit panel piece is enough once no
    // panel piece fits.
    noSpace = !anyPanelFits;
  } else {
    // Nothing parked: one unfit piece could still go to an enabled stack, so it takes two. With
    // two unfit pieces, parking one leaves the other stuck.
    noSpace = !anyPanelFits && unfit >= 2;
  }
  // An unfit parked piece with an empty panel also sets noSpace, but the panel may yet be
  // refilled, so no event is raised.
  if (noSpace && !IsPieceInPanelEmpty()) {
    Log::Info("All pieces can not place");
    PlayEngineEvent::Trigger(PlayEngineEventType::NO_SPACE_FOR_EXISTING_PIECES);
  }
}

Vector2 PlayEngine::PointerWorldPosition() const {
  Vector2 screen = Input::PointerPosition();
  if (Camera* camera = Camera::Main()) return camera->ScreenToWorldPoint(screen).XY();
  return screen;
}

void PlayEngine::Update() {
  if (!_isPlaying) return;
  HandleInput();
}

// Press, move and release are tested in this order so that one frame can carry a whole tap. The
// release frame moves the piece first, because TouchUp judges the drop by the piece's last
// position.
void PlayEngine::HandleInput() {
  if (Input::GetPointerDown()) {
    if (_selectedPiece) {
      Log::Warning("Mouse down, but already selected");
      return;
    }
    TouchDown(PointerWorldPosition());
  }
  if (_selectedPiece && (Input::GetPointer() || Input::GetPointerUp())) TouchMove(PointerWorldPosition());
  if (_selectedPiece && Input::GetPointerUp()) TouchUp();
}

PlayEnginePiece* PlayEngine::HitTestPiece(Vector2 position) const {
  BoxCollider2D* hit = Physics2D::OverlapPoint(position, Physics2D::LayerBit(PieceLayer));
  if (!hit || hit->GetNode().Tag() != "PieceInstance") return nullptr;
  auto* handle = hit->GetNode().GetComponent<PlayEnginePiece>();
  // Only pieces the engine holds in a slot can be picked up.
  if (!handle) return nullptr;
  for (auto* slot : _piecesInPanel) {
    if (slot == handle) return handle;
  }
  return handle == _pieceInStack ? handle : nullptr;
}

bool PlayEngine::HitTestStack(Vector2 position) const {
  Node* stack = _config.StackContainer;
  if (!stack) return false;
  for (BoxCollider2D* hit : Physics2D::OverlapPointAll(position, Physics2D::LayerBit(StackLayer))) {
    if (&hit->GetNode() == stack) return true;
  }
  return false;
}

void PlayEngine::EnsureStackCollider() {
  Node* stack = _config.StackContainer;
  if (!stack || stack->GetComponent<BoxCollider2D>()) return;
  // A slot built without a touch box gets one of StackHitHalfSize around its anchor.
  float scale = stack->LossyScale().x != 0 ? stack->LossyScale().x : 1.0f;
  // Twice the half size is the full size, and the division cancels the node's scale: a half size
  // of 1 at scale 0.5 gives 4 local units, 2 in the world. A zero scale counts as 1.
  stack->AddComponent<BoxCollider2D>()->SetSize(StackHitHalfSize * (2.0f / scale));
}

void PlayEngine::TouchDown(Vector2 position) {
  PlayEnginePiece* hit = HitTestPiece(position);
  if (!hit) return;
  if (!hit->CanPlace && _pieceInStack) return;  // only parking could help it, and the stack is taken
  _selectedPiece = hit;
  PlayEngineEvent::Trigger(PlayEngineEventType::PIECE_SELECTED, hit->PieceInstance);
}

void PlayEngine::TouchMove(Vector2 position) {
  _mousePosition = position;
  Vector2 delta = position - _previousPosition;
  if (delta.x * delta.x + delta.y * delta.y < 1e-10f) return;
  _previousPosition = position;
  PlayEnginePiece* held = _selectedPiece;
  held->GetNode().SetPosition({position.x, position.y + HeldLift(*held), 0});
  // Asked after the move so that the answer suits the new position. TouchUp relies on this stored
  // answer and does not test again.
  held->CanPlaceOnSelection = _board && _board->CheckSelectedPieceCanPlaceOnBoard(held->PieceInstance);
}

// Adds half the piece's height to a base lift, and the High factor scales the base alone: base 2,
// factor 1.5 and height 4 give 3 + 2 = 5. A NaN height counts as 0, since it would spoil the
// position.
float PlayEngine::HeldLift(const PlayEnginePiece& piece) const {
  if (_liftOffset == DragOffset::None) return 0;
  float lift = piece.CanPlace ? LiftCanPlace : LiftCanNotPlace;
  if (_liftOffset == DragOffset::High) lift *= HighLiftFactor;
  float halfHeight = std::isnan(piece.PieceOriginalHeightY()) ? 0 : piece.PieceOriginalHeightY() / 2;
  return lift + halfHeight;
}

void PlayEngine::TouchUp() {
  _previousPosition = {0, 0};
  PlayEnginePiece* held = _selectedPiece;
  Vector3 piecePosition = held->GetNode().Position();
  // The piece's own position decides, not the finger's, which may lie lower by the lift. The stack
  // is asked before the board, so it wins where both would take the piece.
  if (HitTestStack(piecePosition.XY())) {
    bool stackFree = !_pieceInStack || _pieceInStack == held;
    if (stackFree && _config.EnableStack) {
      ReleaseOnStack(held);
      PlayEngineEvent::Trigger(PlayEngineEventType::PIECE_PLACED_ON_STACK, held->PieceInstance);
    } else {
      if (_board) _board->ClearPreview();
      PlayEngineEvent::Trigger(PlayEngineEventType::PIECE_PLACED_BACK, held->PieceInstance);
    }
  } else if (held->CanPlaceOnSelection) {
    ReleaseOnBoard(held);
    RequestFitCheck();
  } else {
    PlayEngineEvent::Trigger(PlayEngineEventType::PIECE_PLACED_BACK, held->PieceInstance);
  }
  held->CanPlaceOnSelection = false;
  // Cleared after the drop's events, so their listeners still see the held piece, but before
  // AfterDrop starts a refill.
  _selectedPiece = nullptr;
  AfterDrop();
}

// Refills once the panel is empty; a parked piece does not hold this back. Nothing happens if a
// listener paused play during the drop.
void PlayEngine::AfterDrop() {
  if (!IsPieceInPanelEmpty() || !_isPlaying) return;
  if (_config.UsePieceGenerator && _config.PieceGenerator) {
    RefreshPiecePanel();
    PlayEngineEvent::Trigger(PlayEngineEventType::PIECE_IN_PANEL_REFRESHED);
    RequestFitCheck();
  } else {
    PlayEngineEvent::Trigger(PlayEngineEventType::PIECE_IN_PANEL_EMPTY);
  }
}

void PlayEngine::ReleaseOnStack(PlayEnginePiece* piece) {
  _pieceInStack = piece;
  Node& node = piece->GetNode();
  if (_config.StackContainer && node.Parent() != _config.StackContainer) node.SetParent(_config.StackContainer, true);
  // Only remembered here: the parked piece glides there when PIECE_PLACED_ON_STACK is raised.
  piece->SetLastPlacedPosition(StackRestingPosition);
  // The slot is freed before the panel is recorded; otherwise the record would list the piece both
  // in the panel and in the stack.
  for (auto& slot : _piecesInPanel) {
    if (slot == piece) slot = nullptr;
  }
  // The preview of the drag must not linger under the parked piece.
  if (_board) _board->ClearPreview();
  WritePanelToRecord();
  if (_config.GameInstanceData) _config.GameInstanceData->UpdatePieceInStack(piece->PieceInstance);
}

// Leaves the slot holding the piece: one of the Remove methods has to free it before AfterDrop can
// find the panel empty. Without a board nothing happens, not even an event.
void PlayEngine::ReleaseOnBoard(PlayEnginePiece* piece) {
  if (!_board) return;
  _board->PlacePieceOnBoard(piece->PieceInstance);
  GameInstanceData* record = _config.GameInstanceData;
  if (record && piece == _pieceInStack) record->UpdatePieceInStack(nullptr);
  WritePanelToRecord(piece);
  if (record) {
    record->UpdateBlocksOnBoard(_board->GetBlocksOnBoard());
    record->UpdateBlockColorsOnBoard(_board->GetBlockColorsOnBoard());
  }
  if (_board->HighlightTilesOnBoard().empty()) {
    PlayEngineEvent::Trigger(PlayEngineEventType::PIECE_PLACED_ON_BOARD, piece->PieceInstance);
    return;
  }
  auto cleared = std::make_shared<std::vector<BlockAnimation>>(_board->DestroyHighlightBlocks());
  // Destroying blocks changed the board, so tiles and colours are stored a second time; listeners
  // of the event then find the cleared board in the record.
  if (record) {
    record->UpdateBlocksOnBoard(_board->GetBlocksOnBoard());
    record->UpdateBlockColorsOnBoard(_board->GetBlockColorsOnBoard());
  }
  PlayEngineEvent::Trigger(PlayEngineEventType::PIECE_PLACED_ON_BOARD, piece->PieceInstance, std::move(cleared));
}

// Runs the hooks directly and leaves _isPlaying and a held piece as they are, so this call does
// not end a drag. The hooks can therefore run while play is already paused.
void PlayEngine::OnApplicationPause(bool paused) {
  if (paused) {
    if (_config.OnPause) _config.OnPause();
  } else if (_config.OnResume) {
    _config.OnResume();
  }
}

void PlayEngine::OnApplicationQuit() {
  if (_config.OnPause) _config.OnPause();
}
