/*
 * Checks the canvas layer from layout to hit testing: the scale chosen for a screen, the
 * rectangles that anchors and pivots give, the graphic found under a point, and the mapping to
 * world space. Tests build a small tree under one shared canvas node and compare the results in
 * screen pixels, which have their origin at the top left, while canvas units start at the bottom
 * left. Screen, canvas and dump functions are static, so state set by one test has to be undone
 * before the next.
 */
#include "runtime/Camera.h"
#include "runtime/Canvas.h"
#include "runtime/CanvasGroup.h"
#include "runtime/ClipMask.h"
#include "runtime/Image.h"
#include "runtime/RectTransform.h"
#include "runtime/Screen.h"
#include "runtime/StateDump.h"
#include "support/TestSupport.h"

namespace {
class CanvasTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    Screen::Reset();
    _canvasNode = Root().CreateChild("Canvas");
    _canvas = _canvasNode->AddComponent<Canvas>();
    Step();
  }
  void TearDown() override {
    RuntimeTest::TearDown();
    Screen::Reset();
    // Drops the section that the dump test registers, which would otherwise stay in the static
    // StateDump for later tests.
    StateDump::Clear();
  }
  // Position is an offset from the anchor with y up. With anchor (0.5, 0.5) and a zero position
  // the node sits centred on its parent.
  Node* Ui(Node* parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 position) {
    Node* node = parent->CreateChild(name);
    node->AddComponent<RectTransform>()->Place(anchor, size, position);
    return node;
  }
  Node* _canvasNode = nullptr;
  Canvas* _canvas = nullptr;
};

void ExpectRect(Rect actual, Rect expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.width, expected.width, 1e-3f);
  EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}
}  // namespace

TEST_F(CanvasTest, TheReferenceLayoutFitsEveryScreenAndTheLongSideGetsTheRoom) {
  struct Case {
    int Width, Height;
    float Scale;
    Vector2 Size;
  };
  // The scale is the smaller of width / 720 and height / 1280, so the whole reference layout fits.
  // For 1080 x 2400 that is min(1.5, 1.875) = 1.5, and the canvas height becomes 2400 / 1.5 =
  // 1600.
  const Case cases[] = {
      {720, 1280, 1.0f, {720, 1280}},      // the reference itself
      {1080, 2400, 1.5f, {720, 1600}},     // tall phone: more height
      {1536, 2048, 1.6f, {960, 1280}},     // tablet: more width
      {360, 640, 0.5f, {720, 1280}},       // small, same shape
      {1280, 720, 0.5625f, {2275.56f, 1280}},  // landscape still shows all of it
  };
  for (const Case& c : cases) {
    Screen::SetSize(c.Width, c.Height);
    EXPECT_NEAR(Canvas::ScaleFactor(), c.Scale, 1e-4f) << c.Width << "x" << c.Height;
    EXPECT_NEAR(Canvas::Size().x, c.Size.x, 0.01f) << c.Width << "x" << c.Height;
    EXPECT_NEAR(Canvas::Size().y, c.Size.y, 0.01f) << c.Width << "x" << c.Height;
  }
}

TEST_F(CanvasTest, ScreenAndCanvasPointsMapBothWays) {
  Screen::SetSize(1080, 2400);
  // The bottom of the screen is canvas y 0, and 540 / 1.5 = 360.
  Vector2 canvas = Canvas::ScreenToCanvas({540, 2400});
  EXPECT_NEAR(canvas.x, 360, 1e-3f);
  EXPECT_NEAR(canvas.y, 0, 1e-3f);
  Vector2 screen = Canvas::CanvasToScreen({720, 1600});
  EXPECT_NEAR(screen.x, 1080, 1e-3f);
  EXPECT_NEAR(screen.y, 0, 1e-3f);
  // Script positions (reference layout, top-left) are centred on the taller screen.
  Vector2 reference = Canvas::ReferenceToScreen({0, 0});
  EXPECT_NEAR(reference.x, 0, 1e-3f);
  // The layout covers 1280 * 1.5 = 1920 of the 2400 pixels, which leaves 240 above and below.
  EXPECT_NEAR(reference.y, (2400 - 1280 * 1.5f) / 2, 1e-3f);
}

