#include "engine/GameInstanceData.h"

#include "content/JsonField.h"
#include "engine/PieceInstance.h"
#include "engine/PlacementAnalysis.h"
#include "runtime/JsonRecord.h"
#include "runtime/JsonText.h"

#include <algorithm>

GameInstanceData::GameInstanceData(const Level& level)
    : BlocksOnBoard(level.BlocksOnBoard),
      PieceShapeProbabilityPresetName(level.PieceShapeProbabilityPresetName),
      PossibleSpecialBlocks(level.PossibleSpecialBlocks),
      PieceSequence(level.PieceSequence) {
  for (const auto& target : level.TargetsToCollect) TargetInfo.emplace_back(target);
}

std::vector<std::string> GameInstanceData::TargetBlockIdList() const {
  std::vector<std::string> ids;
  for (const auto& target : TargetInfo) {
    if (target.Type == LevelTargetType::Block) ids.push_back(target.CollectBlockId);
  }
  return ids;
}

void GameInstanceData::UpdateBlocksOnBoard(const std::vector<std::string>& blockIds) {
  BlocksOnBoard.assign(100, "");
  std::copy_n(blockIds.begin(), std::min<size_t>(blockIds.size(), 100), BlocksOnBoard.begin());
}

void GameInstanceData::FillSlot(std::optional<PieceInfo>& slot, const PieceInstance& piece) {
  if (!slot) slot = PieceInfo();
  slot->PieceShapeId = piece.PieceID();
  slot->PieceShape = piece.PieceShape();
}

void GameInstanceData::UpdatePiecesOnPanel(const std::vector<PieceInstance*>& piecesInGame) {
  PiecesOnPanel.resize(PanelSize);
  for (int i = 0; i < PanelSize; ++i) {
    PieceInstance* piece = i < static_cast<int>(piecesInGame.size()) ? piecesInGame[i] : nullptr;
    if (!piece) {
      PiecesOnPanel[i].reset();
    } else {
      FillSlot(PiecesOnPanel[i], *piece);
    }
  }
}

void GameInstanceData::UpdatePieceInStack(const PieceInstance* piece) {
  if (!piece) {
    PieceInStack.reset();
  } else {
    FillSlot(PieceInStack, *piece);
  }
}

void GameInstanceData::AddScore(int score) {
  for (auto& target : TargetInfo) {
    if (target.Type == LevelTargetType::Score) {
      target.AmountCompleted += score;
      break;
    }
  }
  Score += score;
}

void GameInstanceData::AddCollectedBlock(const std::string& blockId) {
  for (auto& target : TargetInfo) {
    if (target.Type == LevelTargetType::Block && target.CollectBlockId == blockId) {
      target.AmountCompleted += 1;
      return;
    }
  }
}

void GameInstanceData::ClearBlockProbabilityInPieceGeneration(const std::string& blockId) {
  for (auto& special : PossibleSpecialBlocks) {
    if (special.BlockId == blockId) special.ProbabilityInPiece = 0;
  }
}

bool GameInstanceData::IsCompleted() const {
  if (TargetInfo.empty()) return false;
  return std::all_of(TargetInfo.begin(), TargetInfo.end(), [](const auto& t) { return t.TargetCompleted(); });
}

float GameInstanceData::GetTargetProgress() const {
  if (TargetInfo.empty()) return 0;
  float sum = 0;
  for (const auto& target : TargetInfo) {
    // Levels need at least 1 of everything; a 0 would divide by zero, so it counts as reached.
    float share = target.AmountRequire > 0
                      ? static_cast<float>(target.AmountCompleted) / static_cast<float>(target.AmountRequire)
                      : 1.0f;
    sum += std::min(share, 1.0f);
  }
  return sum / static_cast<float>(TargetInfo.size());
}

int GameInstanceData::GetTargetScore() const {
  for (const auto& target : TargetInfo) {
    if (target.Type == LevelTargetType::Score) return target.AmountRequire;
  }
  return 0;
}

bool GameInstanceData::IsBlockCollectionCompleted(const std::string& blockId) const {
  for (const auto& target : TargetInfo) {
    if (target.Type == LevelTargetType::Block && target.CollectBlockId == blockId) return target.TargetCompleted();
  }
  return false;
}

