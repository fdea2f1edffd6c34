/*
 * Gives the game typed getters over remote configuration, backed by built-in defaults. Initialize
 * creates the RemoteConfig, hands it the defaults and starts a fetch; FetchComplete activates a
 * successful result at once. The getters go through GetValue, which asks the RemoteConfig when
 * there is one and the manager's own defaults otherwise, so they can be called before Initialize.
 * Because activation happens between frames of play, a getter's answer can change from one call to
 * the next.
 */
#include "services/RemoteConfigManager.h"

#include "runtime/Check.h"
#include "runtime/Log.h"
#include "services/RemoteConfigParam.h"
#include "services/ServiceSettings.h"

namespace {
using P = RemoteConfigParam;
using D = RemoteConfigParam::Defaults;

// Each entry fixes both the fallback value and the type a fetched value must fit, so changing a
// From... call here also changes which remote values are accepted. A key left out would be read as
// a string when fetched and as an empty value when not.
std::map<std::string, RemoteConfigValue> BuildDefaults() {
  const ServiceSettings& settings = ServiceSettings::Current();
  std::map<std::string, RemoteConfigValue> defaults;
  // Assignment through operator[] means a key put twice keeps the later value without any warning.
  auto put = [&](std::string_view key, RemoteConfigValue value) { defaults[std::string(key)] = std::move(value); };
  put(P::ShowBannerDuringTutorial, RemoteConfigValue::FromBool(D::ShowBannerDuringTutorial));
  // Boxed as a 32-bit integer like the other int defaults; read back as 64 bits.
  put(P::ClassicContinueThreshhold, RemoteConfigValue::FromInt(static_cast<int32_t>(D::ClassicContinueThreshhold)));
  put(P::AdsLoadRetryEnable, RemoteConfigValue::FromBool(D::AdsLoadRetryEnable));
  put(P::AdsLoadRetryCount, RemoteConfigValue::FromInt(D::AdsLoadRetryCount));
  put(P::AdsLoadRetryDelay, RemoteConfigValue::FromInt(D::AdsLoadRetryDelay));
  put(P::IsHighlyActiveUser, RemoteConfigValue::FromBool(D::IsHighlyActiveUser));
  put(P::RatePromptCycleInDays, RemoteConfigValue::FromInt(D::RatePromptCycleInDays));
  put(P::ClassicContinueChances, RemoteConfigValue::FromInt(D::ClassicContinueChances));
  put(P::ClassicAccumaltiveAwardTargetScore, RemoteConfigValue::FromInt(D::ClassicAccumaltiveAwardTargetScore));
  put(P::AdsUsingAdaptiveBanner, RemoteConfigValue::FromBool(D::AdsUsingAdaptiveBanner));
  put(P::AdsInterstitialLoadOnNeed, RemoteConfigValue::FromBool(D::AdsInterstitialLoadOnNeed));
  put(P::ClassicFirstReviveGoldCost, RemoteConfigValue::FromInt(D::ClassicFirstReviveGoldCost));
  put(P::ClassicSecondReviveGoldCost, RemoteConfigValue::FromInt(D::ClassicSecondReviveGoldCost));
  put(P::ClassicReviveHideInvalidGoldOption, RemoteConfigValue::FromBool(D::ClassicReviveHideInvalidGoldOption));
  put(P::ClassicReviveHideInvalidAdsOption, RemoteConfigValue::FromBool(D::ClassicReviveHideInvalidAdsOption));
  put(P::ClassicReviveShowCountdown, RemoteConfigValue::FromBool(D::ClassicReviveShowCountdown));
  put(P::ClassicReviveCountdownTicks, RemoteConfigValue::FromInt(D::ClassicReviveCountdownTicks));
  put(P::DailyReviveProgressThreshold, RemoteConfigValue::FromDouble(D::DailyReviveProgressThreshold));
  put(P::DailyReviveMaxCount, RemoteConfigValue::FromInt(D::DailyReviveMaxCount));
  put(P::DailyBronzeTrophyRequiredCompletedCount, RemoteConfigValue::FromInt(D::DailyBronzeTrophyRequiredCompletedCount));
  put(P::DailySilverTrophyRequiredCompletedCount, RemoteConfigValue::FromInt(D::DailySilverTrophyRequiredCompletedCount));
  put(P::DailyGoldTrophyRequiredCompletedCount, RemoteConfigValue::FromInt(D::DailyGoldTrophyRequiredCompletedCount));
  // The two interstitial ids come from the deployment settings, not from constants, so the
  // settings must be loaded before a manager is constructed.
  put(P::AdsInterstitialId, RemoteConfigValue::FromString(settings.AdsAndroidInterstitialId));
  put(P::AdsIosInterstitialId, RemoteConfigValue::FromString(settings.AdsIosInterstitialId));
  put(P::ClassicPieceStrategy, RemoteConfigValue::FromString(std::string(D::ClassicPieceStrategy)));
  return defaults;
}
}  // namespace

