/*
 * Names monthly level files, turns a group into file text and checks a folder of such files.
 * CheckFolder lists the matching names, parses each file, compares its month and day names, and
 * has the bot play each level that has no format problem. It then steps through the asked range
 * with NextMonth to find gaps. Problems are gathered as text; only a folder that cannot be listed
 * or holds no group ends the check at once.
 */
#include "tools/levels/DailyLevelContent.h"

#include "tools/levels/DailyLevelGenerator.h"

#include "common/DateUtil.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace {
// FileNameOf builds names from these two parts and CheckFolder recognises files by them, so a
// change here alters both together.
constexpr std::string_view Prefix = "LevelGroup-Daily-";
constexpr std::string_view Suffix = ".json";
}  // namespace

std::string DailyLevelContent::FileNameOf(const std::string& month) {
  return std::string(Prefix) + month + std::string(Suffix);
}

// Text that is not a month gives "". December rolls over: "2026-12" counts to 13, which becomes 1
// and raises the year, giving "2027-01".
std::string DailyLevelContent::NextMonth(const std::string& month) {
  if (!DateUtil::IsMonthPattern(month)) return "";
  int year = std::stoi(month.substr(0, 4)), number = std::stoi(month.substr(5, 2));
  if (++number > 12) {
    number = 1;
    ++year;
  }
  return fmt::format("{:04d}-{:02d}", year, number);
}

int DailyLevelContent::DaysIn(const std::string& month) {
  if (!DateUtil::IsMonthPattern(month)) return 0;
  // Every month has 28 days, so only days 29 to 31 are tried: for "2026-04", 29 and 30 are
  // accepted, 31 is not, and the result is 30.
  int days = 28;
  while (days < 31 && DateUtil::IsDayPattern(fmt::format("{}-{:02d}", month, days + 1))) ++days;
  return days;
}

std::string DailyLevelContent::GroupText(const DailyLevelGroup& group) {
  // One level per line keeps a month reviewable in a diff without making the file huge.
  std::string text = "{\n \"Month\": " + nlohmann::json(group.Month).dump() + ",\n \"Levels\": [\n";
  for (size_t i = 0; i < group.Levels.size(); ++i) {
    text += "  " + group.Levels[i].ToJson().dump() + (i + 1 < group.Levels.size() ? ",\n" : "\n");
  }
  return text + " ]\n}\n";
}

std::vector<std::string> DailyLevelContent::CheckFolder(const std::filesystem::path& folder, const LevelCheckBot& bot,
                                                        const std::string& firstMonth, const std::string& lastMonth) {
  std::vector<std::string> problems;
  std::vector<std::filesystem::path> files;
  std::error_code error;
  // The error-code forms make a failure end the loop instead of throwing; the check after the loop
  // then drops the partial list.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    // The length must exceed prefix and suffix together, so the month cut out below is never
    // empty.
    if (name.rfind(Prefix, 0) == 0 && name.size() > Prefix.size() + Suffix.size() &&
        name.compare(name.size() - Suffix.size(), Suffix.size(), Suffix) == 0) {
      files.push_back(it->path());
    }
  }
  if (error) return {"cannot list " + folder.string() + ": " + error.message()};
  std::sort(files.begin(), files.end());
  if (files.empty()) return {"no level groups in " + folder.string()};
  std::set<std::string> months;
  for (const auto& file : files) {
    const std::string name = file.filename().string();
    const std::string month = name.substr(Prefix.size(), name.size() - Prefix.size() - Suffix.size());
    // symlink_status does not follow links, so a link is refused even when it points to a regular
    // file.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error))) {
      problems.push_back(name + ": not a regular file");
      continue;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > MaxFileBytes) {
      problems.push_back(fmt::format("{}: {}", name, error ? error.message() : "over 4 MiB"));
      continue;
    }
    std::ifstream stream(file, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    // A failed open shows here; an empty file does not and goes on to the parser as empty text.
    if (!stream) {
      problems.push_back(name + ": cannot be read");
      continue;
    }
    DailyLevelGroup group;
    DailyLevelGroup::ParseResult read = DailyLevelGroup::Parse(text.str(), group);
    for (const std::string& fault : read.Errors) problems.push_back(name + ": " + fault);
    if (!read.Usable) continue;
    // Recorded from the content, not the file name, and only for usable groups, so the month of an
    // unusable file can still be listed as missing below.
    months.insert(group.Month);
    if (group.Month != month) problems.push_back(fmt::format("{}: Month is {}, the file name says {}", name, group.Month, month));
    const int days = DaysIn(group.Month);
    if (static_cast<int>(group.Levels.size()) != days) {
      problems.push_back(fmt::format("{}: {} levels for {} days", group.Month, group.Levels.size(), days));
    }
    for (size_t i = 0; i < group.Levels.size(); ++i) {
      const Level& level = group.Levels[i];
      const std::string day = fmt::format("{}-{:02d}", group.Month, i + 1);
      const std::string where = fmt::format("{} day {} ({})", group.Month, i + 1, level.Name);
      if (level.Name != day) problems.push_back(where + ": named for another day, expected " + day);
      if (std::string format = bot.FormatProblem(level); !format.empty()) {
        problems.push_back(where + ": " + format);
        continue;
      }
      LevelCheckBot::Result result = bot.Check(level, DailyLevelGenerator::CheckSeed, DailyLevelGenerator::CheckRuns,
                                               DailyLevelGenerator::PlacementBudget);
      if (!result.Completed) problems.push_back(where + ": the bot cannot complete it: " + result.Reason);
    }
  }
  if (DateUtil::IsMonthPattern(firstMonth) && DateUtil::IsMonthPattern(lastMonth)) {
    // Plain text comparison works because yyyy-MM has a fixed width and sorts in calendar order; a
    // first month after the last checks nothing.
    for (std::string month = firstMonth; month <= lastMonth; month = NextMonth(month)) {
      if (months.count(month) == 0) problems.push_back(month + ": no level group");
    }
  }
  return problems;
}
