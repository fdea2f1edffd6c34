/*
 * Turns game and ad happenings into named events with typed parameters. Each SendEvent method
 * stops at once while _firebaseEnabled is false; otherwise it passes its parameters to LogEvent,
 * which logs the event, builds its JSON and records it in the sink. The sink is created on first
 * use from the service settings unless SetSinkOptions supplied one earlier. The application
 * callbacks only drive a sink that already exists.
 */
#include "services/AnalyticsManager.h"

#include "common/DateUtil.h"
#include "runtime/Log.h"
#include "runtime/SaveFile.h"
#include "runtime/Time.h"
#include "services/FirebaseAnalyticsNames.h"
#include "services/FirebaseCustomEvent.h"
#include "services/ServiceSettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {
using Names = FirebaseAnalyticsNames;
using Param = FirebaseCustomParam;

// The characters go through unsigned char because tolower is undefined for negative values.
std::string Lowercase(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return std::tolower(c); });
  return result;
}
}  // namespace

// A copy starts disabled with a sink of its own.
AnalyticsManager::AnalyticsManager(const AnalyticsManager& other) : SingletonComponent<AnalyticsManager>(other) {}

AnalyticsManager::~AnalyticsManager() = default;

std::filesystem::path AnalyticsManager::DefaultEventFile() {
  return SaveFile::BaseFolder() / ServiceSettings::Current().AnalyticsFileName;
}

// Two values only: a build for anything but Android, desktop included, reports "IOS". AdmobUtils
// compares against "Android" to allow its detailed revenue log.
std::string_view AnalyticsManager::SourcePlatform() {
#if defined(__ANDROID__)
  return "Android";
#else
  return "IOS";
#endif
}

// Gives a whole percentage from 0 to 100. Progress 0.456 becomes 45.6 and is floored to 45; 1.2 is
// clamped to 100 and -0.5 to 0.
int AnalyticsManager::DailyLevelScore(float progress, bool completed) {
  // Tested first, so a completed level scores 100 whatever its progress value, even NaN.
  if (completed) return 100;
  // NaN would pass through clamp, and converting it to int is undefined. Infinity also ends here
  // as 0.
  if (!std::isfinite(progress)) return 0;
  float percent = std::floor(progress * 100.0f);
  return static_cast<int>(std::clamp(percent, 0.0f, 100.0f));
}

void AnalyticsManager::SetSinkOptions(AnalyticsSinkOptions options) {
  // Replaces any sink in use. The old one is destroyed here, and its destructor posts a waiting
  // batch if no request is in flight. Its counters and its log-once flags go with it.
  _sink = std::make_unique<AnalyticsEventSink>(std::move(options));
}

// The settings are read once, when the first event needs a sink; later changes to them have no
// effect on a sink already made.
AnalyticsEventSink& AnalyticsManager::Sink() {
  if (!_sink) {
    const ServiceSettings& settings = ServiceSettings::Current();
    AnalyticsSinkOptions options;
    // With saving off (the data folder cannot be written, already told) events go nowhere local.
    if (SaveFile::IsSavingEnabled()) {
      // Left empty when saving is off, which makes the sink skip its file while the collector
      // still works.
      options.File = DefaultEventFile();
      std::error_code ignored;  // a folder that cannot be made shows up as a write warning
      // The sink opens the file but does not create folders, so the parent must exist before the
      // first event.
      std::filesystem::create_directories(options.File.parent_path(), ignored);
    }
    options.CollectorUrl = settings.AnalyticsCollectorUrl;
    options.CollectorToken = settings.AnalyticsCollectorToken;
    options.BatchSize = settings.AnalyticsBatchSize;
    options.FlushSeconds = settings.AnalyticsFlushSeconds;
    options.TimeoutSeconds = settings.AnalyticsTimeoutSeconds;
    _sink = std::make_unique<AnalyticsEventSink>(std::move(options));
  }
  return *_sink;
}

void AnalyticsManager::Update() {
  // Unscaled time is used because the flush interval counts real seconds. No sink is created just
  // to be updated.
  if (_sink) _sink->Update(Time::UnscaledDeltaTime());
}

void AnalyticsManager::OnApplicationPause(bool paused) {
  // Acts only on the way into the background. One flush sends at most one batch, and none if a
  // request is already in flight.
  if (paused && _sink) _sink->Flush();
}

void AnalyticsManager::OnApplicationQuit() {
  if (_sink) _sink->Flush();
}