RemoteConfigManager::RemoteConfigManager() : _defaultValue(BuildDefaults()) {}

// A copy (Instantiate) starts with the defaults and no service of its own.
RemoteConfigManager::RemoteConfigManager(const RemoteConfigManager& other)
    : SingletonComponent<RemoteConfigManager>(other),
      showBannerDuringTutorialInEditor(other.showBannerDuringTutorialInEditor),
      _defaultValue(other._defaultValue) {}

RemoteConfigManager::~RemoteConfigManager() = default;

// Waits one frame, not for the fetch to end. Code that continues after this routine may still read
// defaults, and sees fetched values only once FetchComplete has run.
Routine RemoteConfigManager::Initialize() {
  // Replacing an existing RemoteConfig destroys it, which cancels its running fetch and discards
  // its activated values.
  _remoteConfig = std::make_unique<RemoteConfig>();
  // Must precede the fetch, since parsing takes the expected types from these defaults. The map is
  // passed as a copy, so _defaultValue stays usable for GetValue and for copies of the manager.
  _remoteConfig->SetDefaults(_defaultValue);
  Log::Info("Remote Config Mananger: Set defaults done");
  FetchDataAsync();
  co_await NextFrame();
}

void RemoteConfigManager::FetchDataAsync() {
  // Before Initialize there is nothing to fetch with, so the call does nothing.
  if (!_remoteConfig) return;
  const ServiceSettings& settings = ServiceSettings::Current();
  RemoteConfigFetchOptions options{settings.RemoteConfigUrl, settings.RemoteConfigToken,
                                   settings.RemoteConfigTimeoutSeconds};
  // Capturing this is tied to ownership: the manager holds the RemoteConfig, and a destroyed
  // RemoteConfig no longer runs its callbacks.
  _remoteConfig->Fetch(options, [this](const RemoteConfigFetchResult& result) { FetchComplete(result); });
}

void RemoteConfigManager::FetchComplete(const RemoteConfigFetchResult& result) {
  // A cancelled fetch stops here, so values activated earlier remain in use.
  CHECK_OR_RETURN_VOID(result.Completed, "Remote Config Data Retrieval hasn't finished.");
  // Tested before the status, because a missing address also arrives as Failure and would
  // otherwise be logged as an error.
  if (result.NotConfigured) {
    Log::Info("Remote Config: no configuration address is set; using the built-in defaults");
    return;
  }
  if (result.Status == LastFetchStatus::Success) {
    // Activation comes first so that the logged count belongs to the new document.
    if (_remoteConfig) _remoteConfig->Activate();
    Log::Info("Remote Config: fetched values activated ({} keys)", _remoteConfig ? _remoteConfig->ActiveCount() : 0);
    return;
  }
  // Nothing is activated on this path, so GetValue keeps giving the answers it gave before the
  // fetch.
  Log::Error("{0} was unsuccessful\n{1}: {2}", "FetchComplete", "LastFetchStatus", LastFetchStatusName(result.Status));
  if (!result.FailureReason.empty()) Log::Warning("Remote Config: {}; keeping the defaults", result.FailureReason);
}

RemoteConfigValue RemoteConfigManager::GetValue(const std::string& key) const {
  if (_remoteConfig) return _remoteConfig->GetValue(key);
  auto it = _defaultValue.find(key);
  return it == _defaultValue.end() ? RemoteConfigValue{} : it->second;
}

// Keeps the lowest 32 bits and reads them as a signed number, so large values wrap instead of
// being clamped. 4294967297 becomes 1, 3000000000 becomes -1294967296, and -1 stays -1.
int RemoteConfigManager::LowBits(int64_t value) {
  return static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value) & 0xFFFFFFFFu)));
}

// The value is read as 64 bits and then cut, so a remote number outside the int range wraps as in
// LowBits rather than falling back to the default.
int RemoteConfigManager::GetInt(std::string_view key) const { return LowBits(GetValue(std::string(key)).AsLong()); }
bool RemoteConfigManager::GetBool(std::string_view key) const { return GetValue(std::string(key)).AsBool(); }

