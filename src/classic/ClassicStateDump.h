// ClassicStateDump: adds the state-dump sections "classic" (the stored classic statistics: period
// records by type name, accumulation, tutorial index; null when there are none), "wallet" (each
// account of the scene's CurrencyManager by currency name; null without a manager) and "locale"
// (the selected locale). Each section reads at dump time, so it is always current. Register()
// replaces any earlier registration; Unregister() removes it.
#pragma once

#include <nlohmann/json.hpp>

class ClassicStateDump {
 public:
  static void Register();
  static void Unregister();

  static nlohmann::json DescribeStatistics();
  static nlohmann::json DescribeWallet();
  static nlohmann::json DescribeLocale();
};
