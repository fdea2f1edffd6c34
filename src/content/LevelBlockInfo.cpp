/*
 * Converts a special block, with its nested derive entries, to and from JSON. FromJson fills a
 * local record and moves it into `out` at the very end, so a fault in a late list entry cannot
 * leave a half-read block behind.
 */
#include "content/LevelBlockInfo.h"

#include "content/JsonField.h"

nlohmann::json LevelBlockInfo::ToJson() const {
  nlohmann::json derive = nlohmann::json::array();
  for (const auto& entry : DeriveList) derive.push_back(entry.ToJson());
  return nlohmann::json{{"BlockId", BlockId}, {"ProbabilityInPiece", ProbabilityInPiece}, {"DeriveList", derive}};
}

std::string LevelBlockInfo::FromJson(const nlohmann::json& json, LevelBlockInfo& out) {
  if (!json.is_object()) return "expected an object";
  if (auto error = JsonField::CheckKnownKeys(json, {"BlockId", "ProbabilityInPiece", "DeriveList"}); !error.empty()) {
    return error;
  }
  LevelBlockInfo info;
  if (auto error = JsonField::ReadString(json, "BlockId", info.BlockId); !error.empty()) return error;
  if (auto error = JsonField::ReadFloat(json, "ProbabilityInPiece", info.ProbabilityInPiece); !error.empty()) {
    return error;
  }
  const nlohmann::json* derive = nullptr;
  if (auto error = JsonField::FindArray(json, "DeriveList", derive); !error.empty()) return error;
  // A pointer still null after a successful search leaves DeriveList empty.
  if (derive) {
    for (size_t i = 0; i < derive->size(); ++i) {
      LevelBlockDeriveInfo entry;
      if (auto error = LevelBlockDeriveInfo::FromJson((*derive)[i], entry); !error.empty()) {
        // The index tells which entry failed: a number in second place gives "DeriveList[1]:
        // expected an object".
        return "DeriveList[" + std::to_string(i) + "]: " + error;
      }
      info.DeriveList.push_back(std::move(entry));
    }
  }
  out = std::move(info);
  return "";
}
