#include "content/DailyLevelGroup.h"

#include "runtime/JsonText.h"

std::string DailyLevelGroup::Parse(std::string_view text, DailyLevelGroup& out) {
  JsonResult<nlohmann::json> parsed = JsonText::Parse(text);
  if (!parsed.IsOk()) return parsed.Error.Message;
  const nlohmann::json& json = parsed.Value;
  if (!json.is_object()) return "a level group must be a JSON object";
  for (const auto& [key, value] : json.items()) {
    if (key != "Month" && key != "Levels") return "unknown key " + key;
  }
  DailyLevelGroup group;
  auto month = json.find("Month");
  if (month == json.end() || !month->is_string()) return "Month: expected a text";
  group.Month = month->get<std::string>();
  auto levels = json.find("Levels");
  if (levels != json.end()) {
    if (!levels->is_array()) return "Levels: expected a list";
    for (size_t i = 0; i < levels->size(); ++i) {
      Level level;
      if (std::string error = Level::FromJson((*levels)[i], level); !error.empty()) {
        return "Levels[" + std::to_string(i) + "]: " + error;
      }
      group.Levels.push_back(std::move(level));
    }
  }
  out = std::move(group);
  return "";
}

nlohmann::json DailyLevelGroup::ToJson() const {
  nlohmann::json levels = nlohmann::json::array();
  for (const Level& level : Levels) levels.push_back(level.ToJson());
  return nlohmann::json{{"Month", Month}, {"Levels", levels}};
}
