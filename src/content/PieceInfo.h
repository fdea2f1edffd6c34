// PieceInfo: one offered piece as data — the piece (shape) id and 25 block ids in shape-grid
// order ("" for an empty cell). Stored inside game records and authored in levels. Plain value
// read and written as a JsonRecord; a shape of other than 25 cells is refused.
#pragma once

#include "content/PieceSO.h"

#include "runtime/JsonRecord.h"

#include <string>
#include <string_view>
#include <vector>

struct LevelBlockInfo;

struct PieceInfo {
  int PieceShapeId = 0;
  std::vector<std::string> PieceShape = std::vector<std::string>(ShapeCellCount);

  PieceInfo() = default;
  // Id from the definition; each filled cell gets `defaultBlockId`, each empty cell "".
  PieceInfo(const PieceSO& pieceSO, std::string_view defaultBlockId);

  // Gives the piece at most one special block: plain cells keep `defaultBlockId`, and one
  // non-empty cell may take a block drawn from `specialBlocks` by their ProbabilityInPiece (only
  // kinds whose definition may appear on pieces count).
  void RandomDecideSpecialBlocksOnPiece(const std::vector<LevelBlockInfo>& specialBlocks,
                                        std::string_view defaultBlockId);

  // Number of cells holding a block id.
  int FilledCellCount() const;

  bool operator==(const PieceInfo&) const = default;

  bool OnJsonRead(JsonReadContext& context) const;
};
// Name order, as a JSON tree writes them.
JSON_RECORD(PieceInfo, PieceShape, PieceShapeId)
