// ClassicStateDump: adds the state-dump sections "classic" (the stored classic statistics: period
// records by type name, accumulation, tutorial index; the stored game as "Game" and the running
// flow as "Flow"; null when there are no statistics), "wallet" (each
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
  // The running game's flow: running, new game, strategy (1..3), revives used, no space handled;
  // null without a ClassicGameManager.
  static nlohmann::json DescribeFlow();
  static nlohmann::json DescribeWallet();
  static nlohmann::json DescribeLocale();
};
