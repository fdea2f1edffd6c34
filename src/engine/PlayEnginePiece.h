// PlayEnginePiece: the play engine's handle on one offered piece, attached to the piece object
// when it enters the panel or the stack. It keeps whether the piece fits (CanPlace), whether the
// current preview allows a drop, whether it is held or parked, its resting position in its slot
// and its height at board size. It listens to PlayEngineEvent while enabled and, for events about
// its own piece, scales it (panel scale resting, 100 held, over 0.1 s, with tweens that die with
// the piece or when it is switched off), moves it home and swaps the blocks' looks and shadows.
// Main thread only.
#pragma once

#include "engine/PlayEngineEvent.h"
#include "runtime/Component.h"
#include "runtime/Math.h"
#include "runtime/Tween.h"

#include <limits>
#include <optional>

class PieceInstance;

class PlayEnginePiece : public Component {
 public:
  static constexpr float ScaleSeconds = 0.1f;

  ::PieceInstance* PieceInstance = nullptr;
  bool CanPlace = true;
  bool CanPlaceOnSelection = false;
  bool Selected = false;
  bool InStack = false;
  // The fit the engine last reported for this piece; none until the first fit check after it was
  // attached or switched on, so a new (or newly listening) piece is always reported.
  std::optional<bool> ReportedFit;

  // Takes the piece's height at board size (2.5 x the bounds of its "Sprite" pictures now).
  void Attach(::PieceInstance* piece);
  float PieceOriginalHeightY() const { return _pieceOriginalHeightY; }
  Vector3 LastPlacedPosition() const { return _lastPlacedPosition; }
  // Stores the resting local position and puts the piece there.
  void SetRestingPosition(Vector3 localPosition);
  // Stores the resting local position without moving the piece.
  void SetLastPlacedPosition(Vector3 localPosition) { _lastPlacedPosition = localPosition; }

  // Scales the piece uniformly to `scale` over 0.1 s; moves it home too when asked.
  void AnimateTo(float scale, bool moveHome);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnPlayEngineEvent(const PlayEngineEvent& event);
  void StopAnimation();

  Vector3 _lastPlacedPosition;
  float _pieceOriginalHeightY = std::numeric_limits<float>::quiet_NaN();
  Tween _scaleTween;
  Tween _moveTween;
};
