#include "engine/BlockAnimationEvent.h"

#include "runtime/EventBus.h"

void BlockAnimationEvent::Trigger(BlockAnimationType animationType, const ::BlockAnimation& blockAnimation, float delay) {
  BlockAnimationEvent event;
  event.AnimationType = animationType;
  // The copy keeps the start and finish notifications: the daily flow tracks running animations
  // through them, and a listener that drops them would leave that list waiting for ever.
  event.BlockAnimation = ::BlockAnimation::CopyOf(blockAnimation);
  event.BlockAnimation.OnStart = blockAnimation.OnStart;
  event.BlockAnimation.OnComplete = blockAnimation.OnComplete;
  event.Delay = delay;
  EventBus::Trigger(event);
}
