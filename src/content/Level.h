// Level: one authored daily level — its day name, starting board (100 board strings), preset,
// difficulty, special blocks, targets and authored piece sequence — with its JSON form. The daily
// mode builds on it; the board playground reads single level files with it. Read and written as a
// JsonRecord, strictly (unknown keys refused); null texts and lists read as their defaults, as
// older level files have them. Parsing never throws: FromJson answers what is wrong
// ("BlocksOnBoard: expected 100 tiles, found 99").
#pragma once

#include "content/LevelBlockInfo.h"
#include "content/LevelTarget.h"
#include "content/PieceInfo.h"

#include "runtime/JsonRecord.h"

#include <string>
#include <vector>

struct Level {
  static constexpr int BoardTileCount = 100;

  std::string Name;
  std::vector<std::string> BlocksOnBoard = std::vector<std::string>(BoardTileCount);
  std::string PieceShapeProbabilityPresetName = "Default";
  int Difficulty = 1;
  std::vector<LevelBlockInfo> PossibleSpecialBlocks;
  std::vector<LevelTarget> TargetsToCollect;
  std::vector<PieceInfo> PieceSequence;

  Level() = default;
  // A new level for a day: empty board, difficulty 1, one Score target of 100, preset "Default".
  explicit Level(std::string name);

  // AmountRequire of the first Score target above 0; 0 when there is none.
  int GetTargetScore() const;
  // Type of the first target needing at least 1; Score when there is none.
  LevelTargetType GetTargetType() const;
  // A copy under another name.
  Level Clone(const std::string& name) const;
  // Back to an empty board with no targets, pieces or special blocks (name and preset stay).
  void ClearData();

  nlohmann::json ToJson() const;
  // "" on success, else what is wrong, naming the field and entry; `out` changes only on success.
  static std::string FromJson(const nlohmann::json& json, Level& out);
  // Parses a level text; "" on success, else what is wrong (a syntax error with its line and column).
  static std::string Parse(const std::string& text, Level& out);
  bool OnJsonRead(JsonReadContext& context) const;
};
// Name order, as a JSON tree writes them.
JSON_RECORD(Level, BlocksOnBoard, Difficulty, Name, PieceSequence, PieceShapeProbabilityPresetName, PossibleSpecialBlocks,
            TargetsToCollect)
