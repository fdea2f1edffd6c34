#include "ui/screens/UGUIMultiClickDetector.h"

#include "runtime/Button.h"
#include "runtime/Time.h"

void UGUIMultiClickDetector::OnPointerClick(float clickTime) {
  // A hair of slack so clicks exactly at the limit (in float seconds) count as too slow.
  if (clickTime - lastClickTime < timeLimitBetweenClick - 1e-4f) {
    ++clicks;
  } else {
    clicks = 1;
  }
  lastClickTime = clickTime;
  if (clicks >= eventTriggerClickCount) {
    clicks = 0;
    if (onMultiClick) onMultiClick();
  }
}

void UGUIMultiClickDetector::Start() {
  if (_listening) return;
  if (auto* button = GetComponent<Button>()) {
    _listening = true;
    // Both live on this node, so the button never calls a detector that is gone.
    button->AddOnClick([this] { OnPointerClick(static_cast<float>(Time::RealTime())); });
  }
}
