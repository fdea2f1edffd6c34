/*
 * Builds the playground layout at several screen sizes and compares the camera's view rectangle
 * with the world positions of the board frame and slots.
 */
#include "BoardTestFixture.h"

#include "engine/BoardPlayground.h"
#include "runtime/Camera.h"
#include "runtime/Screen.h"

#include <gtest/gtest.h>

namespace {

class BoardPlaygroundFitTest : public EngineSceneTest {
 protected:
  // The screen size is set through static calls, so it is reset here or the last size tried would
  // carry over into other tests.
  void TearDown() override {
    Screen::Reset();
    EngineSceneTest::TearDown();
  }
};

// The board frame and the slot row must stay whole, with a margin, on tall phones, tablets and
// landscape windows alike.
TEST_F(BoardPlaygroundFitTest, BoardAndPanelFitEveryScreenShape) {
  struct Case {
    int Width, Height;
  };
  for (Case size : {Case{720, 1280}, Case{1080, 2400}, Case{1536, 2048}, Case{1170, 2532}, Case{1280, 720}}) {
    SCOPED_TRACE(testing::Message() << size.Width << "x" << size.Height);
    // The size must be in place before the layout is built, because the camera view checked below
    // has to suit it.
    Screen::SetSize(size.Width, size.Height);
    Node* scene = Root().CreateChild("Scene");
    BoardPlayground::BuildLayout(*scene);
    Camera* camera = scene->FindChild("Main Camera")->GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    Rect view = camera->ViewRect();
    auto expectInside = [&](const char* name, Vector3 centre, float half) {
      const float margin = 0.4f;
      EXPECT_LE(view.x + margin, centre.x - half) << name;
      EXPECT_GE(view.x + view.width - margin, centre.x + half) << name;
      EXPECT_LE(view.y + margin, centre.y - half) << name;
      EXPECT_GE(view.y + view.height - margin, centre.y + half) << name;
    };
    // The last argument is half an edge: with the 0.4 margin, the view must reach at least 5.7
    // units from the frame's centre on every side, and 1.65 from a slot's.
    expectInside("board frame", scene->FindChild("BoardFrame")->Position(), 5.3f);
    for (const char* slot : {"PanelSlot0", "PanelSlot2", "StackRender"}) {
      expectInside(slot, scene->FindChild(slot)->Position(), 1.25f);
    }
    Node::Destroy(scene);
    Step();
  }
}

}  // namespace
