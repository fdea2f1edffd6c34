/*
 * Builds a real image or node under the root, calls one setter on it, then reads back both the
 * value that should change and the one that should stay. With a null target nothing can be read
 * back, so the captured log is the evidence: one warning per call, in call order.
 */
#include "common/UIUtil.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "support/TestSupport.h"

class UIUtilTest : public RuntimeTest {};

TEST_F(UIUtilTest, SetAlphaKeepsTheColourAndReplacesOnlyTheAlpha) {
  Image* image = Root().CreateChild("Image")->AddComponent<Image>();
  image->SetColor({0.2f, 0.4f, 0.6f, 0.9f});
  UIUtil::SetAlpha(0.25f, image);
  EXPECT_EQ(image->GetColor(), Color(0.2f, 0.4f, 0.6f, 0.25f));
}

TEST_F(UIUtilTest, SetLocalScaleSetsAllThreeAxes) {
  Node* node = Root().CreateChild("Node");
  node->SetLocalPosition({1, 2, 3});
  UIUtil::SetLocalScale(2, 0.5f, 3, node);
  EXPECT_EQ(node->LocalScale(), Vector3(2, 0.5f, 3));
  EXPECT_EQ(node->LocalPosition(), Vector3(1, 2, 3));
}

TEST_F(UIUtilTest, NullTargetsAreIgnoredWithAWarning) {
  LogCapture capture;
  UIUtil::SetAlpha(0.5f, nullptr);
  UIUtil::SetLocalScale(1, 1, 1, nullptr);
  // The count is asserted before indexing: a missing warning stops the test here and not in an
  // out-of-range read.
  auto lines = capture.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Message, "[UIUtil] SetAlpha called without a graphic");
  EXPECT_EQ(lines[1].Message, "[UIUtil] SetLocalScale called without a transform");
}