// Does not look at _firebaseEnabled itself, so a new sending method must make that check before
// calling. Parameters keep the order in which they are given.
void AnalyticsManager::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
  // Made an array explicitly, so an event without parameters is written with [] instead of null.
  nlohmann::json params = nlohmann::json::array();
  std::string shown;
  for (const AnalyticsParameter& parameter : parameters) {
    nlohmann::json item = {{"name", parameter.Name}, {"type", parameter.TypeName()}};
    // Each alternative is stored as its own JSON type, so numbers stay numbers and are not turned
    // into text.
    std::visit([&](const auto& value) { item["value"] = value; }, parameter.Value);
    // The log shows the JSON form of the value, so text appears in quotes and numbers do not.
    shown += fmt::format(" {}={}", parameter.Name, item["value"].dump());
    params.push_back(std::move(item));
  }
  Log::Info("Analytics: {}{}", name, shown);
  // The time is taken when the event is logged, not when its batch is sent, so waiting in the
  // queue does not shift it.
  nlohmann::json event = {{"name", name}, {"params", std::move(params)}, {"time", DateUtil::NowString()}};
  Sink().Record(event);
}

void AnalyticsManager::SendEventLogin(std::string_view loginType, std::string_view loginValue) {
  if (!_firebaseEnabled) return;
  // The login type becomes the name of the parameter and the login value its content.
  LogEvent(Names::EventLogin, {{loginType, loginValue}});
}

void AnalyticsManager::SendEventClassicLevelStart() {
  if (!_firebaseEnabled) return;
  LogEvent(Names::EventLevelStart, {{Param::LEVEL_TYPE, Param::LEVEL_TYPE_CLASSIC}});
}

// For callers without a play time: the duration is still sent, as 0. The enabled check happens in
// the overload.
void AnalyticsManager::SendEventClassicLevelEnd(int levelScore) { SendEventClassicLevelEnd(levelScore, 0); }

void AnalyticsManager::SendEventClassicLevelEnd(int levelScore, int playTime) {
  if (!_firebaseEnabled) return;
  LogEvent(Names::EventLevelEnd, {{Param::LEVEL_TYPE, Param::LEVEL_TYPE_CLASSIC},
                                  {Names::ParameterScore, levelScore},
                                  {Param::PLAY_DURATION, playTime}});
}

void AnalyticsManager::SendEventClassicPostScore(int score) {
  if (!_firebaseEnabled) return;
  LogEvent(Names::EventPostScore, {{Names::ParameterScore, score}});
}

void AnalyticsManager::SendEventDailyChallengeLevelEnd(std::string_view levelName, int levelScore,
                                                       std::string_view startDate, int playTime) {
  if (!_firebaseEnabled) return;
  LogEvent(Names::EventLevelEnd, {{Param::LEVEL_TYPE, Param::LEVEL_TYPE_DAILY_CHALLENGE},
                                  {Names::ParameterScore, levelScore},
                                  {Names::ParameterLevelName, levelName},
                                  {Names::ParameterStartDate, startDate},
                                  {Names::ParameterEndDate, DateUtil::NowString(DateUtil::DayPattern)},
                                  {Param::PLAY_DURATION, playTime}});
}

void AnalyticsManager::SendEventClassicNewBest(BestRecordType bestRecordType, int bestScore) {
  if (!_firebaseEnabled) return;
  // Enum names are lowercased before sending. A change to the text that Param::Name returns would
  // therefore change the reported values too.
  LogEvent(FirebaseCustomEvent::NewBest, {{Param::LEVEL_TYPE, Lowercase(Param::Name(Param::LevelType::Classic))},
                                          {Param::BEST_RECORD_TYPE, Lowercase(Param::Name(bestRecordType))},
                                          {Names::ParameterScore, bestScore}});
}

void AnalyticsManager::SendEventClassicGameContinue(GameContinueSelection continueSelection,
                                                    BestRecordType bestRecordType) {
  if (!_firebaseEnabled) return;
  LogEvent(FirebaseCustomEvent::GameContinue,
           {{Param::LEVEL_TYPE, Lowercase(Param::Name(Param::LevelType::Classic))},
            {Param::BEST_RECORD_TYPE, Lowercase(Param::Name(bestRecordType))},
            {Param::GAME_CONTINUE_METHOD, Lowercase(Param::Name(continueSelection))}});
}

// Shares its event name with SendEventClassicGameContinue. The difference is the extra yes or no
// selection and the fixed ads method; the record type is caller text here and is not lowercased.
void AnalyticsManager::SendEventClassicGameContinueByAds(std::string_view bestRecordType, bool isContinue) {
  if (!_firebaseEnabled) return;
  LogEvent(FirebaseCustomEvent::GameContinue,
           {{Param::LEVEL_TYPE, Lowercase(Param::Name(Param::LevelType::Classic))},
            {Param::BEST_RECORD_TYPE, bestRecordType},
            {Param::GAME_CONTINUE_IS_SELECTED, isContinue ? Param::USER_SELECTION_YES : Param::USER_SELECTION_NO},
            {Param::GAME_CONTINUE_METHOD, Param::GAME_CONTINUE_METHOD_ADS}});
}

