/*
 * Advances both clocks and the frame count by one frame.
 */
#include "runtime/Time.h"

void Time::BeginFrame(double realSeconds) {
  // A negative length still counts as a frame, but one of zero seconds.
  if (realSeconds < 0) realSeconds = 0;
  ++_frameCount;
  _unscaledDeltaTime = static_cast<float>(realSeconds);
  _realTime += realSeconds;
  double gameStep = _paused ? 0.0 : realSeconds * _timeScale;
  _deltaTime = static_cast<float>(gameStep);
  _gameTime += gameStep;
}

void Time::Reset() {
  _deltaTime = 0;
  _unscaledDeltaTime = 0;
  _gameTime = 0;
  _realTime = 0;
  _frameCount = 0;
  _paused = false;
  _timeScale = 1;
}
