// AdmobUtils: what the ad classes share — the revenue report of a paid ad event (to analytics as
// "ad_impression_revenue" and to the attribution service, which here is a log line), pausing and
// resuming the game's audio around full-screen ads, a delayed call in game time, and the window's
// pixels per density-independent unit.
#pragma once

#include "runtime/Routine.h"
#include "services/AdTypes.h"

#include <functional>
#include <string>

class AdmobUtils {
 public:
  // Reports one paid event of format "Banner", "Interstitial" or "Reward".
  static void HandlePaidEvent(const std::string& adFormat, const AdValue& adValue, const AdResponseInfo& responseInfo);
  // false pauses all game audio; true resumes it.
  static void EnableDisableAudioOutput(bool enable);
  // Waits `delaySeconds` of game time, then runs the action (start it on the owning component).
  static Routine DelayToInvokeDo(std::function<void()> action, float delaySeconds);
  // Pixels per density-independent unit of the window: a 360 × 640 phone layout. The height bounds
  // it so a tablet's wide screen does not get a banner a tenth of its height.
  static float DeviceScale();
  // Detailed revenue logging (Android builds only).
  static inline bool debugImpressionRevenue = false;
};
