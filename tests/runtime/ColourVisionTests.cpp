#include "runtime/ColourVision.h"
#include "runtime/PictureGenerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using CV = ColourVision;

// Two palette colours closer than this (CIEDE2000) are taken for one another at a glance on small
// neighbouring blocks; 2.3 is merely the just-noticeable difference.
constexpr double Distinct = 10.0;

TEST(ColourVisionTest, DeltaE2000MatchesThePublishedReferencePairs) {
  // Pairs from Sharma, Wu and Dalal (2005), covering the hue wrap and the blue rotation term.
  struct Case {
    CV::Lab first, second;
    double expected;
  };
  const Case cases[] = {
      {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
      {{50, 0, 0}, {50, -1, 2}, 2.3669},
      {{50, 2.49, -0.001}, {50, -2.49, 0.0009}, 7.1792},
      {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
      {{50, 2.5, 0}, {50, 3.1736, 0.5854}, 1.0000},
      {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(CV::DeltaE2000(c.first, c.second), c.expected, 1e-4);
    EXPECT_NEAR(CV::DeltaE2000(c.second, c.first), c.expected, 1e-4);
  }
  const CV::Lab white = CV::ToLab(Color::White());
  EXPECT_NEAR(white.L, 100, 0.01);
  EXPECT_NEAR(white.a, 0, 0.01);
  EXPECT_NEAR(white.b, 0, 0.01);
}

TEST(ColourVisionTest, SimulationKeepsGreysAndFoldsTheConfusedAxis) {
  for (CV::Deficiency deficiency : CV::All) {
    SCOPED_TRACE(CV::Name(deficiency));
    for (float grey : {0.0f, 0.25f, 0.5f, 1.0f}) {
      Color seen = CV::Simulate({grey, grey, grey, 0.5f}, deficiency);
      EXPECT_NEAR(seen.r, grey, 0.01f);
      EXPECT_NEAR(seen.g, grey, 0.01f);
      EXPECT_NEAR(seen.b, grey, 0.01f);
      EXPECT_EQ(seen.a, 0.5f);
    }
  }
  // A blue and a purple that anyone else tells apart easily look alike without green cones:
  // the former palette's pair, which the check below would have refused.
  const Color blue = Color::Hex(0x4A8FEA), purple = Color::Hex(0x9A6BE2);
  EXPECT_GT(CV::DeltaE2000(blue, purple), 20);
  EXPECT_LT(CV::DeltaE2000(CV::Simulate(blue, CV::Deficiency::Deuteranopia),
                           CV::Simulate(purple, CV::Deficiency::Deuteranopia)),
            Distinct / 2);
}

TEST(ColourVisionTest, BlockPaletteStaysDistinctUnderEachDeficiency) {
  const std::vector<PaletteEntry>& palette = PictureGenerator::Palette();
  ASSERT_EQ(palette.size(), 8u);
  auto check = [&](const std::string& vision, auto see) {
    for (size_t i = 0; i < palette.size(); ++i) {
      for (size_t j = i + 1; j < palette.size(); ++j) {
        const double difference = CV::DeltaE2000(see(palette[i].Value), see(palette[j].Value));
        EXPECT_GE(difference, Distinct) << vision << ": " << palette[i].Name << " and " << palette[j].Name;
      }
    }
  };
  check("normal vision", [](Color c) { return c; });
  for (CV::Deficiency deficiency : CV::All) {
    check(CV::Name(deficiency), [deficiency](Color c) { return CV::Simulate(c, deficiency); });
  }
}

int DifferingPixels(const Picture& first, const Picture& second) {
  int count = 0;
  for (size_t i = 0; i < first.Pixels().size(); ++i) {
    const Rgba8 a = first.Pixels()[i], b = second.Pixels()[i];
    if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60) ++count;
  }
  return count;
}

TEST(ColourVisionTest, EveryPatternMarkHasItsOwnShape) {
  // Drawn on one colour, the marks differ by shape alone, as they must for a player who sees no colour.
  const int size = 64;
  const Color base = PictureGenerator::Palette()[2].Value;
  const Picture plain = PictureGenerator::Block(base, size);
  std::vector<Picture> marked;
  for (int mark = 0; mark < PictureGenerator::MarkCount; ++mark) marked.push_back(PictureGenerator::BlockMarked(base, mark, false, size));
  const int enough = size * size * 3 / 100;
  for (size_t i = 0; i < marked.size(); ++i) {
    EXPECT_GT(DifferingPixels(plain, marked[i]), enough) << "mark " << i;
    for (size_t j = i + 1; j < marked.size(); ++j) EXPECT_GT(DifferingPixels(marked[i], marked[j]), enough) << i << " and " << j;
  }
  // Out-of-range marks wrap instead of reading past the set.
  EXPECT_EQ(DifferingPixels(PictureGenerator::BlockMarked(base, PictureGenerator::MarkCount + 1, false, size), marked[1]), 0);
}
}  // namespace
