/*
 * Holds the transport state of a replay and pushes it to the controls strip after each change.
 * Speed reaches both the shared animation pace and the three tweens kept here, so a change also
 * affects a move already under way. Moves go through the derived viewer: PlayNext starts one, and
 * the rest that follows it ends in MoveDone.
 */
#include "engine/ReplayTransport.h"

#include "engine/PieceInstance.h"
#include "engine/PieceParamEnum.h"
#include "runtime/Node.h"
#include "runtime/StateDump.h"
#include "ui/animations/TweenAnimationManager.h"
#include "ui/screens/ScreenManager.h"

#include <algorithm>

void ReplayTransport::SetSpeed(int speed) {
  if (std::find(Speeds.begin(), Speeds.end(), speed) == Speeds.end()) return;
  _speed = speed;
  ApplyPace();
  Refresh();
}

void ReplayTransport::ApplyPace() {
  const float pace = static_cast<float>(_speed);
  // While closed, the shared pace stays 1 and the chosen speed is only remembered.
  if (TweenAnimationManager* animations = TweenAnimationManager::Instance()) animations->SetPace(_open ? pace : 1);
  // The move in flight changes pace at once too.
  for (Tween* tween : {&_flight, &_grow, &_rest}) {
    if (tween->IsActive()) tween->SetTimeScale(pace);
  }
}

void ReplayTransport::Pause() {
  if (!_open) return;
  _paused = true;
  Refresh();
}

void ReplayTransport::Resume() {
  if (!_open) return;
  _paused = false;
  Refresh();
  // A move still in flight is left to land; starting another here would overlap it.
  if (!_moving) PlayNext();
}

void ReplayTransport::StepOnce() {
  if (!_open || !_paused || _moving) return;
  PlayNext();
}

void ReplayTransport::Refresh() {
  ReplayControls::View view;
  // The readout names the move on screen: the one in flight, else the last one played.
  view.Move = _movesPlayed + (_moving ? 1 : 0);
  view.Moves = _moveCount;
  view.Score = Score();
  view.Paused = _paused;
  view.Ended = IsAtEnd();
  view.Speed = _speed;
  _controls.Refresh(view);
}

void ReplayTransport::FinishClosing() {
  _controls.Show(false);
  _open = false;
  _closing = false;
  _moving = false;
  // The callback is moved out and cleared before it runs, so it may open the viewer again and set
  // a new one without losing it.
  std::function<void()> closed = std::move(_onClosed);
  _onClosed = nullptr;
  if (closed) closed();
}

void ReplayTransport::ReleaseHooks() {
  if (ScreenManager* screens = ScreenManager::Instance(); screens != nullptr && _screenListener != 0) {
    screens->OnSwitchingScreens.Remove(_screenListener);
  }
  // Zero means not registered, so a second call removes nothing.
  _screenListener = 0;
  if (_open) {
    if (TweenAnimationManager* animations = TweenAnimationManager::Instance()) animations->SetPace(1);
  }
  if (_stateSection != 0) StateDump::RemoveSection(_stateSection);
  _stateSection = 0;
}

void ReplayTransport::Rest(float seconds, Node& link) {
  Refresh();
  // Kept in _rest so that ApplyPace can rescale a wait that has already begun.
  _rest = Tween::DelayedCall(seconds, [this] { MoveDone(); }).SetTimeScale(static_cast<float>(_speed)).SetLink(&link);
}

void ReplayTransport::FlyToStack(PieceInstance* piece, Node* stack, std::function<void()> parked) {
  constexpr float PanelScale = static_cast<float>(PieceScaleType::LevelEditorPieceSequence);
  Node& node = piece->GetNode();
  // Earlier tweens on the piece would compete with the flight for its position and scale.
  Tween::Kill(&node);
  _flying = piece;
  node.SetParent(stack, true);
  const float pace = static_cast<float>(_speed);
  _grow = Tween::Scale(&node, PanelScale, FlightSeconds).SetTimeScale(pace);
  // The piece is already a child of the stack, so local zero is the slot itself. At 4x the 0.32 s
  // flight takes 0.08 s.
  _flight = Tween::LocalMove(&node, Vector3{0, 0, 0}, FlightSeconds)
                .SetEase(Ease::InOutSine)
                .SetTimeScale(pace)
                .OnComplete(std::move(parked));
}
