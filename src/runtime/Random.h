// Random: the one shared uniform random source of the game (a 64-bit Mersenne Twister). Unseeded
// it starts from the operating system's entropy, so runs differ; Seed(n) (the --seed flag, tests)
// makes every later draw reproducible. The mapping from raw bits to numbers is our own, not the
// standard distributions', so a seed gives the same game on every platform. Main thread only.
#pragma once

#include <cstdint>

class Random {
 public:
  // Restarts the source from a seed.
  static void Seed(uint64_t seed);
  // Restarts the source from fresh entropy (what an unseeded run does).
  static void Reseed();

  // 64 uniform bits.
  static uint64_t NextBits();
  // Uniform in [0, 1], both ends included.
  static double Value();
  // Uniform float between min and max, both ends included (either order).
  static float Range(float min, float max);
  // Uniform int in [min, max): max excluded; min when max == min; (max, min] when max < min.
  static int Range(int min, int max);
};
