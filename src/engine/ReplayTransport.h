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

class ReplayTransport {
 public:
  static constexpr std::array<int, 3> Speeds = ReplayControls::Speeds;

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
  std::function<void()> _onClosed;
  uint64_t _screenListener = 0;  // on ScreenManager::OnSwitchingScreens while watching
  uint64_t _stateSection = 0;    // the state dump's "replay" section
};
