#include "runtime/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::vector<uint64_t> Draws(int count) {
  std::vector<uint64_t> draws;
  for (int i = 0; i < count; ++i) draws.push_back(Random::NextBits());
  return draws;
}
}  // namespace

// A scope repeats its draws whatever the shared source did before, and leaves the shared source
// exactly where it was.
TEST(RandomScopedSeedTests, ScopeRepeatsAndSharedSourceCarriesOn) {
  Random::Seed(7);
  const std::vector<uint64_t> sharedAlone = Draws(4);

  Random::Seed(7);
  std::vector<uint64_t> first;
  std::vector<uint64_t> shared;
  {
    Random::ScopedSeed scope(99);
    first = Draws(5);
  }
  shared = Draws(2);
  Draws(13);  // other draws in between do not reach a later scope
  std::vector<uint64_t> again;
  {
    Random::ScopedSeed scope(99);
    again = Draws(5);
  }
  EXPECT_EQ(first, again);
  EXPECT_EQ(shared, std::vector<uint64_t>(sharedAlone.begin(), sharedAlone.begin() + 2));
  {
    Random::ScopedSeed scope(100);
    EXPECT_NE(Draws(5), first);
  }
}

TEST(RandomScopedSeedTests, InnerScopeDrawsAndOuterResumes) {
  std::vector<uint64_t> outerAlone;
  {
    Random::ScopedSeed outer(1);
    outerAlone = Draws(3);
  }
  Random::ScopedSeed outer(1);
  std::vector<uint64_t> mixed = Draws(1);
  {
    Random::ScopedSeed inner(2);
    Draws(10);
  }
  for (uint64_t draw : Draws(2)) mixed.push_back(draw);
  EXPECT_EQ(mixed, outerAlone);
}
