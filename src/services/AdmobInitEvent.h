// AdmobInitEvent: raised by the ad-consent service when ads may start; the ad manager's
// Initialize listens to it.
#pragma once

struct AdmobInitEvent {
  static void Trigger();
};
