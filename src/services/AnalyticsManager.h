// AnalyticsManager: the single place that builds analytics events. Callers pass plain values; the
// manager names the events and parameters (FirebaseCustomEvent, FirebaseCustomParam and the
// predefined FirebaseAnalyticsNames), logs each event once and hands it to the sink: one JSON line
// per event in the data folder's analytics file and, when ServiceSettings names a collector,
// batches posted to it. Until the service start confirms the services (SetFirebaseEnabled(true))
// every send does nothing and nothing is queued. Nothing here affects play: the manager reports
// nothing back and sink failures are only logged. Scene singleton; main thread only.
#pragma once

#include "common/SingletonComponent.h"
#include "services/AnalyticsEventSink.h"
#include "services/AnalyticsParameter.h"
#include "services/FirebaseCustomParam.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AnalyticsManager : public SingletonComponent<AnalyticsManager> {
 public:
  using BestRecordType = FirebaseCustomParam::BestRecordType;
  using GameContinueSelection = FirebaseCustomParam::GameContinueSelection;

  AnalyticsManager() = default;
  AnalyticsManager(const AnalyticsManager& other);
  ~AnalyticsManager() override;

  bool FirebaseEnabled() const { return _firebaseEnabled; }
  void SetFirebaseEnabled(bool enabled) { _firebaseEnabled = enabled; }

  void SendEventLogin(std::string_view loginType, std::string_view loginValue);
  void SendEventClassicLevelStart();
  void SendEventClassicLevelEnd(int levelScore);
  void SendEventClassicLevelEnd(int levelScore, int playTime);
  void SendEventClassicPostScore(int score);
  void SendEventDailyChallengeLevelEnd(std::string_view levelName, int levelScore, std::string_view startDate,
                                       int playTime);
  void SendEventClassicNewBest(BestRecordType bestRecordType, int bestScore);
  void SendEventClassicGameContinue(GameContinueSelection continueSelection, BestRecordType bestRecordType);
  void SendEventClassicGameContinueByAds(std::string_view bestRecordType, bool isContinue);
  void SendEventSpendGoldCoinsOnClassicGameContinue(int amount);
  void SendEventEarnGoldCoinsByClassicGameCombo(int amount);
  void SendEventRateSelection(bool rateIsSelected);
  void SendEventRewardAdLoadFailure(int errorCode, std::string_view message);
  void SendEventRewardAdShowFailure(int errorCode, std::string_view message);
  void SendEventInterstitialAdLoadFailure(int errorCode, std::string_view message);
  void SendEventInterstitialAdShowFailure(int errorCode, std::string_view message);
  void SendEventAdImpressionRevenue(std::string_view adFormat, std::string_view adSourceName, double impressionRevenue,
                                    std::string_view currencyCode, std::string_view precisionType);
  void SendEventTutorialBegin();
  void SendEventTutorialComplete(std::string_view completionStep);

  // The daily level-end score: the target progress in whole percent (floor of progress x 100,
  // kept within 0..100), and 100 when the level is complete.
  static int DailyLevelScore(float progress, bool completed);
  // "Android" on Android builds, "IOS" on every other.
  static std::string_view SourcePlatform();
  // The file events go to: the data folder (SaveFile's base folder) and the configured file name.
  static std::filesystem::path DefaultEventFile();

  // Replaces the sink (tests, or another folder); by default it is made on first use from
  // DefaultEventFile() and ServiceSettings::Current().
  void SetSinkOptions(AnalyticsSinkOptions options);
  AnalyticsEventSink& Sink();

  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters);

  bool _firebaseEnabled = false;
  std::unique_ptr<AnalyticsEventSink> _sink;
};
