/*
 * Turns events queued by the backends into one frame's pointer and back key state. BeginFrame
 * replays them in order, so position and held state end at the last event's values.
 */
#include "runtime/Input.h"

void Input::InjectPointer(PointerPhase phase, Vector2 screenPosition) {
  _queue.push_back({phase, screenPosition});
}

void Input::InjectBackKey() { _backQueued = true; }

void Input::BeginFrame() {
  _down = false;
  _up = false;
  // The queued key is consumed even while input is off, so it cannot surface later.
  _backKey = std::exchange(_backQueued, false) && _enabled;
  _frameEvents.clear();
  if (!_enabled) {
    _queue.clear();
    return;
  }
  _frameEvents.swap(_queue);
  for (const PointerEvent& event : _frameEvents) {
    _position = event.ScreenPosition;
    switch (event.Phase) {
      case PointerPhase::Down:
        _down = true;
        _held = true;
        break;
      case PointerPhase::Up:
        if (_held) _up = true;
        _held = false;
        break;
      case PointerPhase::Move:
        break;
    }
  }
}

void Input::Reset() {
  _queue.clear();
  _frameEvents.clear();
  _down = _held = _up = _backKey = _backQueued = false;
  _enabled = true;
  _position = {};
}
