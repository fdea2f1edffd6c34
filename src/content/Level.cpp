/*
 * Builds, queries and resets a level, and passes its JSON reading and writing to the record
 * functions. Both read paths use the same strict options, so a level nested in a group and a level
 * text follow the same rules.
 */
#include "content/Level.h"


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
    // Takes any type in list order, so a first target with amount 0 is passed over for the next
    // one.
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
  // Refills to 100 empty tiles instead of clearing, since OnJsonRead refuses any other count.
  BlocksOnBoard.assign(BoardTileCount, "");
  PieceSequence.clear();
  TargetsToCollect.clear();
  PossibleSpecialBlocks.clear();
}

nlohmann::json Level::ToJson() const { return ToJsonValue(*this); }

bool Level::OnJsonRead(JsonReadContext& context) const {
  if (BlocksOnBoard.size() == static_cast<size_t>(BoardTileCount)) return true;
  return context.FailAt("BlocksOnBoard", "expected 100 tiles, found " + std::to_string(BlocksOnBoard.size()));
}

std::string Level::FromJson(const nlohmann::json& json, Level& out) {
  return ReadJsonInto(json, out, JsonReadOptions::StrictRecords());
}

std::string Level::Parse(const std::string& text, Level& out) {
  return ReadJsonTextInto(text, out, JsonReadOptions::StrictRecords());
}
