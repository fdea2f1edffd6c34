// ReplayTransport: the play controls both replay viewers share — speed (1x, 2x, 4x as the tween
// pace, the viewer's own flights and rests included), pause (the move in flight lands), resume,
// a single step while paused, and the controls strip's readout. A viewer derives from it, keeps
// the state below up to date and says how to play its next move, where it stands and its score.
// Main thread.
#pragma once

#include "runtime/Tween.h"
#include "ui/screens/ReplayControls.h"

#include <array>
#include <cstdint>
#include <functional>

class Node;
class PieceInstance;

class ReplayTransport {
 public:
  static constexpr std::array<int, 3> Speeds = ReplayControls::Speeds;
  // Seconds at 1x of a piece's flight.
  static constexpr float FlightSeconds = 0.32f;

  virtual ~ReplayTransport() = default;

  // One of Speeds; anything else is ignored.
  void SetSpeed(int speed);
  void Pause();
  void Resume();
  // Plays one move while paused (nothing while a move is in flight or at the end).
  void StepOnce();

  bool IsOpen() const { return _open; }
  int MovesPlayed() const { return _movesPlayed; }
  int MoveCount() const { return _moveCount; }
  int Speed() const { return _speed; }
  bool IsPaused() const { return _paused; }
  bool IsMoving() const { return _moving; }
  virtual bool IsAtEnd() const = 0;
  virtual int64_t Score() const = 0;

 protected:
  // Starts the next move (or ends at the last one).
  virtual void PlayNext() = 0;
  // A move has been shown and its rest is over.
  virtual void MoveDone() = 0;
  // The rest after a move, at the current speed and bound to `link`, then MoveDone.
  void Rest(float seconds, Node& link);
  // The piece flies into the stack slot at panel size, at the current speed; `parked` runs when
  // it is there.
  void FlyToStack(PieceInstance* piece, Node* stack, std::function<void()> parked);
  // The controls show where the replay stands.
  void Refresh();
  // The tween pace follows the speed while the viewer is open, and the move in flight with it.
  void ApplyPace();
  // The end of a close, once the viewer has put its scene back: the controls go, the viewer is
  // closed, and whoever opened it hears so.
  void FinishClosing();
  // Going with the scene: nothing is put back, but no screen change or state dump may call into
  // the viewer any more, and the pace is the game's again.
  void ReleaseHooks();

  ReplayControls _controls;
  bool _open = false;
  bool _closing = false;
  bool _paused = false;
  bool _moving = false;
  int _speed = 1;
  int _movesPlayed = 0;
  int _moveCount = 0;
  Tween _flight;
  Tween _grow;
  Tween _rest;
  PieceInstance* _flying = nullptr;  // the piece in flight, if any
  std::function<void()> _onClosed;
  uint64_t _screenListener = 0;  // on ScreenManager::OnSwitchingScreens while watching
  uint64_t _stateSection = 0;    // the state dump's "replay" section
};
