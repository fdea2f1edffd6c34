#include "ui/UGUIMultiClickDetector.h"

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
