// RandomUtil: the game's random helpers over the shared source (runtime/Random), so a --seed run
// repeats every draw. SpecifyProbabilityRandom picks an index by weight; Range draws uniformly.
// Bad weights (negative, NaN, infinite) count as 0 and are logged as a warning; nothing throws.
// SpecifyProbabilityWalk is the plain walk without that guard, for the special-block draw whose
// last weight (1 minus the chances) may be negative and must stay so.
#pragma once

#include <vector>

class RandomUtil {
 public:
  // Weighted random index: r is drawn from [0, total] (both ends), then walks the weights; index i
  // is chosen with probability weight / total. An empty list, all-zero weights, or r landing on
  // the very end answer 0. A zero weight is never chosen except by that fallback.
  static int SpecifyProbabilityRandom(const std::vector<float>& weights);
  // The same walk over the weights as given: r from [0, sum of weights], then "r < weight i, else
  // subtract". A negative weight lowers the total and is never chosen, so chances 0.8 and 0.5 with
  // a last weight of -0.3 give 0.8 / 0.2 / 0, as a level's author saw them. Only NaN and infinite
  // weights count as 0 (logged): they have no place in a sum.
  static int SpecifyProbabilityWalk(const std::vector<float>& weights);
  // Uniform float with both ends included.
  static float Range(float min, float max);
  // Uniform int in [min, max): max excluded (min when they are equal).
  static int Range(int min, int max);
};
