#include "content/Level.h"

#include "content/JsonField.h"

Level::Level(std::string name) : Name(std::move(name)) {
  LevelTarget score;
  score.Type = LevelTargetType::Score;
  score.AmountRequire = 100;
  TargetsToCollect.push_back(score);
}

int Level::GetTargetScore() const {
  for (const auto& target : TargetsToCollect) {
    if (target.Type == LevelTargetType::Score && target.AmountRequire > 0) return target.AmountRequire;
  }
  return 0;
}

LevelTargetType Level::GetTargetType() const {
  for (const auto& target : TargetsToCollect) {
    if (target.AmountRequire >= 1) return target.Type;
  }
  return LevelTargetType::Score;
}

Level Level::Clone(const std::string& name) const {
  Level copy = *this;
  copy.Name = name;
  return copy;
}

void Level::ClearData() {
  Difficulty = 1;
  BlocksOnBoard.assign(BoardTileCount, "");
  PieceSequence.clear();
  TargetsToCollect.clear();
  PossibleSpecialBlocks.clear();
}

nlohmann::json Level::ToJson() const {
  nlohmann::json specials = nlohmann::json::array();
  for (const auto& block : PossibleSpecialBlocks) specials.push_back(block.ToJson());
  nlohmann::json targets = nlohmann::json::array();
  for (const auto& target : TargetsToCollect) targets.push_back(target.ToJson());
  nlohmann::json pieces = nlohmann::json::array();
  for (const auto& piece : PieceSequence) pieces.push_back(piece.ToJson());
  return nlohmann::json{{"Name", Name},
                        {"BlocksOnBoard", BlocksOnBoard},
                        {"PieceShapeProbabilityPresetName", PieceShapeProbabilityPresetName},
                        {"Difficulty", Difficulty},
                        {"PossibleSpecialBlocks", specials},
                        {"TargetsToCollect", targets},
                        {"PieceSequence", pieces}};
}

std::string Level::FromJson(const nlohmann::json& json, Level& out) {
  if (!json.is_object()) return "a level must be a JSON object";
  if (auto error = JsonField::CheckKnownKeys(json, {"Name", "BlocksOnBoard", "PieceShapeProbabilityPresetName",
                                                    "Difficulty", "PossibleSpecialBlocks", "TargetsToCollect",
                                                    "PieceSequence"});
      !error.empty()) {
    return error;
  }
  Level level;
  level.TargetsToCollect.clear();
  if (auto error = JsonField::ReadString(json, "Name", level.Name); !error.empty()) return error;
  if (auto error = JsonField::ReadStringList(json, "BlocksOnBoard", level.BlocksOnBoard); !error.empty()) return error;
  if (level.BlocksOnBoard.size() != static_cast<size_t>(BoardTileCount)) {
    return "BlocksOnBoard: expected 100 tiles, found " + std::to_string(level.BlocksOnBoard.size());
  }
  if (auto error = JsonField::ReadString(json, "PieceShapeProbabilityPresetName", level.PieceShapeProbabilityPresetName);
      !error.empty()) {
    return error;
  }
  if (auto error = JsonField::ReadInt(json, "Difficulty", level.Difficulty); !error.empty()) return error;
  if (auto error = JsonField::ReadRecordList(json, "PossibleSpecialBlocks", level.PossibleSpecialBlocks); !error.empty()) {
    return error;
  }
  if (auto error = JsonField::ReadRecordList(json, "TargetsToCollect", level.TargetsToCollect); !error.empty()) return error;
  if (auto error = JsonField::ReadRecordList(json, "PieceSequence", level.PieceSequence); !error.empty()) return error;
  out = std::move(level);
  return "";
}

std::string Level::Parse(const std::string& text, Level& out) {
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) return "not valid JSON";
  return FromJson(json, out);
}