// This getter and those below look the value up on each call. A caller that needs one steady
// value, say for a whole round, should keep its own copy.
bool RemoteConfigManager::ShowBannerDuringTutorial() const { return GetBool(P::ShowBannerDuringTutorial); }
int64_t RemoteConfigManager::ClassicContinueThreshhold() const {
  // Skips GetInt so that a remote 3000000000 comes back whole instead of wrapping to a negative
  // number.
  return GetValue(std::string(P::ClassicContinueThreshhold)).AsLong();
}
bool RemoteConfigManager::AdsLoadRetryEnable() const { return GetBool(P::AdsLoadRetryEnable); }
int RemoteConfigManager::AdsLoadRetryCount() const { return GetInt(P::AdsLoadRetryCount); }
int RemoteConfigManager::AdsLoadRetryDelay() const { return GetInt(P::AdsLoadRetryDelay); }
bool RemoteConfigManager::IsHighlyActiveUser() const { return GetBool(P::IsHighlyActiveUser); }
int RemoteConfigManager::RatePromptCycleInDays() const { return GetInt(P::RatePromptCycleInDays); }
int RemoteConfigManager::ClassicContinueChances() const { return GetInt(P::ClassicContinueChances); }
int RemoteConfigManager::ClassicAccumaltiveAwardTargetScore() const {
  return GetInt(P::ClassicAccumaltiveAwardTargetScore);
}
bool RemoteConfigManager::AdsUsingAdaptiveBanner() const { return GetBool(P::AdsUsingAdaptiveBanner); }
bool RemoteConfigManager::AdsInterstitialLoadOnNeed() const { return GetBool(P::AdsInterstitialLoadOnNeed); }
int RemoteConfigManager::ClassicFirstReviveGoldCost() const { return GetInt(P::ClassicFirstReviveGoldCost); }
int RemoteConfigManager::ClassicSecondReviveGoldCost() const { return GetInt(P::ClassicSecondReviveGoldCost); }
bool RemoteConfigManager::ClassicReviveHideInvalidGoldOption() const {
  return GetBool(P::ClassicReviveHideInvalidGoldOption);
}
bool RemoteConfigManager::ClassicReviveHideInvalidAdsOption() const {
  return GetBool(P::ClassicReviveHideInvalidAdsOption);
}
bool RemoteConfigManager::ClassicReviveShowCountdown() const { return GetBool(P::ClassicReviveShowCountdown); }
int RemoteConfigManager::ClassicReviveCountdownTicks() const { return GetInt(P::ClassicReviveCountdownTicks); }
double RemoteConfigManager::DailyReviveProgressThreshold() const {
  // Passing through float rounds the value to single precision before widening it again: 0.7 comes
  // back as about 0.69999999, so comparing it for equality with a double 0.7 fails.
  return static_cast<double>(static_cast<float>(GetValue(std::string(P::DailyReviveProgressThreshold)).AsDouble()));
}
int RemoteConfigManager::DailyReviveMaxCount() const { return GetInt(P::DailyReviveMaxCount); }
int RemoteConfigManager::DailyBronzeTrophyRequiredCompletedCount() const {
  return GetInt(P::DailyBronzeTrophyRequiredCompletedCount);
}
int RemoteConfigManager::DailySilverTrophyRequiredCompletedCount() const {
  return GetInt(P::DailySilverTrophyRequiredCompletedCount);
}
int RemoteConfigManager::DailyGoldTrophyRequiredCompletedCount() const {
  return GetInt(P::DailyGoldTrophyRequiredCompletedCount);
}
std::string RemoteConfigManager::AdsInterstitialId() const {
  // Reads the key whose default is settings.AdsAndroidInterstitialId, whatever the platform.
  return GetValue(std::string(P::AdsInterstitialId)).AsString();
}
std::string RemoteConfigManager::ClassicPieceStrategy() const {
  return GetValue(std::string(P::ClassicPieceStrategy)).AsString();
}

int RemoteConfigManager::ClassicPieceStrategyVersion() const {
  // The match is exact and case-sensitive. "v2" gives 2 and "v3" gives 3, while "V2", "v4" or an
  // empty text gives 1, so an unknown remote strategy ends up on version 1.
  std::string strategy = ClassicPieceStrategy();
  if (strategy == "v2") return 2;
  if (strategy == "v3") return 3;
  return 1;
}

// Ask again for each use instead of holding the reference: one taken before an instance exists
// points at the defaults object and does not switch to the instance later.
const RemoteConfigManager& RemoteConfigManager::CurrentOrDefaults() {
  if (RemoteConfigManager* config = Instance()) return *config;
  // Getters of a configuration that was never started answer the built-in defaults.
  static const RemoteConfigManager defaults;
  // The static is built on the first call that gets here and then reused, so its interstitial ids
  // are those the settings held at that moment.
  return defaults;
}
