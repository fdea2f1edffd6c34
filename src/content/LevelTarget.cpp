#include "content/LevelTarget.h"

#include "content/JsonField.h"

nlohmann::json LevelTarget::ToJson() const {
  return nlohmann::json{{"Type", static_cast<int>(Type)},
                        {"CollectBlockId", CollectBlockId},
                        {"CollectEventType", static_cast<int>(CollectEventType)},
                        {"AmountRequire", AmountRequire}};
}

std::string LevelTarget::FromJson(const nlohmann::json& json, LevelTarget& out) {
  if (!json.is_object()) return "expected an object";
  if (auto error = JsonField::CheckKnownKeys(json, {"Type", "CollectBlockId", "CollectEventType", "AmountRequire"});
      !error.empty()) {
    return error;
  }
  LevelTarget target;
  int type = 0;
  int eventType = 0;
  if (auto error = JsonField::ReadInt(json, "Type", type); !error.empty()) return error;
  if (type < 0 || type > 2) return "Type: unknown target type " + std::to_string(type);
  if (auto error = JsonField::ReadString(json, "CollectBlockId", target.CollectBlockId); !error.empty()) return error;
  if (auto error = JsonField::ReadInt(json, "CollectEventType", eventType); !error.empty()) return error;
  if (eventType < 0 || eventType > 2) return "CollectEventType: unknown event type " + std::to_string(eventType);
  if (auto error = JsonField::ReadInt(json, "AmountRequire", target.AmountRequire); !error.empty()) return error;
  target.Type = static_cast<LevelTargetType>(type);
  target.CollectEventType = static_cast<LevelEventType>(eventType);
  out = std::move(target);
  return "";
}
