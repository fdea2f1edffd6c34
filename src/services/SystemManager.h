// SystemManager: keeps the system record (SystemData, preference key "SystemData") and decides
// when the rate prompt may be shown: only to players the remote configuration marks highly active,
// never again after "rate", and after "later" only when strictly more than the configured cycle
// of days has passed. The record loads when the object wakes (defaults saved at once when absent)
// and is saved on every answer. A stored record that is not valid JSON, or an answer time that
// does not parse, is logged; the record then reads as defaults (the stored text stays until the
// next answer) and an unreadable time counts as due. Storage failures are logged with their fixed
// message. Remote values come from RemoteConfigManager, or its defaults when there is none.
// Scene singleton; main thread only.
#pragma once

#include "common/SingletonComponent.h"
#include "services/SystemData.h"

#include <string_view>

class SystemManager : public SingletonComponent<SystemManager> {
 public:
  static constexpr std::string_view PreferenceKey = "SystemData";

  SystemManager();
  void Awake() override;

  // Reads the record (see above).
  void LoadSystemData();
  // Records the player's answer to the rate popup and saves the record.
  void SetRated(bool selectRate);
  // Whether the rate prompt may be shown now.
  bool RatePromptConditionCheck();
  // Whether strictly more than the cycle of days has passed since the last answer.
  bool IsRatePromptCycleOver();
  void SaveSystemData();

  const SystemData& Data() const { return _systemData; }
  // Development: makes the prompt always due.
  void SetDebugRate(bool debugRate) { _debugRate = debugRate; }

 private:
  SystemData _systemData;
  bool _debugRate = false;
};
