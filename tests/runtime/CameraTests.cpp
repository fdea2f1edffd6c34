/*
 * Checks how the camera maps world units to screen pixels and back, and which camera counts as the
 * main one. Each test starts on a reset screen, 720 x 1280 by the expected values, with one camera
 * that has already run a frame. The screen's state is static, so it is reset again after each
 * test.
 */
#include "runtime/Camera.h"
#include "runtime/Screen.h"
#include "support/TestSupport.h"

namespace {
class CameraTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    Screen::Reset();
    _node = Root().CreateChild("Camera");
    _camera = _node->AddComponent<Camera>();
    Step();
  }
  void TearDown() override {
    RuntimeTest::TearDown();
    Screen::Reset();
  }
  Node* _node = nullptr;
  Camera* _camera = nullptr;
};

void ExpectNear(Vector2 a, Vector2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
}
}  // namespace

TEST_F(CameraTest, SizeIsHalfTheVisibleHeightAndWorldYPointsUp) {
  _camera->SetOrthographicSize(4);  // 8 units over 1280 pixels
  EXPECT_FLOAT_EQ(_camera->PixelsPerUnit(), 160);
  struct Case {
    Vector3 World;
    Vector2 Screen;
  };
  const Case cases[] = {
      {{0, 0, 0}, {360, 640}},     // centre
      {{0, 4, 0}, {360, 0}},       // top edge
      {{0, -4, 0}, {360, 1280}},   // bottom edge
      {{2.25f, 0, 0}, {720, 640}}, // right edge: width follows the aspect
      {{-1, 1, 5}, {200, 480}},    // z plays no part
  };
  for (const Case& c : cases) {
    ExpectNear(_camera->WorldToScreenPoint(c.World), c.Screen);
    Vector3 back = _camera->ScreenToWorldPoint(c.Screen);
    EXPECT_NEAR(back.x, c.World.x, 1e-4f);
    EXPECT_NEAR(back.y, c.World.y, 1e-4f);
  }
  Rect view = _camera->ViewRect();
  // Half the width is 720 / 160 / 2 = 2.25 units.
  EXPECT_FLOAT_EQ(view.x, -2.25f);
  EXPECT_FLOAT_EQ(view.height, 8);
}

TEST_F(CameraTest, ThePositionMovesTheViewAndBadSizesAreIgnored) {
  _node->SetLocalPosition({3, -2, -10});
  _camera->SetOrthographicSize(0);
  _camera->SetOrthographicSize(-1);
  EXPECT_FLOAT_EQ(_camera->OrthographicSize(), 5);
  ExpectNear(_camera->WorldToScreenPoint({3, -2, 0}), {360, 640});
  // The size is still 5, so 10 units span 1280 pixels, 128 each; one unit up takes 128 off screen
  // y.
  ExpectNear(_camera->WorldToScreenPoint({4, -1, 0}), {360 + 128, 640 - 128});
}

TEST_F(CameraTest, MainIsTheFirstEnabledCamera) {
  Camera* second = Root().CreateChild("Second")->AddComponent<Camera>();
  Step();
  EXPECT_EQ(Camera::Main(), _camera);
  _camera->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), second);
  _node->SetActive(true);
  Node::Destroy(&second->GetNode());
  Step();
  // The first camera is still disabled as a component, so an active node alone does not make it
  // main.
  EXPECT_EQ(Camera::Main(), nullptr);
}
