// ClassicPeroidRecord: the best classic score of one period, when it was last improved
// ("yyyy-MM-dd HH:mm:ss", local time; absent when there is none) and whether it was beaten or
// first set during the current game. Plain record, stored field by field through JsonRecord.
#pragma once

#include "runtime/JsonRecord.h"

#include <optional>
#include <string>

struct ClassicPeroidRecord {
  int RecordValue = 0;
  std::optional<std::string> RecordTime;
  bool HasBreakedInThisGame = false;

  bool operator==(const ClassicPeroidRecord&) const = default;
};
JSON_RECORD(ClassicPeroidRecord, RecordValue, RecordTime, HasBreakedInThisGame)
