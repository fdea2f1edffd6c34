/*
 * Checks that a click detector counts quick clicks, fires its callback at the fifth and then
 * counts from zero again. Two tests pass in the click times by hand; the last clicks a real Button
 * and steps the clock, so the clicks reach the detector through the node both share.
 */
#include "runtime/Button.h"
#include "runtime/Image.h"
#include "support/TestSupport.h"
#include "ui/screens/UGUIMultiClickDetector.h"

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
  // The limit itself is already too long: after three clicks 0.1 s apart, a fourth 0.3 s later
  // gives 1, while 0.29 s gives 4.
  for (const Case& c : cases) {
    Detector detector;
    for (float t : {5.0f, 5.1f, 5.2f}) detector.OnPointerClick(t);
    detector.OnPointerClick(5.2f + c.gap);
    EXPECT_EQ(detector.clicks, c.clicksAfter) << c.gap;
    EXPECT_EQ(detector.fired, 0);
  }
}

namespace {
class MultiClickButtonTest : public RuntimeTest {};
}  // namespace

TEST_F(MultiClickButtonTest, CountsTheClicksOfAButtonOnItsNodeAtRealTime) {
  Node* node = Root().CreateChild("Logo");
  node->AddComponent<Image>();
  auto* button = node->AddComponent<Button>();
  auto* detector = node->AddComponent<UGUIMultiClickDetector>();
  int fired = 0;
  detector->onMultiClick = [&] { ++fired; };
  Step();
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(button->Click());
    Step(6, 1.0 / 60.0);  // 0.1 s apart
  }
  EXPECT_EQ(fired, 1);
  // Every slow click counts as a first one, so clicks ends at 1.
  for (int i = 0; i < 5; ++i) {
    button->Click();
    Step(30, 1.0 / 60.0);  // 0.5 s apart: too slow
  }
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(detector->clicks, 1);
}