// The amount is sent with the sign it was given; the event name alone tells spending from earning.
// Origin and currency names go out exactly as Param::Name returns them, without lowercasing.
void AnalyticsManager::SendEventSpendGoldCoinsOnClassicGameContinue(int amount) {
  if (!_firebaseEnabled) return;
  LogEvent(Names::EventSpendVirtualCurrency,
           {{Names::ParameterValue, amount},
            {Names::ParameterOrigin, Param::Name(Param::EventOrigin::ClassicGameContinue)},
            {Names::ParameterVirtualCurrencyName, Param::Name(Param::VirtualCurrencyName::GoldCoins)}});
}

// Mirrors the spending event: same parameters and the same currency name, so the two can be
// compared, with the combo as origin.
void AnalyticsManager::SendEventEarnGoldCoinsByClassicGameCombo(int amount) {
  if (!_firebaseEnabled) return;
  LogEvent(Names::EventEarnVirtualCurrency,
           {{Names::ParameterValue, amount},
            {Names::ParameterOrigin, Param::Name(Param::EventOrigin::ClassicGameCombo)},
            {Names::ParameterVirtualCurrencyName, Param::Name(Param::VirtualCurrencyName::GoldCoins)}});
}

void AnalyticsManager::SendEventRateSelection(bool rateIsSelected) {
  if (!_firebaseEnabled) return;
  LogEvent(FirebaseCustomEvent::RateSelection,
           {{Param::RATE_IS_SELECTED, rateIsSelected ? Param::USER_SELECTION_YES : Param::USER_SELECTION_NO}});
}

// The four ad failure events differ in name but carry the same two parameters, with the code and
// message passed on unchanged.
void AnalyticsManager::SendEventRewardAdLoadFailure(int errorCode, std::string_view message) {
  if (!_firebaseEnabled) return;
  LogEvent(FirebaseCustomEvent::RewardAdLoadFailed, {{Param::AD_ERROR_CODE, errorCode}, {Param::AD_ERROR_MSG, message}});
}

void AnalyticsManager::SendEventRewardAdShowFailure(int errorCode, std::string_view message) {
  if (!_firebaseEnabled) return;
  LogEvent(FirebaseCustomEvent::RewardAdShowFailed, {{Param::AD_ERROR_CODE, errorCode}, {Param::AD_ERROR_MSG, message}});
}

void AnalyticsManager::SendEventInterstitialAdLoadFailure(int errorCode, std::string_view message) {
  if (!_firebaseEnabled) return;
  LogEvent(FirebaseCustomEvent::InterstitialAdLoadFailed,
           {{Param::AD_ERROR_CODE, errorCode}, {Param::AD_ERROR_MSG, message}});
}

void AnalyticsManager::SendEventInterstitialAdShowFailure(int errorCode, std::string_view message) {
  if (!_firebaseEnabled) return;
  LogEvent(FirebaseCustomEvent::InterstitialAdShowFailed,
           {{Param::AD_ERROR_CODE, errorCode}, {Param::AD_ERROR_MSG, message}});
}

// Expects the revenue in whole currency units; AdmobUtils::HandlePaidEvent has already divided the
// micros by a million. No conversion between currencies takes place, so the value means something
// only together with its currency code.
void AnalyticsManager::SendEventAdImpressionRevenue(std::string_view adFormat, std::string_view adSourceName,
                                                    double impressionRevenue, std::string_view currencyCode,
                                                    std::string_view precisionType) {
  if (!_firebaseEnabled) return;
  LogEvent(FirebaseCustomEvent::AdImpressionLevelRevenue, {{Names::ParameterAdFormat, adFormat},
                                                           {Names::ParameterAdSource, adSourceName},
                                                           {Names::ParameterValue, impressionRevenue},
                                                           {Names::ParameterSourcePlatform, SourcePlatform()},
                                                           {Names::ParameterCurrency, currencyCode},
                                                           {"precisionType", precisionType}});
}

void AnalyticsManager::SendEventTutorialBegin() {
  if (!_firebaseEnabled) return;
  LogEvent(Names::EventTutorialBegin, {});
}

// The step tells where the tutorial ended; the matching begin event carries no parameters.
void AnalyticsManager::SendEventTutorialComplete(std::string_view completionStep) {
  if (!_firebaseEnabled) return;
  LogEvent(Names::EventTutorialComplete, {{Param::TUTORIAL_COMPLETION_STEP, completionStep}});
}
