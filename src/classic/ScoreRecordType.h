// ScoreRecordType: the classic record periods, shortest first. A larger value is a longer period;
// NONE (100) means "no record". Stored as its integer. Header only, no dependencies.
#pragma once

#include <cstdint>
#include <string_view>

enum class ScoreRecordType : int32_t {
  BEST_TODAY = 0,
  BEST_WEEK = 1,
  BEST_MONTH = 2,
  BEST_YEAR = 3,
  BEST_EVER = 4,
  NONE = 100,
};

// "BEST_TODAY" ... "NONE"; "" for a value outside the enumeration.
inline std::string_view ScoreRecordTypeName(ScoreRecordType type) {
  switch (type) {
    case ScoreRecordType::BEST_TODAY: return "BEST_TODAY";
    case ScoreRecordType::BEST_WEEK: return "BEST_WEEK";
    case ScoreRecordType::BEST_MONTH: return "BEST_MONTH";
    case ScoreRecordType::BEST_YEAR: return "BEST_YEAR";
    case ScoreRecordType::BEST_EVER: return "BEST_EVER";
    case ScoreRecordType::NONE: return "NONE";
  }
  return "";
}
