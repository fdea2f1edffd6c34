#include "ui/UGUIMultiClickDetector.h"

#include <gtest/gtest.h>

namespace {
struct Detector : UGUIMultiClickDetector {
  int fired = 0;
  Detector() {
    onMultiClick = [this] { ++fired; };
  }
};
}  // namespace

TEST(MultiClickTest, FiveQuickClicksFireOnceAndRestartTheCount) {
  Detector detector;
  for (int i = 1; i <= 5; ++i) detector.OnPointerClick(10.0f + 0.2f * i);
  EXPECT_EQ(detector.fired, 1);
  EXPECT_EQ(detector.clicks, 0);
  for (int i = 6; i <= 9; ++i) detector.OnPointerClick(10.0f + 0.2f * i);
  EXPECT_EQ(detector.fired, 1);
  EXPECT_EQ(detector.clicks, 4);
  detector.OnPointerClick(10.0f + 0.2f * 10);
  EXPECT_EQ(detector.fired, 2);
}

TEST(MultiClickTest, APauseOfTheLimitOrMoreStartsAgainAtOne) {
  struct Case {
    float gap;
    int clicksAfter;
  } cases[] = {{0.3f, 1}, {0.31f, 1}, {1.0f, 1}, {0.29f, 4}};
  for (const Case& c : cases) {
    Detector detector;
    for (float t : {5.0f, 5.1f, 5.2f}) detector.OnPointerClick(t);
    detector.OnPointerClick(5.2f + c.gap);
    EXPECT_EQ(detector.clicks, c.clicksAfter) << c.gap;
    EXPECT_EQ(detector.fired, 0);
  }
}
