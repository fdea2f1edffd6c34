// FlyingCurrencyArrivedEvent: raised when the first coin of a "FlyingCurrency" flight reaches its
// end object, so the wallet display counts the amount up in time with the arrival. Delivered at
// once on the event bus, inside Trigger.
#pragma once

#include "runtime/EventBus.h"

#include <string>

struct FlyingCurrencyArrivedEvent {
  std::string Currency;
  int Amount = 0;

  static void Trigger(std::string currency, int amount) {
    EventBus::Trigger(FlyingCurrencyArrivedEvent{std::move(currency), amount});
  }
};
