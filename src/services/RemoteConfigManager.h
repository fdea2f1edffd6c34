// RemoteConfigManager: the game's tunable values (revive rules, award target, ad behaviour, the
// rate prompt, the classic piece strategy) with built-in defaults, read through typed getters.
// Initialize() hands the defaults to the configuration service and starts one fetch (address from
// ServiceSettings); fetched values are activated on the main thread when they arrive, so getters
// answer the defaults until then and fetched values after, in the same run. No address, no
// network, a time-out, a non-2xx answer or a bad document log an error and keep the defaults.
// Getters called before Initialize() answer the defaults. Scene singleton; main thread only.
// Reading rules: int getters keep the low 32 bits of the 64-bit value; ClassicContinueThreshhold
// keeps all 64; DailyReviveProgressThreshold is rounded to single precision.
#pragma once

#include "common/SingletonComponent.h"
#include "runtime/Routine.h"
#include "services/RemoteConfig.h"

#include <map>
#include <memory>
#include <string>

class RemoteConfigManager : public SingletonComponent<RemoteConfigManager> {
 public:
  // Builds the default map (ad-unit ids from ServiceSettings::Current()).
  RemoteConfigManager();
  RemoteConfigManager(const RemoteConfigManager& other);
  ~RemoteConfigManager() override;

  // The scene's configuration, or one answering the built-in defaults when none was started.
  static const RemoteConfigManager& CurrentOrDefaults();

  // Sets the defaults, starts the fetch and ends on the next frame without waiting for it.
  Routine Initialize();
  // Starts a fetch; its answer runs FetchComplete on the main thread.
  void FetchDataAsync();
  void FetchComplete(const RemoteConfigFetchResult& result);

  bool ShowBannerDuringTutorial() const;
  int64_t ClassicContinueThreshhold() const;
  bool AdsLoadRetryEnable() const;
  int AdsLoadRetryCount() const;
  int AdsLoadRetryDelay() const;
  bool IsHighlyActiveUser() const;
  int RatePromptCycleInDays() const;
  int ClassicContinueChances() const;
  int ClassicAccumaltiveAwardTargetScore() const;
  bool AdsUsingAdaptiveBanner() const;
  bool AdsInterstitialLoadOnNeed() const;
  int ClassicFirstReviveGoldCost() const;
  int ClassicSecondReviveGoldCost() const;
  bool ClassicReviveHideInvalidGoldOption() const;
  bool ClassicReviveHideInvalidAdsOption() const;
  bool ClassicReviveShowCountdown() const;
  int ClassicReviveCountdownTicks() const;
  double DailyReviveProgressThreshold() const;
  int DailyReviveMaxCount() const;
  // Completed days of a month that earn its bronze, silver and gold trophy (3, 10, 24).
  int DailyBronzeTrophyRequiredCompletedCount() const;
  int DailySilverTrophyRequiredCompletedCount() const;
  int DailyGoldTrophyRequiredCompletedCount() const;
  std::string AdsInterstitialId() const;
  std::string ClassicPieceStrategy() const;
  // Which classic piece generator the strategy names: 2 for exactly "v2", 3 for exactly "v3",
  // 1 for anything else (case and spaces count, so "V2" and "" pick the first).
  int ClassicPieceStrategyVersion() const;

  // The current value of any key (fetched when activated, else the default).
  RemoteConfigValue GetValue(const std::string& key) const;
  // Whether the service has been started (Initialize ran).
  bool IsStarted() const { return _remoteConfig != nullptr; }
  // Pending until the fetch has answered (and before Initialize), then Success or Failure.
  LastFetchStatus GetLastFetchStatus() const {
    return _remoteConfig ? _remoteConfig->GetLastFetchStatus() : LastFetchStatus::Pending;
  }
  // Development switch with no effect on play.
  bool showBannerDuringTutorialInEditor = false;

  // The low 32 bits of a 64-bit value, as the int getters read it.
  static int LowBits(int64_t value);

 private:
  int GetInt(std::string_view key) const;
  bool GetBool(std::string_view key) const;

  std::map<std::string, RemoteConfigValue> _defaultValue;
  std::unique_ptr<RemoteConfig> _remoteConfig;
};
