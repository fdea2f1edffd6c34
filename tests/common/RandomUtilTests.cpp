/*
 * Checks weighted index draws and number ranges by drawing many times and comparing the
 * frequencies or the set of values seen. The draws come from the shared Random state, which the
 * fixture seeds before each test so that the statistical checks give the same result on each run.
 * Two weighted draws are covered: SpecifyProbabilityRandom counts unusable weights as zero, and
 * SpecifyProbabilityWalk leaves negative ones in the total.
 */
#include "common/RandomUtil.h"

#include "runtime/Log.h"
#include "runtime/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

class RandomUtilTest : public ::testing::Test {
 protected:
  void SetUp() override { Random::Seed(20240305); }
  // Gives up the fixed seed, so that code running afterwards does not inherit a known sequence.
  void TearDown() override { Random::Reseed(); }

  // How often each index comes out of `draws` weighted draws.
  static std::vector<double> Frequencies(const std::vector<float>& weights, int draws) {
    // An empty weight list still needs one slot, because the draw then answers index 0.
    std::vector<double> counts(weights.empty() ? 1 : weights.size(), 0.0);
    for (int i = 0; i < draws; ++i) {
      const int index = RandomUtil::SpecifyProbabilityRandom(weights);
      EXPECT_GE(index, 0);
      EXPECT_LT(index, static_cast<int>(counts.size()));
      // The EXPECT checks above report a bad index but do not stop the loop, so this test keeps it
      // from writing outside counts.
      if (index >= 0 && index < static_cast<int>(counts.size())) counts[static_cast<size_t>(index)] += 1;
    }
    for (double& count : counts) count /= draws;
    return counts;
  }
};

// Expected holds the share of draws for each index, not a count.
struct WeightCase {
  std::vector<float> Weights;
  std::vector<double> Expected;
};

TEST_F(RandomUtilTest, WeightedIndexFollowsTheWeights) {
  // 40000 draws: one standard deviation is at most 0.0025, so 0.015 is a generous band.
  const WeightCase cases[] = {
      {{1, 3}, {0.25, 0.75}},
      {{1, 1, 1, 1}, {0.25, 0.25, 0.25, 0.25}},
      {{0, 5, 0, 5}, {0, 0.5, 0, 0.5}},
      {{2, 0, 8}, {0.2, 0, 0.8}},
      {{0.001f, 0.003f}, {0.25, 0.75}},
      {{7}, {1}},
  };
  for (const WeightCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Weights));
    const std::vector<double> seen = Frequencies(c.Weights, 40000);
    for (size_t i = 0; i < c.Expected.size(); ++i) {
      // The band is six standard deviations wide on each side. A zero weight gets the exact check
      // below instead, since one stray draw would vanish in the band.
      EXPECT_NEAR(seen[i], c.Expected[i], 0.015) << "index " << i;
      if (c.Expected[i] == 0) {
        EXPECT_EQ(seen[i], 0.0) << "a zero weight was chosen at " << i;
      }
    }
  }
}

TEST_F(RandomUtilTest, NoUsableWeightAnswersZero) {
  for (const std::vector<float>& weights : {std::vector<float>{}, {0, 0, 0}, {0}}) {
    // Repeated, because a draw that picked some random index could answer 0 once by luck.
    for (int i = 0; i < 200; ++i) ASSERT_EQ(RandomUtil::SpecifyProbabilityRandom(weights), 0);
  }
}

TEST_F(RandomUtilTest, NegativeAndNonFiniteWeightsCountAsZeroWithAWarning) {
  LogCapture log;
  // The switch acts on the log as a whole, so it must be turned back on. Frequencies uses EXPECT
  // checks, which do not leave the test early, so the line that does this is reached.
  Log::SetStderrEnabled(false);  // one warning per draw; the capture still sees them
  const std::vector<double> seen = Frequencies({-5, 1, NAN, 1, -INFINITY}, 20000);
  Log::SetStderrEnabled(true);
  EXPECT_EQ(seen[0], 0.0);
  EXPECT_EQ(seen[2], 0.0);
  EXPECT_EQ(seen[4], 0.0);
  // Only the two weights of 1 count, giving a total of 2 and a half share each.
  EXPECT_NEAR(seen[1], 0.5, 0.02);
  EXPECT_NEAR(seen[3], 0.5, 0.02);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "weight -5 at index 0"));
  // Only a negative weight: nothing usable, the fallback index.
  EXPECT_EQ(RandomUtil::SpecifyProbabilityRandom({-1}), 0);
  EXPECT_EQ(RandomUtil::SpecifyProbabilityRandom({-1, -2}), 0);
}

