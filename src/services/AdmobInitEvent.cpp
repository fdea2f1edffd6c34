/*
 * Sends an empty event to whoever is subscribed at that moment.
 */
#include "services/AdmobInitEvent.h"

#include "runtime/EventBus.h"

void AdmobInitEvent::Trigger() { EventBus::Trigger(AdmobInitEvent{}); }
