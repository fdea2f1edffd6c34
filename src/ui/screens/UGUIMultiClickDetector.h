// UGUIMultiClickDetector: raises onMultiClick when its object is clicked eventTriggerClickCount
// times with less than timeLimitBetweenClick seconds between neighbouring clicks (a hidden
// developer gesture; what it does is set by the scene). A slower click starts the count again at 1.
// With a Button on the same node it counts that button's clicks at real time. Main thread.
#pragma once

#include "runtime/Component.h"

#include <functional>

class UGUIMultiClickDetector : public Component {
 public:
  int eventTriggerClickCount = 5;
  float timeLimitBetweenClick = 0.3f;
  int clicks = 0;
  float lastClickTime = 0;
  std::function<void()> onMultiClick;

  // One click at `clickTime` seconds.
  void OnPointerClick(float clickTime);
  void Start() override;

 private:
  bool _listening = false;
};
