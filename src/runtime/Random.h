// Random: the one shared uniform random source of the game (a 64-bit Mersenne Twister). Unseeded
// it starts from the operating system's entropy, so runs differ; Seed(n) (the --seed flag, tests)
// makes every later draw reproducible. The mapping from raw bits to numbers is our own, not the
// standard distributions', so a seed gives the same game on every platform. Main thread only.
#pragma once

#include <cstdint>
#include <random>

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

  // While one is alive, every draw above comes from its own source started from `seed`, so one
  // step of game logic (a coded game's panel refill) repeats exactly whatever else drew before;
  // the shared source carries on untouched afterwards. Scopes nest; the innermost one draws.
  class ScopedSeed {
   public:
    explicit ScopedSeed(uint64_t seed);
    ~ScopedSeed();
    ScopedSeed(const ScopedSeed&) = delete;
    ScopedSeed& operator=(const ScopedSeed&) = delete;

   private:
    std::mt19937_64 _source;
    std::mt19937_64* _previous;
  };
};
