/*
 * Turns the engine's events about one piece into changes of its flags, block looks, shadow, size
 * and place. Attach has to come first, because the event handler ignores everything until the
 * piece pointer is set. Running tweens are killed before new ones start, so a quick pick-up and
 * drop never has two scalings fighting over the node.
 */
#include "engine/PlayEnginePiece.h"

#include "content/BlockTypes.h"
#include "engine/PieceInstance.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/Sprite.h"

#include <algorithm>
#include <limits>

// Measures world corners, so the node's scale at the moment of the call counts. Sprites reaching
// from y 1.0 to y 1.8 give 0.8 x 2.5 = 2.0.
void PlayEnginePiece::Attach(::PieceInstance* piece) {
  PieceInstance = piece;
  ReportedFit.reset();
  float minY = std::numeric_limits<float>::max();
  // The range starts inside out so that the first corner replaces both ends. It has to be
  // lowest(), since min() of a float is a tiny positive number and would hide negative heights.
  float maxY = std::numeric_limits<float>::lowest();
  bool found = false;
  GetNode().VisitDepthFirst([&](Node& node) {
    if (node.Name() != "Sprite") return;
    auto* sprite = node.GetComponent<Sprite>();
    if (!sprite) return;
    Vector3 corners[4];
    sprite->WorldCorners(corners);
    for (const Vector3& corner : corners) {
      minY = std::min(minY, corner.y);
      maxY = std::max(maxY, corner.y);
    }
    found = true;
  });
  // Without this exit the untouched start values would be subtracted and give an infinite height.
  if (!found) {
    Log::Error("PlayEnginePiece: no sprite named \"Sprite\" on {}", Name());
    _pieceOriginalHeightY = 0;
    return;
  }
  _pieceOriginalHeightY = (maxY - minY) * 2.5f;
}

void PlayEnginePiece::SetRestingPosition(Vector3 localPosition) {
  _lastPlacedPosition = localPosition;
  GetNode().SetLocalPosition(localPosition);
}

void PlayEnginePiece::OnEnable() {
  // Switched off, it heard no fit event; the next check tells it its fit again.
  ReportedFit.reset();
  SubscribeWhileEnabled<PlayEngineEvent>([this](const PlayEngineEvent& event) { OnPlayEngineEvent(event); });
}

void PlayEnginePiece::OnPlayEngineEvent(const PlayEngineEvent& event) {
  // Each enabled handle hears the events of all pieces and keeps only its own. The null test also
  // stops a handle without a piece from matching an event that carries none.
  if (!PieceInstance || event.piece != PieceInstance) return;
  const float board = static_cast<float>(PieceScaleType::Original);
  const float panel = static_cast<float>(PieceScaleType::LevelEditorPieceSequence);
  switch (event.eventType) {
    case PlayEngineEventType::PIECE_SELECTED:
      Selected = true;
      AnimateTo(board, false);
      PieceInstance->SetShadowStatus(BlockShadowStatus::Weak);
      break;
    case PlayEngineEventType::PIECE_CAN_PLACE:
      CanPlace = true;
      for (BlockInstance* block : PieceInstance->BlockInstanceList()) block->SetStatusNormal();
      break;
    case PlayEngineEventType::PIECE_CAN_NOT_PLACE:
      CanPlace = false;
      for (BlockInstance* block : PieceInstance->BlockInstanceList()) block->SetStatusDisable();
      break;
    case PlayEngineEventType::PIECE_PLACED_BACK:
      Selected = false;
      // InStack is not touched here, so a parked piece that is dropped back still counts as
      // parked.
      AnimateTo(panel, true);
      PieceInstance->SetShadowStatus(BlockShadowStatus::Strong);
      break;
    case PlayEngineEventType::PIECE_PLACED_ON_STACK:
      Selected = false;
      InStack = true;
      AnimateTo(panel, true);
      PieceInstance->SetShadowStatus(BlockShadowStatus::Strong);
      break;
    default: break;
  }
}

void PlayEnginePiece::OnDisable() { StopAnimation(); }

void PlayEnginePiece::StopAnimation() {
  _scaleTween.Kill();
  _moveTween.Kill();
}

void PlayEnginePiece::AnimateTo(float scale, bool moveHome) {
  StopAnimation();
  Node* node = &GetNode();
  const Vector3 endScale{scale, scale, scale};
  if (!IsActiveAndEnabled()) {
    // Not in an active scene: apply the end state at once.
    node->SetLocalScale(endScale);
    if (moveHome) node->SetLocalPosition(_lastPlacedPosition);
    return;
  }
  // The end values are written exactly: a lerp's last step can miss them by a rounding error.
  _scaleTween = Tween::Scale(node, endScale, ScaleSeconds).SetEase(Ease::Linear).OnComplete([node, endScale] {
    node->SetLocalScale(endScale);
  });
  if (moveHome) {
    // Copied when the move starts, so a resting position stored later does not redirect a move
    // that is already running.
    const Vector3 home = _lastPlacedPosition;
    _moveTween = Tween::LocalMove(node, home, ScaleSeconds).SetEase(Ease::Linear).OnComplete([node, home] {
      node->SetLocalPosition(home);
    });
  }
}
