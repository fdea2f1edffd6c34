// FlyingCurrencyArrivedEvent: raised when the first coin of a "FlyingCurrency" flight reaches its
// end object, so the wallet display counts the amount up in time with the arrival. Delivered at
// once on the event bus, inside Trigger.
#pragma once

#include "runtime/EventBus.h"
#include "services/CurrencyTypes.h"

struct FlyingCurrencyArrivedEvent {
  CurrencyType Currency = CurrencyType::GoldCoin;
  int Amount = 0;

  static void Trigger(CurrencyType currency, int amount) {
    EventBus::Trigger(FlyingCurrencyArrivedEvent{currency, amount});
  }
};