TEST_F(CanvasTest, AnchorsPivotAndPositionPlaceARect) {
  // The panel's centre is 10 right of and 20 above the screen's, at pixel (370, 620), so it spans
  // x 170 to 570 and y 470 to 770. The other rectangles follow from these edges.
  Node* panel = Ui(_canvasNode, "Panel", {0.5f, 0.5f}, {400, 300}, {10, 20});
  Node* corner = Ui(panel, "Corner", {1, 1}, {50, 40}, {0, 0});
  // With the pivot on its own top right corner, the item lies inside the panel's corner instead of
  // straddling it.
  corner->GetComponent<RectTransform>()->SetPivot({1, 1});
  Node* fill = panel->CreateChild("Fill");
  fill->AddComponent<RectTransform>()->Stretch(10);
  Node* band = panel->CreateChild("Band");
  RectTransform* bandRect = band->AddComponent<RectTransform>();
  // Anchors that differ in x stretch the band along the panel's bottom edge. Its size delta is
  // then added to the anchored span: 400 - 20 = 380 wide, while the height is plainly 30.
  bandRect->SetAnchors({0, 0}, {1, 0});
  bandRect->SetPivot({0.5f, 0});
  bandRect->SetSizeDelta({-20, 30});
  bandRect->SetAnchoredPosition({0, 5});

  struct Case {
    Node* Item;
    Rect Screen;  // top-left origin, pixels (scale 1 at 720 x 1280)
  };
  const Case cases[] = {
      {panel, {370 - 200, 620 - 150, 400, 300}},
      {corner, {570 - 50, 470, 50, 40}},
      {fill, {180, 480, 380, 280}},
      {band, {180, 770 - 5 - 30, 380, 30}},
  };
  for (const Case& c : cases) ExpectRect(c.Item->GetComponent<RectTransform>()->ScreenRect(), c.Screen);
}

TEST_F(CanvasTest, ScaleAndRotationApplyAboutThePivot) {
  Node* panel = Ui(_canvasNode, "Panel", {0.5f, 0.5f}, {100, 50}, {0, 0});
  panel->SetLocalScale({2, 2, 1});
  // The centre stays at (360, 640) while the size doubles, so the left edge is 360 - 100 = 260.
  ExpectRect(panel->GetComponent<RectTransform>()->ScreenRect(), {260, 590, 200, 100});
  panel->SetLocalScale({1, 1, 1});
  panel->SetLocalEulerAngles({0, 0, 90});
  ExpectRect(panel->GetComponent<RectTransform>()->ScreenRect(), {335, 590, 50, 100});
  // This point is 40 pixels above the centre: outside the unturned half height of 25, inside the
  // turned one of 50.
  EXPECT_TRUE(panel->GetComponent<RectTransform>()->ContainsScreenPoint({360, 600}));
  EXPECT_FALSE(panel->GetComponent<RectTransform>()->ContainsScreenPoint({400, 640}));  // inside before turning
}

TEST_F(CanvasTest, RaycastFindsTheTopmostGraphicAndRespectsGroupsAndMasks) {
  Node* back = Ui(_canvasNode, "Back", {0.5f, 0.5f}, {400, 400}, {});
  Image* backImage = back->AddComponent<Image>();
  Node* front = Ui(_canvasNode, "Front", {0.5f, 0.5f}, {100, 100}, {});
  Image* frontImage = front->AddComponent<Image>();
  Node* child = Ui(back, "Child", {0.5f, 0.5f}, {50, 50}, {150, 0});
  Image* childImage = child->AddComponent<Image>();

  // In pixels, back spans x 160 to 560, front 310 to 410 and child 485 to 535, so each point below
  // tests a known overlap.
  EXPECT_EQ(Canvas::Raycast({360, 640}), frontImage);   // later sibling is on top
  EXPECT_EQ(Canvas::Raycast({510, 640}), childImage);   // children over parents
  EXPECT_EQ(Canvas::Raycast({200, 500}), backImage);
  EXPECT_EQ(Canvas::Raycast({10, 10}), nullptr);

  frontImage->SetRaycastTarget(false);
  // A graphic that is no raycast target lets the hit through to what lies beneath it.
  EXPECT_EQ(Canvas::Raycast({360, 640}), backImage);
  CanvasGroup* group = back->AddComponent<CanvasGroup>();
  group->SetBlocksRaycasts(false);
  // The group sits on the back node itself and takes that node's own image out of the hit test.
  EXPECT_EQ(Canvas::Raycast({360, 640}), nullptr);
  group->SetBlocksRaycasts(true);

  // A mask on the back panel hides the part of the child that sticks out.
  child->GetComponent<RectTransform>()->SetAnchoredPosition({210, 0});
  // The child now spans x 545 to 595, past the back panel's right edge at 560, and can still be
  // hit there.
  EXPECT_EQ(Canvas::Raycast({575, 640}), childImage);
  back->AddComponent<ClipMask>();
  EXPECT_EQ(Canvas::Raycast({575, 640}), nullptr);
  // 555 lies within both the child and the mask, so clipping removes only the part beyond 560.
  EXPECT_EQ(Canvas::Raycast({555, 640}), childImage);

  back->SetActive(false);
  EXPECT_EQ(Canvas::Raycast({200, 500}), nullptr);
}

