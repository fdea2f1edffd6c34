#include "BoardTestFixture.h"

#include "engine/BoardLayout.h"
#include "runtime/Camera.h"
#include "runtime/Screen.h"

#include <gtest/gtest.h>

namespace {

class BoardLayoutTest : public EngineSceneTest {
 protected:
  void TearDown() override {
    Screen::Reset();
    EngineSceneTest::TearDown();
  }
};

// The board frame and the slot row must stay whole, with a margin, on tall phones, tablets and
// landscape windows alike.
TEST_F(BoardLayoutTest, BoardAndPanelFitEveryScreenShape) {
  struct Case {
    int Width, Height;
  };
  for (Case size : {Case{720, 1280}, Case{1080, 2400}, Case{1536, 2048}, Case{1170, 2532}, Case{1280, 720}}) {
    SCOPED_TRACE(testing::Message() << size.Width << "x" << size.Height);
    Screen::SetSize(size.Width, size.Height);
    Node* scene = Root().CreateChild("Scene");
    BoardLayout::Build(*scene);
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
    expectInside("board frame", scene->FindChild("BoardFrame")->Position(), BoardLayout::FrameSize / 2);
    for (const char* slot : {"PanelSlot0", "PanelSlot2", "StackRender"}) {
      expectInside(slot, scene->FindChild(slot)->Position(), BoardLayout::SlotSize / 2);
    }
    Node::Destroy(scene);
    Step();
  }
}

// Tall phones spend their height on the column (no empty bands above the score or under the
// panel), tablets get the largest board their shape allows, and the camera shows exactly the
// column the layout planned.
TEST_F(BoardLayoutTest, TheColumnFillsTallScreensAndTheBoardFillsTablets) {
  struct Case {
    int Width, Height;
    float MinBoardShareOfWidth;
  };
  for (Case c : {Case{720, 1280, 0.85f}, Case{1080, 2400, 0.85f}, Case{1080, 2520, 0.85f}, Case{1536, 2048, 0.8f}}) {
    SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height);
    Screen::SetSize(c.Width, c.Height);
    Node* scene = Root().CreateChild("Scene");
    BoardLayout layout = BoardLayout::Build(*scene);
    const BoardLayout::Column& place = layout.Place;
    Rect view = scene->FindChild("Main Camera")->GetComponent<Camera>()->ViewRect();
    EXPECT_NEAR(view.y, place.ViewBottom, 0.02f);
    EXPECT_NEAR(view.y + view.height, place.ViewTop, 0.02f);
    EXPECT_GE(BoardLayout::FrameSize / view.width, c.MinBoardShareOfWidth);
    // Every band is in proportion: none takes more than a quarter of the screen.
    const float board = BoardLayout::FrameSize / view.height;
    EXPECT_LE(place.ScoreHeight / view.height, 0.25f);
    EXPECT_LE(place.BottomHeight / view.height, 0.25f);
    const float gap = (place.BoardY - BoardLayout::FrameSize / 2) - (place.PanelY + BoardLayout::SlotSize / 2);
    EXPECT_LE(gap / view.height, 0.25f);
    EXPECT_GE(board, 0.38f);
    // The score sits in its band and the panel row under the board.
    EXPECT_GT(place.ScoreY, place.BoardY + BoardLayout::FrameSize / 2);
    EXPECT_LT(place.PanelY, place.BoardY - BoardLayout::FrameSize / 2);
    Node::Destroy(scene);
    Step();
  }
}

// A piece resting in the panel is drawn at about half the size it has on the board.
TEST_F(BoardLayoutTest, PanelPiecesRestAtAboutHalfTheBoardScale) {
  Node* scene = Root().CreateChild("Scene");
  BoardLayout layout = BoardLayout::Build(*scene);
  PieceInstance* piece = _pieces->CreateWithPieceShapeID(1, layout.PieceContainerList[0]);
  ASSERT_NE(piece, nullptr);
  const float resting = piece->GetNode().LossyScale().x;
  const float held = layout.PieceContainerList[0]->LossyScale().x * static_cast<float>(PieceScaleType::Original);
  EXPECT_FLOAT_EQ(held, 1.0f);  // a held piece matches the tiles
  EXPECT_GE(resting / held, 0.5f);
  EXPECT_LE(resting / held, 0.6f);
}

}  // namespace