bool GameInstanceData::IsDeadGame() const {
  bool allPanelPiecesUnfit = true;
  int unfitCount = 0;
  for (const auto& slot : PiecesOnPanel) {
    if (!slot) continue;
    if (PlacementAnalysis::CheckPieceCanPlaceOnBoard(BlocksOnBoard, slot->PieceShape)) {
      allPanelPiecesUnfit = false;
    } else {
      ++unfitCount;
    }
  }
  if (PieceInStack) {
    return allPanelPiecesUnfit && !PlacementAnalysis::CheckPieceCanPlaceOnBoard(BlocksOnBoard, PieceInStack->PieceShape);
  }
  return allPanelPiecesUnfit && unfitCount >= 2;
}

namespace {
nlohmann::json OptionalPiece(const std::optional<PieceInfo>& piece) {
  return piece ? piece->ToJson() : nlohmann::json(nullptr);
}

std::string ReadOptionalPiece(const nlohmann::json& value, const std::string& where, std::optional<PieceInfo>& out) {
  if (value.is_null()) {
    out.reset();
    return "";
  }
  PieceInfo piece;
  if (auto error = PieceInfo::FromJson(value, piece); !error.empty()) return where + ": " + error;
  out = std::move(piece);
  return "";
}
}  // namespace

nlohmann::json GameInstanceData::ToJson() const {
  nlohmann::json specials = nlohmann::json::array();
  for (const auto& block : PossibleSpecialBlocks) specials.push_back(block.ToJson());
  nlohmann::json targets = nlohmann::json::array();
  for (const auto& target : TargetInfo) targets.push_back(target.ToJson());
  nlohmann::json sequence = nlohmann::json::array();
  for (const auto& piece : PieceSequence) sequence.push_back(piece.ToJson());
  nlohmann::json panel = nlohmann::json::array();
  for (const auto& slot : PiecesOnPanel) panel.push_back(OptionalPiece(slot));
  nlohmann::json json;
  json["StartTime"] = StartTime;
  json["StartApplicationVersion"] = StartApplicationVersion;
  json["BlocksOnBoard"] = BlocksOnBoard;
  json["PieceShapeProbabilityPresetName"] =
      PieceShapeProbabilityPresetName ? nlohmann::json(*PieceShapeProbabilityPresetName) : nlohmann::json(nullptr);
  // Moved, not copied: the game saves this record after every placement.
  json["PossibleSpecialBlocks"] = std::move(specials);
  json["TargetInfo"] = std::move(targets);
  json["PieceSequence"] = std::move(sequence);
  json["PiecesOnPanel"] = std::move(panel);
  json["PieceInStack"] = OptionalPiece(PieceInStack);
  json["Score"] = Score;
  json["ReviveChances"] = ReviveChances;
  json["LineClearCount"] = LineClearCount;
  json["PiecePlaceCount"] = PiecePlaceCount;
  json["ComboCount"] = ComboCount;
  json["PlayDuration"] = PlayDuration;
  return json;
}

std::string GameInstanceData::FromJson(const nlohmann::json& json, GameInstanceData& out) {
  if (!json.is_object()) return "a game record must be a JSON object";
  if (auto error = JsonField::CheckKnownKeys(
          json, {"StartTime", "StartApplicationVersion", "BlocksOnBoard", "PieceShapeProbabilityPresetName",
                 "PossibleSpecialBlocks", "TargetInfo", "PieceSequence", "PiecesOnPanel", "PieceInStack", "Score",
                 "ReviveChances", "LineClearCount", "PiecePlaceCount", "ComboCount", "PlayDuration"});
      !error.empty()) {
    return error;
  }
  GameInstanceData data;
  if (auto e = JsonField::ReadString(json, "StartTime", data.StartTime); !e.empty()) return e;
  if (auto e = JsonField::ReadString(json, "StartApplicationVersion", data.StartApplicationVersion); !e.empty()) return e;
  if (auto e = JsonField::ReadStringList(json, "BlocksOnBoard", data.BlocksOnBoard); !e.empty()) return e;
  if (data.BlocksOnBoard.size() != 100) {
    return "BlocksOnBoard: expected 100 tiles, found " + std::to_string(data.BlocksOnBoard.size());
  }
  if (auto it = json.find("PieceShapeProbabilityPresetName"); it != json.end() && !it->is_null()) {
    if (!it->is_string()) return "PieceShapeProbabilityPresetName: expected a text";
    data.PieceShapeProbabilityPresetName = it->get<std::string>();
  }
  if (auto e = JsonField::ReadRecordList(json, "PossibleSpecialBlocks", data.PossibleSpecialBlocks); !e.empty()) return e;
  if (auto e = JsonField::ReadRecordList(json, "TargetInfo", data.TargetInfo); !e.empty()) return e;
  if (auto e = JsonField::ReadRecordList(json, "PieceSequence", data.PieceSequence); !e.empty()) return e;
  const nlohmann::json* panel = nullptr;
  if (auto e = JsonField::FindArray(json, "PiecesOnPanel", panel); !e.empty()) return e;
  if (panel) {
    if (panel->size() != static_cast<size_t>(PanelSize)) {
      return "PiecesOnPanel: expected 3 slots, found " + std::to_string(panel->size());
    }
    for (int i = 0; i < PanelSize; ++i) {
      if (auto e = ReadOptionalPiece((*panel)[i], "PiecesOnPanel[" + std::to_string(i) + "]", data.PiecesOnPanel[i]);
          !e.empty()) {
        return e;
      }
    }
  }
  if (auto it = json.find("PieceInStack"); it != json.end()) {
    if (auto e = ReadOptionalPiece(*it, "PieceInStack", data.PieceInStack); !e.empty()) return e;
  }
  if (auto e = JsonField::ReadInt(json, "Score", data.Score); !e.empty()) return e;
  if (auto e = JsonField::ReadInt(json, "ReviveChances", data.ReviveChances); !e.empty()) return e;
  if (auto e = JsonField::ReadInt(json, "LineClearCount", data.LineClearCount); !e.empty()) return e;
  if (auto e = JsonField::ReadInt(json, "PiecePlaceCount", data.PiecePlaceCount); !e.empty()) return e;
  if (auto e = JsonField::ReadInt(json, "ComboCount", data.ComboCount); !e.empty()) return e;
  if (auto e = JsonField::ReadInt(json, "PlayDuration", data.PlayDuration); !e.empty()) return e;
  out = std::move(data);
  return "";
}

