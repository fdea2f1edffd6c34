// GameInstanceData: the record of one game in progress — board strings, the three panel pieces,
// the stack piece, score and counters, daily targets, special blocks, the authored piece sequence,
// revive chances, start time and version. The mode owns it and shares it with the play engine;
// both change it. Stored whole (ToJson/FromJson) under the field names below, empty slots as
// null. FromJson refuses malformed records with a message naming the field and leaves the target
// untouched; nothing throws. IsDeadGame asks PlacementAnalysis whether any offered piece fits.
#pragma once

#include "content/Level.h"
#include "content/LevelBlockInfo.h"
#include "content/PieceInfo.h"
#include "engine/LevelTargetInfo.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

class PieceInstance;
namespace JsonRecordDetail {
struct JsonTextWriter;
}

class GameInstanceData {
 public:
  static constexpr int PanelSize = 3;

  std::string StartTime;
  std::string StartApplicationVersion;
  std::vector<std::string> BlocksOnBoard = std::vector<std::string>(100);
  std::optional<std::string> PieceShapeProbabilityPresetName;
  std::vector<LevelBlockInfo> PossibleSpecialBlocks;
  std::vector<LevelTargetInfo> TargetInfo;
  std::vector<PieceInfo> PieceSequence;
  std::vector<std::optional<PieceInfo>> PiecesOnPanel = std::vector<std::optional<PieceInfo>>(PanelSize);
  std::optional<PieceInfo> PieceInStack;
  int Score = 0;
  int ReviveChances = -1;
  int LineClearCount = 0;
  int PiecePlaceCount = 0;
  int ComboCount = 0;
  int PlayDuration = 0;

  GameInstanceData() = default;
  // A day's game from its level: board, preset, deep-copied special blocks, targets with no
  // progress, the piece sequence; empty panel and stack.
  explicit GameInstanceData(const Level& level);

  // The CollectBlockId of every Block target, in target order.
  std::vector<std::string> TargetBlockIdList() const;

  // Engine updates.
  void UpdateBlocksOnBoard(const std::vector<std::string>& blockIds);
  void UpdatePiecesOnPanel(const std::vector<PieceInstance*>& piecesInGame);
  void UpdatePieceInStack(const PieceInstance* piece);

  // Mode updates.
  void AddScore(int score);
  void AddCollectedBlock(const std::string& blockId);
  void ClearBlockProbabilityInPieceGeneration(const std::string& blockId);

  // Queries.
  bool IsCompleted() const;
  float GetTargetProgress() const;
  int GetTargetScore() const;
  bool IsScoreTarget() const { return GetTargetScore() > 0; }
  bool IsBlockCollectTarget() const { return GetTargetScore() <= 0; }
  bool IsBlockCollectionCompleted(const std::string& blockId) const;
  // Whether the stored position is already lost: no panel piece fits and the stack piece does not
  // fit either, or (empty stack) at least two panel pieces and none fits.
  bool IsDeadGame() const;

  bool operator==(const GameInstanceData&) const = default;
  nlohmann::json ToJson() const;
  // "" on success, else what is wrong; `out` changes only on success.
  static std::string FromJson(const nlohmann::json& json, GameInstanceData& out);

 private:
  static void FillSlot(std::optional<PieceInfo>& slot, const PieceInstance& piece);
};

// The record as the save-file library writes it (SaveFile::Save): the same object as ToJson(),
// written straight to text without a JSON tree, since the game saves it after every placement.
void JsonWriteRecordText(JsonRecordDetail::JsonTextWriter& writer, const GameInstanceData& game);
void JsonWriteRecord(nlohmann::json& json, const GameInstanceData& game);
