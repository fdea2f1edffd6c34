// ClassicPeriodTotal: the classic games finished in one period (today, week, month, year, ever):
// how many, the sum of their scores (for the average) and when the last one ended
// ("yyyy-MM-dd HH:mm:ss", local time; absent when none). Plain record, stored through JsonRecord.
#pragma once

#include "runtime/JsonRecord.h"

#include <cstdint>
#include <optional>
#include <string>

struct ClassicPeriodTotal {
  int64_t ScoreSum = 0;
  int32_t GameCount = 0;
  std::optional<std::string> LastGameTime;

  bool operator==(const ClassicPeriodTotal&) const = default;
};
JSON_RECORD(ClassicPeriodTotal, ScoreSum, GameCount, LastGameTime)