// Pieces and the level records inside the game record, for the text writer (found by
// argument-dependent lookup from JsonRecordDetail::WriteText).
static void JsonWriteRecordText(JsonRecordDetail::JsonTextWriter& writer, const PieceInfo& piece) {
  bool first = true;
  writer.Out += '{';
  JsonRecordDetail::WriteFieldText(writer, first, "\"PieceShape\":", piece.PieceShape);
  JsonRecordDetail::WriteFieldText(writer, first, "\"PieceShapeId\":", piece.PieceShapeId);
  writer.Out += '}';
}

// These keep their own tree form (they are empty in the classic game).
static void JsonWriteRecordText(JsonRecordDetail::JsonTextWriter& writer, const LevelBlockInfo& block) {
  JsonRecordDetail::WriteText(writer, block.ToJson());
}

static void JsonWriteRecordText(JsonRecordDetail::JsonTextWriter& writer, const LevelTargetInfo& target) {
  JsonRecordDetail::WriteText(writer, target.ToJson());
}

void JsonWriteRecordText(JsonRecordDetail::JsonTextWriter& writer, const GameInstanceData& game) {
  using JsonRecordDetail::WriteFieldText;
  bool first = true;
  // Keys in the order of the tree form, so both give the same text.
  writer.Out += '{';
  WriteFieldText(writer, first, "\"BlocksOnBoard\":", game.BlocksOnBoard);
  WriteFieldText(writer, first, "\"ComboCount\":", game.ComboCount);
  WriteFieldText(writer, first, "\"LineClearCount\":", game.LineClearCount);
  WriteFieldText(writer, first, "\"PieceInStack\":", game.PieceInStack);
  WriteFieldText(writer, first, "\"PiecePlaceCount\":", game.PiecePlaceCount);
  WriteFieldText(writer, first, "\"PieceSequence\":", game.PieceSequence);
  WriteFieldText(writer, first, "\"PieceShapeProbabilityPresetName\":", game.PieceShapeProbabilityPresetName);
  WriteFieldText(writer, first, "\"PiecesOnPanel\":", game.PiecesOnPanel);
  WriteFieldText(writer, first, "\"PlayDuration\":", game.PlayDuration);
  WriteFieldText(writer, first, "\"PossibleSpecialBlocks\":", game.PossibleSpecialBlocks);
  WriteFieldText(writer, first, "\"ReviveChances\":", game.ReviveChances);
  WriteFieldText(writer, first, "\"Score\":", game.Score);
  WriteFieldText(writer, first, "\"StartApplicationVersion\":", game.StartApplicationVersion);
  WriteFieldText(writer, first, "\"StartTime\":", game.StartTime);
  WriteFieldText(writer, first, "\"TargetInfo\":", game.TargetInfo);
  writer.Out += '}';
}

void JsonWriteRecord(nlohmann::json& json, const GameInstanceData& game) { json = game.ToJson(); }
