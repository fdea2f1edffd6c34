/*
 * Answers questions about one shape by scanning its grid or its preset weights afresh on each
 * call, so a changed definition needs no refresh.
 */
#include "content/PieceSO.h"

int PieceSO::FilledCellCount() const {
  int count = 0;
  for (bool filled : PieceShape) count += filled ? 1 : 0;
  return count;
}

std::vector<BlockIndex> PieceSO::FilledCellOffsets() const {
  std::vector<BlockIndex> offsets;
  for (int k = 0; k < ShapeCellCount; ++k) {
    // With a grid side of 5, cell 7 becomes row 1, column 2.
    if (PieceShape[k]) offsets.emplace_back(k / ShapeGridSide, k % ShapeGridSide);
  }
  return offsets;
}

bool PieceSO::IsEligibleForPreset(std::string_view presetName, float* weight) const {
  int matches = 0;
  float found = 0;
  for (const PieceShapeProbability& entry : Probabilities) {
    if (entry.PresetName == presetName && entry.Probability > 0) {
      ++matches;
      found = entry.Probability;
    }
  }
  // Entries at 0 or below were not counted, so one positive entry beside a zero one still
  // qualifies.
  if (matches != 1) return false;
  if (weight != nullptr) *weight = found;
  return true;
}

float PieceSO::ProbabilityForPreset(std::string_view presetName) const {
  for (const PieceShapeProbability& entry : Probabilities) {
    if (entry.PresetName == presetName) return entry.Probability;
  }
  return 0;
}
