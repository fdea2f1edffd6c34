// GameInstanceData: the record of one game in progress — board strings, the three panel pieces,
// the stack piece, score and counters, daily targets, special blocks, the authored piece sequence,
// revive chances, start time and version. The mode owns it and shares it with the play engine;
// both change it. Stored whole as a JsonRecord (SaveFile::Save, ToJson/FromJson) under the field
// names below, empty slots as null. FromJson refuses malformed records with a message naming the field and leaves the target
// untouched; nothing throws. IsDeadGame asks PlacementAnalysis whether any offered piece fits.
#pragma once

#include "content/Level.h"
#include "content/LevelBlockInfo.h"
#include "content/PieceInfo.h"
#include "engine/LevelTargetInfo.h"
#include "runtime/JsonRecord.h"
#include "runtime/JsonTextList.h"

#include <optional>
#include <string>
#include <vector>

class PieceInstance;

class GameInstanceData {
 public:
  static constexpr int PanelSize = 3;
  // The most entries a move log holds (the log ends with a cut mark when it reaches it), and
  // the longest entry a record may carry.
  static constexpr size_t MaxMoveLogEntries = 5000;
  static constexpr size_t MaxMoveLogEntryBytes = 64;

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
  // Every refill of this game was a fair deal (ClassicFairDeal); older records read as false.
  bool FairDeals = false;
  // Added later, both optional so older readers skip them and older records read as before:
  // the classic game's code (seed, strategy, content version; ClassicGameCode), and the colour of
  // each board block in board-string form (palette names bottom to top joined by ";", "" for a
  // block in its kind's own look). Absent colours are the classic one-colour look.
  std::optional<std::string> GameCode;
  std::optional<std::vector<std::string>> BlockColorsOnBoard;
  // The game's move log (GameMoveLog): one short text per placement, park, deal, revive, bonus,
  // board set, block kind and resumed run, saved with the rest of the record so both change
  // together. Absent for records from before the log. It keeps its own JSON text as it grows
  // (stored as a plain array of strings), so a save costs no more late in a long game.
  std::optional<JsonTextList> MoveLog;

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
  // 100 entries in board-string form; none kept when no block has a colour of its own.
  void UpdateBlockColorsOnBoard(const std::vector<std::string>& blockColors);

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
  // "" on success, else what is wrong; `out` changes only on success. Read strictly (unknown keys
  // refused), null texts and lists as their defaults as older records have them.
  static std::string FromJson(const nlohmann::json& json, GameInstanceData& out);
  bool OnJsonRead(JsonReadContext& context) const;

 private:
  static void FillSlot(std::optional<PieceInfo>& slot, const PieceInstance& piece);
};
// Keys listed in name order, so the compact text the save-file library writes is the same as the
// JSON tree's (whose keys are sorted).
JSON_RECORD(GameInstanceData, BlockColorsOnBoard, BlocksOnBoard, ComboCount, FairDeals, GameCode, LineClearCount, MoveLog, PieceInStack, PiecePlaceCount, PieceSequence,
            PieceShapeProbabilityPresetName, PiecesOnPanel, PlayDuration, PossibleSpecialBlocks, ReviveChances, Score,
            StartApplicationVersion, StartTime, TargetInfo)
