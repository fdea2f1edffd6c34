/*
 * Converts a target with its progress by leaving the four target fields to LevelTarget and
 * handling AmountCompleted here.
 */
#include "engine/LevelTargetInfo.h"

#include "content/JsonField.h"

nlohmann::json LevelTargetInfo::ToJson() const {
  nlohmann::json json = LevelTarget{Type, CollectBlockId, CollectEventType, AmountRequire}.ToJson();
  json["AmountCompleted"] = AmountCompleted;
  return json;
}

std::string LevelTargetInfo::FromJson(const nlohmann::json& json, LevelTargetInfo& out) {
  if (!json.is_object()) return "expected an object";
  // Works on a copy, because the progress is still read from the whole object below.
  nlohmann::json targetPart = json;
  targetPart.erase("AmountCompleted");
  LevelTarget target;
  if (auto error = LevelTarget::FromJson(targetPart, target); !error.empty()) return error;
  LevelTargetInfo info(target);
  if (auto error = JsonField::ReadInt(json, "AmountCompleted", info.AmountCompleted); !error.empty()) return error;
  // Assigned last, so a failed read leaves the caller's value as it was.
  out = std::move(info);
  return "";
}
