// CurrencyAccountDisplayUpdateEvent: tells the balance widgets of a currency to count up (or down)
// to the wallet's balance, after a wait and over a duration (seconds; negatives count as 0).
// Delivered at once on the event bus, inside Trigger.
#pragma once

#include "runtime/EventBus.h"
#include "services/CurrencyTypes.h"

struct CurrencyAccountDisplayUpdateEvent {
  CurrencyType Currency = CurrencyType::GoldCoin;
  float WaitDuration = 0;
  float UpdateAnimationDuration = 0;

  static void Trigger(CurrencyType currency, float waitDuration, float updateAnimationDuration) {
    EventBus::Trigger(CurrencyAccountDisplayUpdateEvent{currency, waitDuration, updateAnimationDuration});
  }
};
