/*
 * Reads a month of levels in two stages and writes it back. Parse first checks the text and the
 * group's own keys, where a fault ends the read, then hands each raw level to Level::FromJson,
 * where a fault costs only that level. The result is built in a local group and moved to the
 * caller at the end.
 */
#include "content/DailyLevelGroup.h"

#include "common/DateUtil.h"
#include "runtime/JsonRecord.h"

#include <fmt/format.h>

namespace {

// The group's own keys; each level stays raw JSON so it can fail on its own.
struct DailyLevelGroupText {
  std::string Month;
  std::vector<nlohmann::json> Levels;
};
JSON_RECORD(DailyLevelGroupText, Month, Levels)

// Group texts are small (a month of boards is well under a megabyte).
constexpr size_t MaxGroupTextBytes = 4u * 1024u * 1024u;

}  // namespace

const Level* DailyLevelGroup::FindLevel(std::string_view day) const {
  // Compares names, not positions, because Parse closes the gap a skipped level leaves: without
  // day 5, day 6 sits at index 4.
  for (const Level& level : Levels) {
    if (level.Name == day) return &level;
  }
  return nullptr;
}

DailyLevelGroup::ParseResult DailyLevelGroup::Parse(std::string_view text, DailyLevelGroup& out) {
  ParseResult result;
  JsonReadOptions options;
  options.RejectUnknownKeys = true;
  options.MaxTextBytes = MaxGroupTextBytes;
  JsonResult<nlohmann::json> parsed = JsonText::Parse(text, options);
  if (!parsed.IsOk()) {
    result.Errors.push_back("level group: " + parsed.Error.Message);
    return result;
  }
  // Gives an absent key its own message, apart from a badly formed month. A value that is not an
  // object goes on to the record reader.
  if (parsed.Value.is_object() && !parsed.Value.contains("Month")) {
    result.Errors.push_back("level group: Month: missing");
    return result;
  }
  JsonResult<DailyLevelGroupText> shell = FromJsonValue<DailyLevelGroupText>(parsed.Value, options);
  if (!shell.IsOk()) {
    result.Errors.push_back("level group: " + shell.Error.Message);
    return result;
  }
  if (!DateUtil::IsMonthPattern(shell.Value.Month)) {
    result.Errors.push_back(fmt::format("level group: Month: \"{}\" is not a month (yyyy-MM)", shell.Value.Month));
    return result;
  }
  DailyLevelGroup group;
  group.Month = shell.Value.Month;
  for (size_t i = 0; i < shell.Value.Levels.size(); ++i) {
    const nlohmann::json& entry = shell.Value.Levels[i];
    // Name the day by its place, and by the level's own name when it has one.
    std::string where = fmt::format("{} day {}", group.Month, i + 1);
    if (entry.is_object()) {
      auto name = entry.find("Name");
      if (name != entry.end() && name->is_string()) where += " (" + name->get<std::string>() + ")";
    }
    // FindLevel can reach a level only by its Name, so one without the key is reported here.
    if (entry.is_object() && !entry.contains("Name")) {
      result.Errors.push_back(where + ": Name: missing");
      continue;
    }
    Level level;
    if (std::string error = Level::FromJson(entry, level); !error.empty()) {
      result.Errors.push_back(where + ": " + error);
      continue;
    }
    group.Levels.push_back(std::move(level));
  }
  // Set even when every level was skipped; callers that need playable days must look at Levels
  // too. Earlier returns leave `out` untouched.
  result.Usable = true;
  out = std::move(group);
  return result;
}

nlohmann::json DailyLevelGroup::ToJson() const {
  nlohmann::json levels = nlohmann::json::array();
  for (const Level& level : Levels) levels.push_back(level.ToJson());
  return nlohmann::json{{"Month", Month}, {"Levels", levels}};
}
