/*
 * Converts a derive entry to and from a JSON object. FromJson reports a fault as a non-empty
 * message and assigns `out` only once both fields have been read, so a failed read leaves the
 * caller's value as it was.
 */
#include "content/LevelBlockDeriveInfo.h"

#include "content/JsonField.h"

nlohmann::json LevelBlockDeriveInfo::ToJson() const {
  return nlohmann::json{{"BlockId", BlockId}, {"Probability", Probability}};
}

std::string LevelBlockDeriveInfo::FromJson(const nlohmann::json& json, LevelBlockDeriveInfo& out) {
  if (!json.is_object()) return "expected an object";
  if (auto error = JsonField::CheckKnownKeys(json, {"BlockId", "Probability"}); !error.empty()) return error;
  LevelBlockDeriveInfo info;
  if (auto error = JsonField::ReadString(json, "BlockId", info.BlockId); !error.empty()) return error;
  if (auto error = JsonField::ReadFloat(json, "Probability", info.Probability); !error.empty()) return error;
  out = std::move(info);
  return "";
}
