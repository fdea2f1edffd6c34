// FirebaseCustomEvent: the game's own analytics event names (dashboards depend on them).
#pragma once

#include <string_view>

// Supplies the game-specific event names as compile-time string views, beside the predefined ones.
// Ad failures are split by ad kind and by stage, load or show, so each of the four combinations
// has an event name of its own.
struct FirebaseCustomEvent {
  static constexpr std::string_view GameContinue = "game_continue";
  static constexpr std::string_view NewBest = "new_best";
  static constexpr std::string_view RewardAdLoadFailed = "reward_ad_load_failed";
  static constexpr std::string_view RewardAdShowFailed = "reward_ad_show_failed";
  static constexpr std::string_view InterstitialAdLoadFailed = "interstitial_ad_load_failed";
  static constexpr std::string_view InterstitialAdShowFailed = "interstitial_ad_show_failed";
  static constexpr std::string_view AdImpressionLevelRevenue = "ad_impression_revenue";
  static constexpr std::string_view RateSelection = "rate_selection";
};
