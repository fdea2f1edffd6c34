// DailyLevelGroup: one month of daily levels — the month key "yyyy-MM" and one Level per day, day 1
// first — read from its JSON text. One bad level does not lose the month: Parse keeps every level
// that reads and reports each one that does not with its month and day ("2026-10 day 5
// (2026-10-05): TargetsToCollect[0].Type: expected an integer"), so the rest still plays.
#pragma once

#include "content/Level.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

struct DailyLevelGroup {
  std::string Month;
  std::vector<Level> Levels;

  // The first level whose Name is exactly `day`, nullptr when none (position does not matter).
  const Level* FindLevel(std::string_view day) const;

  struct ParseResult {
    // Empty when the group as a whole is unusable (not JSON, no valid Month, Levels not a list).
    bool Usable = false;
    // One line per fault: the group's own, or one per level that was skipped.
    std::vector<std::string> Errors;
  };
  // Reads one group text (bounded in size and depth). Month must be a month key and each level
  // needs a Name; wrong types and unknown keys are faults of the level that holds them.
  static ParseResult Parse(std::string_view text, DailyLevelGroup& out);
  // The stored form Parse reads (what the content tool writes into a pack).
  nlohmann::json ToJson() const;
};
