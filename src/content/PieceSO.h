// PieceSO: the definition of one piece shape: integer id, 25-cell shape grid (cell k in row k / 5,
// column k % 5, row 0 at the bottom) and a weight per named preset. Shared by pointer from the
// registry; read-only for game code. The anchor of a shape is its filled cell with the smallest index.
#pragma once

#include "content/BlockIndex.h"
#include "content/BlockTypes.h"
#include "content/PieceShapeProbability.h"

#include <array>
#include <string_view>
#include <vector>

class PieceSO {
 public:
  int PieceID = 0;
  std::array<bool, ShapeCellCount> PieceShape{};
  std::vector<PieceShapeProbability> Probabilities;

  // Number of filled cells.
  int FilledCellCount() const;
  // Filled cells as (row, column) offsets in cell order; the first is the anchor. Empty for no cell.
  std::vector<BlockIndex> FilledCellOffsets() const;

  // True when Probabilities holds exactly one entry named `presetName` and its weight is above 0;
  // then `weight` (when given) receives it. Two or more entries for the preset make it ineligible.
  bool IsEligibleForPreset(std::string_view presetName, float* weight = nullptr) const;
  // Weight of the first entry for the preset, whatever its value; 0 when there is none.
  float ProbabilityForPreset(std::string_view presetName) const;
};