TEST_F(CanvasTest, AHigherSortOrderCanvasIsHitFirst) {
  Node* popupNode = Root().CreateChild("PopupCanvas");
  popupNode->AddComponent<Canvas>()->SetSortOrder(10);
  Image* popup = Ui(popupNode, "Popup", {0.5f, 0.5f}, {100, 100}, {})->AddComponent<Image>();
  // Created after the popup, so creation order alone would not explain why the popup wins where
  // the two overlap.
  Image* screen = Ui(_canvasNode, "Screen", {0.5f, 0.5f}, {700, 1000}, {})->AddComponent<Image>();
  Step();
  EXPECT_EQ(Canvas::Raycast({360, 640}), popup);
  EXPECT_EQ(Canvas::Raycast({30, 640}), screen);
  ASSERT_EQ(Canvas::All().size(), 2u);
  // With two canvases listed, the one hit first is the last: the list runs opposite to the hit
  // order.
  EXPECT_EQ(Canvas::All().front(), _canvas);
}

TEST_F(CanvasTest, TheStateDumpListsTheActiveCanvasNodes) {
  Node* menu = Ui(_canvasNode, "Menu", {0.5f, 0.5f}, {10, 10}, {});
  Ui(menu, "Play", {0.5f, 0.5f}, {10, 10}, {});
  Ui(_canvasNode, "Hidden", {0.5f, 0.5f}, {10, 10}, {})->SetActive(false);
  Canvas::RegisterStateSection();
  nlohmann::json state = StateDump::Collect();
  ASSERT_TRUE(state.contains("runtime"));
  const nlohmann::json& runtime = state["runtime"];
  EXPECT_EQ(runtime["screen"]["width"], 720);
  std::vector<std::string> nodes = runtime["canvasNodes"];
  std::string root = _canvasNode->Path();
  // Parents come before their children; the canvas node itself and the inactive node are left out.
  EXPECT_EQ(nodes, (std::vector<std::string>{root + "/Menu", root + "/Menu/Play"}));
}

TEST_F(CanvasTest, WorldPointsMapOntoTheCanvasThroughTheMainCamera) {
  EXPECT_EQ(Canvas::WorldToCanvas({3, 4, 0}), Vector2(3, 4));  // no camera yet: unchanged
  Screen::SetSize(1080, 2400);
  Node* cameraNode = Root().CreateChild("Camera");
  cameraNode->SetLocalPosition({1, 0, -10});
  cameraNode->AddComponent<Camera>()->SetOrthographicSize(10);  // 120 pixels a unit, 80 canvas units
  Step();
  // The camera stands at x 1, so the point is 1 unit right of the view's centre and 5 above it.
  // The centre is canvas (360, 800), and 80 units are added for x and 400 for y.
  Vector2 canvas = Canvas::WorldToCanvas({2, 5, 0});
  EXPECT_NEAR(canvas.x, 360 + 80, 1e-3f);
  EXPECT_NEAR(canvas.y, 800 + 400, 1e-3f);
  Vector3 world = Canvas::CanvasToWorld(canvas);
  EXPECT_NEAR(world.x, 2, 1e-4f);
  EXPECT_NEAR(world.y, 5, 1e-4f);
}
