#include "runtime/platform/SdlRenderer.h"

#include <gtest/gtest.h>

TEST(SdlRendererTest, MipLevelPicksTheSmallestCopyStillAsLargeAsOnScreen) {
  struct Case {
    float Screen, Texture;
    int Levels, Expected;
  };
  const Case cases[] = {
      {128, 128, 8, 0},  // same size
      {200, 128, 8, 0},  // drawn larger: the full picture
      {64, 128, 8, 1},   // exactly half
      {63, 128, 8, 1},   // a little under half: still the half copy, never smaller than the screen
      {31, 128, 8, 2},
      {1, 128, 8, 7},    // down to one pixel
      {1, 128, 3, 2},    // but no further than the copies there are
      {0.1f, 1, 4, 0},   // a one-pixel picture has no smaller copy
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SdlRenderer::MipLevel(c.Screen, c.Texture, c.Levels), c.Expected) << c.Screen << " of " << c.Texture;
  }
}
