// BlockAnimationEvent: raised on the event bus when a cleared block should be animated; the
// block-collection target display listens and reacts to Collect only, starting after Delay
// seconds. The record is a copy the listener may keep, with the original's OnStart and OnComplete
// (a listener calls them when its own animation starts and ends); the sweep's tween and object
// handles are not copied. Delivered at once, inside Trigger.
#pragma once

#include "engine/BlockAnimation.h"
#include "engine/BlockAnimationType.h"

struct BlockAnimationEvent {
  BlockAnimationType AnimationType = BlockAnimationType::Collect;
  ::BlockAnimation BlockAnimation;
  float Delay = 0;

  static void Trigger(BlockAnimationType animationType, const ::BlockAnimation& blockAnimation, float delay = 0);
};
