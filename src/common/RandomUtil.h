// RandomUtil: the game's random helpers over the shared source (runtime/Random), so a --seed run
// repeats every draw. SpecifyProbabilityRandom picks an index by weight; Range draws uniformly.
// Bad weights (negative, NaN, infinite) count as 0 and are logged as a warning; nothing throws.
#pragma once

#include <vector>

class RandomUtil {
 public:
  // Weighted random index: r is drawn from [0, total] (both ends), then walks the weights; index i
  // is chosen with probability weight / total. An empty list, all-zero weights, or r landing on
  // the very end answer 0. A zero weight is never chosen except by that fallback.
  static int SpecifyProbabilityRandom(const std::vector<float>& weights);
  // Uniform float with both ends included.
  static float Range(float min, float max);
  // Uniform int in [min, max): max excluded (min when they are equal).
  static int Range(int min, int max);
};
