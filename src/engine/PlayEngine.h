// PlayEngine: runs one game on the board. It shows the board and pieces of the mode's game
// record, turns the pointer into picking up, dragging (lift 2.5, or 1.25 for a piece that fits
// nowhere, above the piece's half height; the player's drag offset makes it none or higher) and
// dropping pieces, lets the board preview and place them, parks pieces on the stack,
// keeps the record's board, panel and stack current, refills an empty panel through the mode's
// generator and, at the end of any frame that asked for it, tests every offered piece against the
// board's live bitboard, reporting a piece's fit when it differs from the one last reported (and
// every piece afresh after a resume). It decides nothing about scores or game end: it raises PlayEngineEvents and the mode
// reacts. Hit tests: pieces are colliders of layer 0 tagged "PieceInstance" under the pointer,
// the stack slot is the container's collider on layer 5 under the held piece. Input is read in Update while
// playing. Both hit tests go through Physics2D (BoxCollider2D on each registered piece and on the
// stack container). Failures are logged with their fixed messages. One per scene (Instance()).
#pragma once

#include "common/SingletonComponent.h"
#include "content/PieceInfo.h"
#include "engine/BoardInstance.h"
#include "engine/PlayEngineConfig.h"
#include "engine/PlayEnginePiece.h"
#include "runtime/Math.h"
#include "ui/sounds/GameSetting.h"

#include <array>
#include <optional>
#include <vector>

class PlayEngine : public SingletonComponent<PlayEngine> {
 public:
  static constexpr int PieceLayer = 0;
  static constexpr int StackLayer = 5;
  static constexpr float LiftCanPlace = 2.5f;
  static constexpr float LiftCanNotPlace = 1.25f;
  // The lift is this much larger with the high drag offset.
  static constexpr float HighLiftFactor = 1.6f;

  // Life cycle.
  void SetConfig(const PlayEngineConfig& config) { _config = config; }
  const PlayEngineConfig& GetConfig() const { return _config; }
  void StartPlaying();
  void ResumePlaying();
  void PausePlaying();
  void StopPlaying();
  bool IsPlaying() const { return _isPlaying; }

  // Pieces and board.
  void SetBoard(const std::vector<std::string>& blocksOnBoard);
  void SetPiecesInPanel(const std::vector<std::optional<PieceInfo>>* pieceInfoList);
  int RegisterPieceIntoPiecePanel(PieceInstance* piece);
  void RegisterPieceIntoStack(PieceInstance* piece);
  void RemovePieceFromGame(PieceInstance* piece);
  void RemovePieceFromPiecePanel(PieceInstance* piece);
  void RemoveAllPiecesFromGame();
  std::vector<PieceInstance*> RefreshPiecePanel();
  bool IsPieceInPanelEmpty() const;

  // What the engine holds (for modes, the driver and tests).
  BoardInstance* Board() const { return _board; }
  PieceInstance* PanelPiece(int slot) const;
  PieceInstance* StackPiece() const;
  PieceInstance* SelectedPiece() const;
  std::vector<PieceInstance*> PanelPieces() const;

  // How far above the finger a held piece's centre sits (none: on the finger).
  void SetLiftOffset(DragOffset offset) { _liftOffset = offset; }
  DragOffset LiftOffset() const { return _liftOffset; }
  float HeldLift(const PlayEnginePiece& piece) const;

  // Asks for a fit check at the end of this frame (several asks in one frame run one check).
  void RequestFitCheck();
  // The fit check itself: PIECE_CAN_PLACE / PIECE_CAN_NOT_PLACE for each offered piece whose fit
  // is new or changed since it was last reported, and NO_SPACE_FOR_EXISTING_PIECES on every check
  // that finds nothing can be placed. Allocates nothing and reads no tile object.
  void CheckPiecesInGame();

  // Half-size of the touch box given to a stack container that has none, in world units.
  Vector2 StackHitHalfSize{1.4f, 1.4f};
  // Smallest touch area of a piece (world units), so small panel pieces are easy to pick up.
  float MinPieceHitSize = 1.8f;

  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  // Routines die with the switch-off, so a pending fit check is forgotten.
  void OnDisable() override { _fitCheckPending = false; }
  void Awake() override { SingletonComponent<PlayEngine>::Awake(); }
  void OnDestroy() override { SingletonComponent<PlayEngine>::OnDestroy(); }

 private:
  void BoardInitialize();
  void HandleInput();
  void TouchDown(Vector2 position);
  void TouchMove(Vector2 position);
  void TouchUp();
  PlayEnginePiece* HitTestPiece(Vector2 position) const;
  bool HitTestStack(Vector2 position) const;
  void EnsureStackCollider();
  PlayEnginePiece* AttachHandle(PieceInstance* piece);
  void RegisterIntoSlot(int slot, PieceInstance* piece);
  void ReleaseOnStack(PlayEnginePiece* piece);
  void ReleaseOnBoard(PlayEnginePiece* piece);
  void WritePanelToRecord(const PlayEnginePiece* skip = nullptr);
  void AfterDrop();
  Vector2 PointerWorldPosition() const;
  Routine FitCheckAtEndOfFrame();
  // Tests the piece and raises its fit event when the answer is not the one last reported.
  bool CheckAndReportFit(PlayEnginePiece* piece);

  bool _isPlaying = false;
  DragOffset _liftOffset = DragOffset::Normal;
  PlayEngineConfig _config;
  BoardInstance* _board = nullptr;
  std::array<PlayEnginePiece*, 3> _piecesInPanel{};
  PlayEnginePiece* _pieceInStack = nullptr;
  PlayEnginePiece* _selectedPiece = nullptr;
  Vector2 _mousePosition;
  Vector2 _previousPosition;
  bool _fitCheckPending = false;
};
