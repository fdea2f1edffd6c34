// PieceShapeProbability: the weight of one piece shape under one named preset ("Default", "Flat",
// "Medium", "Hard", ...). A weight of 0 or less means the shape is not offered under the preset.
#pragma once

#include <string>

struct PieceShapeProbability {
  std::string PresetName;
  float Probability = 0;

  bool operator==(const PieceShapeProbability&) const = default;
};
