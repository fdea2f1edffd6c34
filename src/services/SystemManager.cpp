/*
 * Holds one record in memory and mirrors it to the preference store as JSON text. Awake fills it,
 * SetRated changes it and writes it back, and the rate-prompt checks read it without changing it.
 * The prompt decision runs from the debug flag through the remote setting to the stored answer,
 * and reaches the day count only when a "later" answer is on record.
 */
#include "services/SystemManager.h"

#include "common/DateUtil.h"
#include "runtime/Check.h"
#include "runtime/Log.h"
#include "runtime/PreferenceStore.h"
#include "services/RemoteConfigManager.h"
#include "services/RemoteConfigParam.h"
#include "services/ServiceSettings.h"

SystemManager::SystemManager() : _debugRate(ServiceSettings::Current().DebugRatePrompt) {}

void SystemManager::Awake() {
  SingletonComponent<SystemManager>::Awake();
  // An instance that is not the registered one skips the load, so it neither reads the stored
  // record nor writes defaults.
  if (IsRegisteredInstance()) LoadSystemData();
}

void SystemManager::LoadSystemData() {
  std::string text = PreferenceStore::GetString(PreferenceKey, "");
  if (text.empty()) {
    _systemData = SystemData{};
    Log::Info("Default System Data: ");
    SaveSystemData();
  } else {
    JsonResult<SystemData> read = FromJsonText<SystemData>(text);
    if (read.IsOk()) {
      _systemData = std::move(read.Value);
      Log::Info("Loaded System Data: ");
    } else {
      // Kept as stored so nothing is lost; the next answer writes a sound record.
      _systemData = SystemData{};
      Log::Error("System Data could not be read ({}); using the defaults", read.Error.Message);
    }
  }
  Log::Info("{}", ToJsonText(_systemData));
}

void SystemManager::SaveSystemData() {
  StorageResult result = PreferenceStore::SetString(PreferenceKey, ToJsonText(_systemData));
  LogStorageError(result);
}

void SystemManager::SetRated(bool selectRate) {
  _systemData.HasRated = selectRate;
  _systemData.LastRatedSelection = DateUtil::NowString(DateUtil::TimePattern);
  SaveSystemData();
}

// The order matters: the debug flag wins over everything, and HasRated is tested before the time
// because a "rate" answer also sets LastRatedSelection and would otherwise fall due again after
// the cycle.
bool SystemManager::RatePromptConditionCheck() {
  if (_debugRate) return true;
  const RemoteConfigManager* config = RemoteConfigManager::Instance();
  bool highlyActive = config ? config->IsHighlyActiveUser() : RemoteConfigParam::Defaults::IsHighlyActiveUser;
  Log::Info("RemoteConfig Data[IsHighlyActiveUser]: {}", highlyActive ? "True" : "False");
  if (!highlyActive) return false;
  if (_systemData.HasRated) return false;
  if (_systemData.LastRatedSelection.empty()) return true;
  return IsRatePromptCycleOver();
}

bool SystemManager::IsRatePromptCycleOver() {
  std::optional<DateTime> answered = DateUtil::Parse(_systemData.LastRatedSelection, DateUtil::TimePattern);
  CHECK_WARN_OR_RETURN(answered, true,
                       "System Data: last rate answer time \"{}\" cannot be read; the rate prompt counts as due",
                       _systemData.LastRatedSelection);
  double days = DateUtil::DiffDays(*answered, DateUtil::Now());
  Log::Info("Diff from last rate: {}", days);
  const RemoteConfigManager* config = RemoteConfigManager::Instance();
  int cycle = config ? config->RatePromptCycleInDays() : RemoteConfigParam::Defaults::RatePromptCycleInDays;
  // Equality is not enough: with a cycle of 3, a difference of 3.0 days gives false and 3.5 gives
  // true.
  return days > static_cast<double>(cycle);
}
