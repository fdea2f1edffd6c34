#include "ui/screens/CountDownTimer.h"

#include "runtime/AudioSource.h"
#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/SynthClips.h"
#include "runtime/Text.h"
#include "runtime/Time.h"
#include "ui/sounds/GameSetting.h"
#include "ui/theme/UITheme.h"

#include <string>

CountDownTimer* CountDownTimer::Create(Node* parent) {
  UITheme::EnsurePictures();
  const float size = 132;
  Node* root = UITheme::UiNode(parent, "CountDownTimer", {0.5f, 0.5f}, {size, size});
  // A dark ring with a warm sweep that drains clockwise, and the seconds in the middle.
  Image* ring = root->AddComponent<Image>("circle");
  ring->SetColor(UITheme::HeaderDark);
  ring->SetRaycastTarget(false);
  Node* fillNode = UITheme::UiNode(root, "Fill", {0.5f, 0.5f}, {size - 10, size - 10});
  Image* fill = fillNode->AddComponent<Image>("circle");
  fill->SetType(ImageType::Filled);
  fill->SetFillMethod(FillMethod::Radial360);
  fill->SetFillOrigin(FillOrigin::Top);
  fill->SetClockwise(false);
  fill->SetColor(UITheme::Accent);
  fill->SetRaycastTarget(false);
  Node* discNode = UITheme::UiNode(root, "Disc", {0.5f, 0.5f}, {size - 34, size - 34});
  Image* disc = discNode->AddComponent<Image>("circle");
  disc->SetColor(UITheme::Card);
  disc->SetRaycastTarget(false);
  Text* number = UITheme::Label(root, "Number", "", {0.5f, 0.5f}, {size - 40, size - 40}, {0, 2},
                                UITheme::DisplaySize * 0.8f, UITheme::Ink, TextAlign::MiddleCenter, true);
  auto* timer = root->AddComponent<CountDownTimer>();
  timer->_numberText = number;
  timer->_fillImage = fill;
  timer->_audioSource = root->AddComponent<AudioSource>();
  timer->_tickSound = SynthClips::Get("countdown_tick");
  root->SetActive(false);
  return timer;
}

void CountDownTimer::StartCountDown(int seconds, Callback callback) {
  StopCountDown();
  _duration = seconds;
  _counter = seconds;
  _remainingTime = static_cast<float>(seconds);
  _callback = std::move(callback);
  if (_fillImage != nullptr) _fillImage->SetFillAmount(0);
  if (_numberText != nullptr) _numberText->SetText(std::to_string(seconds));
  GetNode().SetActive(true);
  // The widget's own source follows the player's sound setting like the shared one does.
  if (_audioSource != nullptr) _audioSource->SetMute(GameSetting::MuteSound());
  _countDownRoutine = StartRoutine(CountDown());
}

void CountDownTimer::StopCountDown() {
  if (_audioSource != nullptr) _audioSource->Stop();
  if (_countDownRoutine != 0) StopRoutine(_countDownRoutine);
  _countDownRoutine = 0;
}

void CountDownTimer::OnDisable() { StopCountDown(); }

void CountDownTimer::Tick() {
  if (_audioSource != nullptr && _tickSound != nullptr) _audioSource->PlayOneShot(_tickSound);
  if (_numberText != nullptr) _numberText->SetText(std::to_string(_counter));
  --_counter;
}

Routine CountDownTimer::CountDown() {
  // The first round runs inside StartCountDown; the callback must not, so an empty countdown
  // waits one frame before it ends.
  if (_remainingTime <= 0) co_await NextFrame();
  for (;;) {
    if (_remainingTime <= 0) {
      if (_audioSource != nullptr) _audioSource->Stop();
      _countDownRoutine = 0;
      // Taken out first: the callback may start a new countdown.
      Callback callback = std::move(_callback);
      _callback = nullptr;
      if (callback) callback();
      co_return;
    }
    _remainingTime -= Time::DeltaTime();
    if (_fillImage != nullptr && _duration > 0) _fillImage->SetFillAmount(_remainingTime / static_cast<float>(_duration));
    // The whole part, cut toward zero: the last fraction of a second below 0 announces nothing.
    if (static_cast<int>(_remainingTime) < _counter) Tick();
    co_await NextFrame();
  }
}
