// Time: the frame's clocks. Game time stops while paused (or with a time scale of 0); real time
// always runs. The frame loop advances both once per frame, before anything else runs.
#pragma once

#include <cstdint>

class Time {
 public:
  // Seconds of game time this frame (0 while paused).
  static float DeltaTime() { return _deltaTime; }
  // Seconds of real time this frame, paused or not.
  static float UnscaledDeltaTime() { return _unscaledDeltaTime; }
  static double GameTime() { return _gameTime; }
  static double RealTime() { return _realTime; }
  // Frames begun since start (the first frame is 1).
  static uint64_t FrameCount() { return _frameCount; }

  static bool IsPaused() { return _paused; }
  static void SetPaused(bool paused) { _paused = paused; }
  static float TimeScale() { return _timeScale; }
  static void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }

  // Begins a new frame that lasts `realSeconds` (called by the frame loop).
  static void BeginFrame(double realSeconds);
  // Back to frame 0 and time 0 (between tests).
  static void Reset();

 private:
  static inline float _deltaTime = 0;
  static inline float _unscaledDeltaTime = 0;
  static inline double _gameTime = 0;
  static inline double _realTime = 0;
  static inline uint64_t _frameCount = 0;
  static inline bool _paused = false;
  static inline float _timeScale = 1;
};