TEST_F(RandomUtilTest, ThePlainWalkKeepsNegativeWeightsInTheSum) {
  // Unlike the guarded draw, a negative weight lowers the total: earlier weights keep their size.
  auto walk = [](const std::vector<float>& weights, int draws) {
    std::vector<double> counts(weights.size(), 0.0);
    // The index is used unchecked here, so the walk has to stay inside the list for each case
    // below.
    for (int i = 0; i < draws; ++i) counts[static_cast<size_t>(RandomUtil::SpecifyProbabilityWalk(weights))] += 1;
    for (double& count : counts) count /= draws;
    return counts;
  };
  // For 0.8, 0.5, -0.3 the total is 1.0. A draw below 0.8 takes index 0, the rest up to 1.0 falls
  // to index 1, and the last is not reached. With 1.5 and -0.5 the first weight alone covers the
  // total of 1.
  const WeightCase cases[] = {
      {{0.8f, 0.5f, -0.3f}, {0.8, 0.2, 0}},
      {{0.2f, 0.1f, 0.7f}, {0.2, 0.1, 0.7}},
      {{1.5f, -0.5f}, {1, 0}},
      {{1, 3}, {0.25, 0.75}},
  };
  for (const WeightCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Weights));
    const std::vector<double> seen = walk(c.Weights, 40000);
    for (size_t i = 0; i < c.Expected.size(); ++i) EXPECT_NEAR(seen[i], c.Expected[i], 0.015) << "index " << i;
  }
  // Nothing to walk: the fallback index.
  for (const std::vector<float>& weights : {std::vector<float>{}, {0, 0}, {-1, -2}}) {
    EXPECT_EQ(RandomUtil::SpecifyProbabilityWalk(weights), 0);
  }
}

TEST_F(RandomUtilTest, ASeedRepeatsEveryDrawAndDifferentSeedsDiffer) {
  // Mixes the three kinds of draw, so the seed must govern them all in order. Ints and floats both
  // fit a double exactly, which makes plain comparison of the lists valid.
  auto sequence = [] {
    std::vector<double> values;
    for (int i = 0; i < 50; ++i) {
      values.push_back(RandomUtil::SpecifyProbabilityRandom({1, 2, 3, 4}));
      values.push_back(RandomUtil::Range(0.0f, 100.0f));
      values.push_back(RandomUtil::Range(0, 1000));
    }
    return values;
  };
  Random::Seed(7);
  const auto first = sequence();
  Random::Seed(7);
  EXPECT_EQ(sequence(), first);
  Random::Seed(8);
  EXPECT_NE(sequence(), first);
  // Unseeded runs start from fresh entropy.
  Random::Reseed();
  const auto unseededA = sequence();
  Random::Reseed();
  EXPECT_NE(sequence(), unseededA);
}

TEST_F(RandomUtilTest, FloatRangeIncludesBothEnds) {
  // Two neighbouring floats: a draw lands on one of the two ends, and both must occur.
  const float low = 1.0f;
  // The next float above 1, with no other float between them.
  const float high = std::nextafter(1.0f, 2.0f);
  std::set<float> seen;
  for (int i = 0; i < 200; ++i) seen.insert(RandomUtil::Range(low, high));
  EXPECT_EQ(seen, (std::set<float>{low, high}));

  double sum = 0;
  for (int i = 0; i < 20000; ++i) {
    const float value = RandomUtil::Range(-2.0f, 6.0f);
    ASSERT_GE(value, -2.0f);
    ASSERT_LE(value, 6.0f);
    sum += value;
  }
  // The middle of -2 and 6 is 2, so a draw leaning towards one end would move the mean.
  EXPECT_NEAR(sum / 20000, 2.0, 0.1);

  EXPECT_EQ(RandomUtil::Range(3.5f, 3.5f), 3.5f);
  for (int i = 0; i < 1000; ++i) {
    // Bounds in the wrong order are accepted and cover the same interval.
    const float reversed = RandomUtil::Range(5.0f, 1.0f);
    ASSERT_GE(reversed, 1.0f);
    ASSERT_LE(reversed, 5.0f);
  }
}

TEST_F(RandomUtilTest, IntRangeExcludesTheUpperEnd) {
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) seen.insert(RandomUtil::Range(-1, 3));
  EXPECT_EQ(seen, (std::set<int>{-1, 0, 1, 2}));
  // Equal bounds leave no value below the upper end, and the answer is then the bound itself.
  EXPECT_EQ(RandomUtil::Range(4, 4), 4);
  std::set<int> reversed;
  // The first argument is the included end even when it is the larger: Range(3, 0) gives 3, 2 and
  // 1 but not 0.
  for (int i = 0; i < 2000; ++i) reversed.insert(RandomUtil::Range(3, 0));
  EXPECT_EQ(reversed, (std::set<int>{1, 2, 3}));
  // The widest range does not overflow.
  for (int i = 0; i < 1000; ++i) {
    // The width here is 4294967295, which does not fit a signed 32-bit int.
    const int value = RandomUtil::Range(INT32_MIN, INT32_MAX);
    ASSERT_LT(value, INT32_MAX);
  }
}

}  // namespace
