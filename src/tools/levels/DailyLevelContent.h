// DailyLevelContent: the daily level groups as files in a content folder ("LevelGroup-Daily-
// <yyyy-MM>.json"): writing one, and checking a whole folder — every group must read without a
// fault through the game's own reader, name the month its file says, hold exactly one level per
// day of the month, each named for its day, and every level must be completed by the check bot.
// Problems come back as lines naming month and day. Tool code.
#pragma once

#include "tools/levels/LevelCheckBot.h"

#include "content/DailyLevelGroup.h"

#include <filesystem>
#include <string>
#include <vector>

class DailyLevelContent {
 public:
  static constexpr std::uintmax_t MaxFileBytes = 4u * 1024u * 1024u;

  static std::string FileNameOf(const std::string& month);
  // The month after "yyyy-MM" ("2026-12" -> "2027-01").
  static std::string NextMonth(const std::string& month);
  // Number of days of a "yyyy-MM" month; 0 for a text that is not a month.
  static int DaysIn(const std::string& month);
  // The group as JSON text, one level per line.
  static std::string GroupText(const DailyLevelGroup& group);
  // Every problem of the folder's group files; empty when all is well. With a month range, a
  // month of it without a group file is a problem too (and a folder with no groups always is).
  static std::vector<std::string> CheckFolder(const std::filesystem::path& folder, const LevelCheckBot& bot,
                                              const std::string& firstMonth = "", const std::string& lastMonth = "");
};
