#include "engine/BlockAnimationEvent.h"

#include "runtime/EventBus.h"

void BlockAnimationEvent::Trigger(BlockAnimationType animationType, const ::BlockAnimation& blockAnimation, float delay) {
  BlockAnimationEvent event;
  event.AnimationType = animationType;
  event.BlockAnimation = ::BlockAnimation::CopyOf(blockAnimation);
  event.Delay = delay;
  EventBus::Trigger(event);
}
