// LocaleChangedEvent: raised on the event bus by the localisation system right after the selected
// locale has changed. Labels and texts that show localised strings listen for it and refresh.
#pragma once

#include "runtime/EventBus.h"

#include <string>

struct LocaleChangedEvent {
  std::string PreviousLocale;
  std::string Locale;

  static void Trigger(std::string previousLocale, std::string locale) {
    EventBus::Trigger(LocaleChangedEvent{std::move(previousLocale), std::move(locale)});
  }
};
