/*
 * A fixed row of three children is built on a canvas, laid out, and measured by the screen
 * rectangles that come back. Layout runs in two ways here: a frame made by Step() picks up changes
 * by itself, while Apply() gives the result at once within a test. The sprite and text tests at
 * the end need no scene and work on single objects.
 */
#include "runtime/Canvas.h"
#include "runtime/HorizontalLayout.h"
#include "runtime/JsonText.h"
#include "runtime/Log.h"
#include "runtime/RectTransform.h"
#include "runtime/Screen.h"
#include "runtime/Sprite.h"
#include "runtime/Text.h"
#include "support/TestSupport.h"

namespace {
class LayoutTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    Screen::Reset();
    Node* canvas = Root().CreateChild("Canvas");
    canvas->AddComponent<Canvas>();
    _row = canvas->CreateChild("Row");
    _row->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {400, 100});
    _layout = _row->AddComponent<HorizontalLayout>();
    _layout->SetSpacing(10);
    // Three different widths, so that a swapped or misplaced child shows up in the edges. Together
    // they take 180 of the row's 400 units.
    for (float width : {50.0f, 100.0f, 30.0f}) {
      Node* child = _row->CreateChild("Child");
      child->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {width, 40});
      _children.push_back(child);
    }
    Step();
  }
  // Left and right edges of each child in the row's space (0 = the row's left edge).
  std::vector<std::pair<float, float>> Edges() {
    std::vector<std::pair<float, float>> edges;
    for (Node* child : _children) {
      // A switched-off child keeps its old rectangle out of the list, so the result can be shorter
      // than _children.
      if (!child->IsActiveSelf()) continue;
      Rect r = child->GetComponent<RectTransform>()->ScreenRect();
      edges.emplace_back(r.x - 160, r.x - 160 + r.width);  // the row starts at x = 160
    }
    return edges;
  }
  Node* _row = nullptr;
  HorizontalLayout* _layout = nullptr;
  std::vector<Node*> _children;
};
using EdgeList = std::vector<std::pair<float, float>>;
}  // namespace

TEST_F(LayoutTest, ChildrenLineUpWithSpacingForEachAlignment) {
  struct Case {
    RowAlignment Alignment;
    EdgeList Expected;
  };
  // 50 + 10 + 100 + 10 + 30 = 200 of the 400.
  const Case cases[] = {
      {RowAlignment::Left, {{20, 70}, {80, 180}, {190, 220}}},
      {RowAlignment::Center, {{100, 150}, {160, 260}, {270, 300}}},
      {RowAlignment::Right, {{180, 230}, {240, 340}, {350, 380}}},
  };
  // Padding leaves 360 units for 200 of content. Left starts at 20, centre at 20 + (360 - 200) / 2
  // = 100, and right at 380 - 200 = 180.
  _layout->SetPadding({20, 20, 0, 0});
  for (const Case& c : cases) {
    _layout->SetAlignment(c.Alignment);
    _layout->Apply();
    EXPECT_EQ(Edges(), c.Expected);
  }
  // Vertically centred whatever the child's pivot.
  _children[0]->GetComponent<RectTransform>()->SetPivot({0, 0});
  _layout->Apply();
  Rect r = _children[0]->GetComponent<RectTransform>()->ScreenRect();
  // The row's middle is at y = 640 and the child is 40 high, so it spans 620 to 660.
  EXPECT_FLOAT_EQ(r.y, 620);
}

TEST_F(LayoutTest, SwitchedOffChildrenLeaveNoGapOnTheNextFrame) {
  _layout->SetAlignment(RowAlignment::Left);
  _children[1]->SetActive(false);
  // Apply() is not called, so the frame itself must notice the change. The third child moves to 50
  // + 10 = 60, with one gap rather than two.
  Step();
  EXPECT_EQ(Edges(), (EdgeList{{0, 50}, {60, 90}}));
}

TEST(SpriteLookTest, LooksSwapThePictureAndUnknownLooksAreRefused) {
  Node node("Block");
  Sprite* sprite = node.AddComponent<Sprite>("block_red");
  sprite->SetLookPicture("highlight", "block_red_highlight");
  sprite->SetLookPicture("shadow", "block_shadow");
  EXPECT_TRUE(sprite->SetLook("highlight"));
  EXPECT_EQ(sprite->PictureName(), "block_red_highlight");
  // Capturing starts after the valid switches, so the single line counted below belongs to the
  // refused look.
  LogCapture capture;
  EXPECT_FALSE(sprite->SetLook("sparkle"));
  EXPECT_EQ(sprite->Look(), "highlight");
  EXPECT_EQ(capture.Lines().size(), 1u);
  EXPECT_TRUE(sprite->SetLook("normal"));  // remembered from before the first switch
  EXPECT_EQ(sprite->PictureName(), "block_red");
  sprite->SetLookPicture("shadow", "block_fail");  // changing the current look's picture shows at once
  sprite->SetLook("shadow");
  EXPECT_EQ(sprite->PictureName(), "block_fail");
}

TEST(TextBounds, LongTextsAreCutAtACharacterBoundary) {
  std::string name;
  for (int i = 0; i < 40000; ++i) name += "\xC3\xA9";  // "é", two bytes each
  Text text(name);
  // The input is 80000 bytes. The limit covers the ellipsis checked next, not just the text kept
  // before it.
  EXPECT_LE(text.String().size(), Text::MaxBytes);
  EXPECT_EQ(text.String().substr(text.String().size() - 3), "\xE2\x80\xA6");
  // A cut between the two bytes of a character would leave a lone lead byte before the ellipsis
  // and fail here.
  EXPECT_TRUE(JsonText::IsValidUtf8(text.String()));
  text.SetText("short");
  EXPECT_EQ(text.String(), "short");
}
