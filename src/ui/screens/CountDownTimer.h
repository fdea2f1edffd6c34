// CountDownTimer: the whole-second countdown of the revive offers (classic and daily). Started
// with a number of seconds and a completion callback, it shows the remaining seconds rounded up
// (5 during the first second of a 5-second countdown, 1 during the last), drains its fill image
// from full to empty, plays its tick on its own audio source on the first frame and at every whole
// second after that, and calls the callback once, on the frame after the time has run out. It
// runs on game time, once per frame, as a routine of its own; stopping it (or switching it off)
// drops the callback. A length of 0 or less ends on the next frame, never inside StartCountDown.
// Main thread only.
#pragma once

#include "runtime/Component.h"

#include <functional>
#include <memory>

class AudioClip;
class AudioSource;
class Image;
class Node;
class Text;

class CountDownTimer : public Component {
 public:
  using Callback = std::function<void()>;

  Text* _numberText = nullptr;
  Image* _fillImage = nullptr;
  AudioSource* _audioSource = nullptr;
  std::shared_ptr<AudioClip> _tickSound;

  // A round countdown badge (ring, draining fill, big number) under `parent`, centred.
  static CountDownTimer* Create(Node* parent);

  // Shows the widget and counts `seconds` down; `callback` runs when the time is up.
  void StartCountDown(int seconds, Callback callback);
  // Stops the countdown and its tick without calling the callback.
  void StopCountDown();
  bool IsCounting() const { return _countDownRoutine != 0 && IsRoutineRunning(_countDownRoutine); }

  int Duration() const { return _duration; }
  // The next whole second to announce (the number shown is one above it once a tick played).
  int Counter() const { return _counter; }
  float RemainingTime() const { return _remainingTime; }

  void OnDisable() override;

 private:
  Routine CountDown();
  void Tick();

  int _duration = 0;
  int _counter = 0;
  float _remainingTime = 0;
  RoutineId _countDownRoutine = 0;
  Callback _callback;
};
