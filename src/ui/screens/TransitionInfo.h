// TransitionInfo: how a screen appears or leaves — whether it animates, Fade (alpha) or Swipe
// (horizontal slide by the screen's width), for how long, with which style and curve, and a
// notification run each time the transition runs. Plain data configured per screen.
#pragma once

#include "common/Notification.h"
#include "ui/animations/PropertyAnimation.h"

enum class TransitionAnimationType { Fade = 0, Swipe = 1 };

struct TransitionInfo {
  bool animate = true;
  TransitionAnimationType animationType = TransitionAnimationType::Fade;
  float animationDuration = 0.25f;
  AnimationStyle animationStyle = AnimationStyle::EaseOut;
  AnimationCurve animationCurve;
  Notification<> onTransition;
};
