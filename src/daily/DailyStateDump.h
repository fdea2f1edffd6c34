// DailyStateDump: the "daily" section of the headless state dump — the day being played and its
// record, the flow's state (running, waiting for completion, reward refills left, tracked block
// animations), the calendar's shown month and selected day, and the shown month's counters and
// trophy, and how many finished games are kept for replays ("FinishedGames"). Read-only over the daily manager, the calendar and daily storage. Main thread.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

class DailyStateDump {
 public:
  // Adds the section; answers its id for StateDump::RemoveSection.
  static uint64_t Register();
  static nlohmann::json Describe();
};
