// DailyLevelGroup: one month of daily levels ("yyyy-MM" and one Level per day, day 1 first), the
// form of each "LevelGroup-Daily" asset. Parse never throws; it names what is wrong
// ("Levels[3]: BlocksOnBoard: expected 100 tiles, found 99").
#pragma once

#include "content/Level.h"

#include <string>
#include <string_view>
#include <vector>

struct DailyLevelGroup {
  std::string Month;
  std::vector<Level> Levels;

  // "" on success, else what is wrong. Only the keys Month and Levels are accepted.
  static std::string Parse(std::string_view text, DailyLevelGroup& out);
  nlohmann::json ToJson() const;
};
