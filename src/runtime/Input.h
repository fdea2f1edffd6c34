// Input: touch and mouse as one pointer, plus the platform back key. Backends (the SDL window, the
// headless script) inject raw events; the frame loop's Input stage turns them into this frame's
// state, so game code asks simple questions during Update. Positions are screen pixels with the
// origin at the top-left corner (convert through the camera or the canvas).
#pragma once

#include "runtime/Math.h"

#include <utility>
#include <vector>

enum class PointerPhase { Down, Move, Up };

struct PointerEvent {
  PointerPhase Phase = PointerPhase::Move;
  Vector2 ScreenPosition;
};

class Input {
 public:
  // Backends: queue an event for the next frame's Input stage.
  static void InjectPointer(PointerPhase phase, Vector2 screenPosition);
  static void InjectBackKey();

  // The Input stage of the frame loop: applies queued events to this frame's state. Several
  // events in one frame are applied in order; a down and up in the same frame both show.
  static void BeginFrame();

  // This frame's state.
  static bool GetPointerDown() { return _down; }  // pressed this frame
  static bool GetPointer() { return _held; }      // held (pressed this frame or earlier)
  static bool GetPointerUp() { return _up; }      // released this frame
  static Vector2 PointerPosition() { return _position; }
  static bool GetBackKeyDown() { return _backKey; }

  // Events of this frame in order (for UI buttons that need every press and release).
  static const std::vector<PointerEvent>& FrameEvents() { return _frameEvents; }

  // Input can be switched off (e.g. while a transition runs); queued events are then dropped.
  static void SetEnabled(bool enabled) { _enabled = enabled; }
  static bool IsEnabled() { return _enabled; }
  static void Reset();

 private:
  static inline std::vector<PointerEvent> _queue;
  static inline std::vector<PointerEvent> _frameEvents;
  static inline bool _down = false;
  static inline bool _held = false;
  static inline bool _up = false;
  static inline bool _backKey = false;
  static inline bool _backQueued = false;
  static inline bool _enabled = true;
  static inline Vector2 _position;
};
