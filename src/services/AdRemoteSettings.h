// AdRemoteSettings: the remote-configuration values the ad classes read, answered with the
// built-in defaults while no configuration manager runs (tests, early start).
#pragma once

#include <string>

struct AdRemoteSettings {
  static bool RetryEnabled();
  static int RetryCount();
  static int RetryDelay();
  static bool InterstitialLoadOnNeed();
  static bool UsingAdaptiveBanner();
  // "" when no manager runs (the network's test unit is used then).
  static std::string InterstitialUnitId();
};
