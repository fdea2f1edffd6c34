// RemoteConfigParam: the remote-configuration keys and their built-in defaults. The key strings
// are shared with whoever edits the values on the configuration service, so they keep their
// historical spellings ("threshhold", "accumaltive"). The two ad-unit ids have no constant
// default: they are deployment settings (ServiceSettings).
#pragma once

#include <cstdint>
#include <string_view>

// Pairs a table of key strings with a nested table of typed fallback values; a key and its default
// share one member name. Everything here is a compile-time constant, so there is no state to share
// and no order of calls to keep. The declared type of a default matters, because RemoteConfigValue
// builds booleans, integers, doubles and strings through separate factories and a fetched text
// must read as the kind its default declares. Changing a default's type therefore changes which
// fetched texts fit.
struct RemoteConfigParam {
  // RemoteConfigManager keys its map by std::string with the default comparison, so a view has to
  // become a std::string before it can be looked up there.
  static constexpr std::string_view ShowBannerDuringTutorial = "ads_show_banner_during_tutorial";
  static constexpr std::string_view ClassicContinueThreshhold = "classic_continue_threshhold";
  static constexpr std::string_view AdsLoadRetryEnable = "ads_load_retry_enable";
  static constexpr std::string_view AdsLoadRetryCount = "ads_load_retry_count";
  static constexpr std::string_view AdsLoadRetryDelay = "ads_load_retry_delay";
  static constexpr std::string_view IsHighlyActiveUser = "is_highly_active_user";
  static constexpr std::string_view RatePromptCycleInDays = "rate_prompt_cycle_in_days";
  static constexpr std::string_view ClassicContinueChances = "classic_continue_chances";
  static constexpr std::string_view ClassicAccumaltiveAwardTargetScore = "classic_accumaltive_award_target_score";
  static constexpr std::string_view AdsUsingAdaptiveBanner = "ads_using_adaptive_banner";
  static constexpr std::string_view AdsInterstitialLoadOnNeed = "ads_interstitial_load_on_need";
  static constexpr std::string_view ClassicFirstReviveGoldCost = "classic_first_revive_gold_cost";
  static constexpr std::string_view ClassicSecondReviveGoldCost = "classic_second_revive_gold_cost";
  static constexpr std::string_view ClassicReviveHideInvalidGoldOption = "classic_revive_hide_invalid_gold_option";
  static constexpr std::string_view ClassicReviveHideInvalidAdsOption = "classic_revive_hide_invalid_ads_option";
  static constexpr std::string_view ClassicReviveShowCountdown = "classic_revive_show_countdown";
  static constexpr std::string_view ClassicReviveCountdownTicks = "classic_revive_countdown_ticks";
  static constexpr std::string_view DailyReviveProgressThreshold = "daily_revive_progress_threshold";
  static constexpr std::string_view DailyReviveMaxCount = "daily_revive_max_count";
  static constexpr std::string_view DailyBronzeTrophyRequiredCompletedCount = "daily_bronze_trophy_required_completed_count";
  static constexpr std::string_view DailySilverTrophyRequiredCompletedCount = "daily_silver_trophy_required_completed_count";
  static constexpr std::string_view DailyGoldTrophyRequiredCompletedCount = "daily_gold_trophy_required_completed_count";
  // The member name carries no platform, but the key is the Android one; iOS has its own entry
  // below. Both strings are also setting names in ServiceSettings::ApplyValue, so respelling one
  // here does not rename the setting.
  static constexpr std::string_view AdsInterstitialId = "ads_android_interstitial_id";
  static constexpr std::string_view AdsIosInterstitialId = "ads_ios_interstitial_id";
  static constexpr std::string_view ClassicPieceStrategy = "classic_piece_strategy";

  struct Defaults {
    static constexpr bool ShowBannerDuringTutorial = false;
    // Declared 64 bits wide to match its getter, which returns int64_t while the other
    // whole-number getters return int.
    static constexpr int64_t ClassicContinueThreshhold = 100;
    static constexpr bool AdsLoadRetryEnable = true;
    static constexpr int32_t AdsLoadRetryCount = 500;
    static constexpr int32_t AdsLoadRetryDelay = 15;
    static constexpr bool IsHighlyActiveUser = false;
    static constexpr int32_t RatePromptCycleInDays = 7;
    static constexpr int32_t ClassicContinueChances = 2;
    static constexpr int32_t ClassicAccumaltiveAwardTargetScore = 500;
    static constexpr bool AdsUsingAdaptiveBanner = true;
    static constexpr bool AdsInterstitialLoadOnNeed = false;
    static constexpr int32_t ClassicFirstReviveGoldCost = 10;
    static constexpr int32_t ClassicSecondReviveGoldCost = 100;
    static constexpr bool ClassicReviveHideInvalidGoldOption = true;
    static constexpr bool ClassicReviveHideInvalidAdsOption = true;
    static constexpr bool ClassicReviveShowCountdown = true;
    static constexpr int32_t ClassicReviveCountdownTicks = 5;
    // 0.5 is exact in single precision, so the getter's rounding leaves it unchanged; a value such
    // as 0.1 would come back slightly different.
    static constexpr double DailyReviveProgressThreshold = 0.5;
    static constexpr int32_t DailyReviveMaxCount = 1;
    // The three counts rise 3, 10, 24, and the highest stays below 28, so gold can be reached even
    // in the shortest month.
    static constexpr int32_t DailyBronzeTrophyRequiredCompletedCount = 3;
    static constexpr int32_t DailySilverTrophyRequiredCompletedCount = 10;
    static constexpr int32_t DailyGoldTrophyRequiredCompletedCount = 24;
    // Picks generator 1 by being neither "v2" nor "v3", not by a match of its own.
    static constexpr std::string_view ClassicPieceStrategy = "v1";
  };
};
