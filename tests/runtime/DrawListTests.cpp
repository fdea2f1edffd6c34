/*
 * Checks what a draw list collects from a small scene: how many commands come out and in which
 * order, where the vertices land, and which clips, tints and text runs go with them. The fixture
 * builds one orthographic camera, one canvas and two plain pictures, and the tests add sprites or
 * images and then call CollectFrame() before reading the list. Expected positions are worked out
 * by hand from a screen centred at 360, 640 with 160 pixels to a world unit and y growing
 * downwards. The radial fill test needs no scene at all, as it checks a static polygon function in
 * unit coordinates.
 */
#include "runtime/Camera.h"
#include "runtime/Canvas.h"
#include "runtime/CanvasGroup.h"
#include "runtime/ClipMask.h"
#include "runtime/DrawList.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "runtime/PictureLibrary.h"
#include "runtime/RectTransform.h"
#include "runtime/Screen.h"
#include "runtime/Sprite.h"
#include "runtime/Text.h"
#include "support/TestSupport.h"

#include <cmath>
#include <functional>

namespace {
// Shared scene for the tests below. The picture pointers come from the library, so tests compare
// textures by identity rather than by content.
class DrawListTest : public RuntimeTest {
 protected:
  // Sets the screen and the library to a known state before anything is registered or placed.
  // Orthographic size 4 means 8 world units from top to bottom, which is where the tests get their
  // 160 pixels a unit. One step runs before the test body adds its own nodes.
  void SetUp() override {
    RuntimeTest::SetUp();
    Screen::Reset();
    PictureLibrary::Clear();
    _a = PictureLibrary::Add("a", Picture(8, 8, {255, 0, 0, 255}));
    _b = PictureLibrary::Add("b", Picture(8, 8, {0, 255, 0, 255}));
    Root().CreateChild("Camera")->AddComponent<Camera>()->SetOrthographicSize(4);
    _canvasNode = Root().CreateChild("Canvas");
    _canvasNode->AddComponent<Canvas>();
    Step();
  }
  // The library is emptied last, so the pictures are still registered while the base class tears
  // down.
  void TearDown() override {
    RuntimeTest::TearDown();
    PictureLibrary::Clear();
  }
  // Creates the sprite under the root, outside the canvas, so it sorts by layer and order. The
  // picture is given by name and need not exist, which the missing picture test uses.
  Sprite* AddSprite(const std::string& name, const std::string& picture, int layer, int order, Vector3 position = {}) {
    Node* node = Root().CreateChild(name);
    node->SetLocalPosition(position);
    Sprite* sprite = node->AddComponent<Sprite>(picture);
    sprite->SetSortingLayer(layer);
    sprite->SetSortingOrder(order);
    return sprite;
  }
  // Places the rectangle by its centre: with the canvas as parent, a size of 200 x 100 covers x
  // 260 to 460 and y 590 to 690. Without a picture name the image still draws, but its command has
  // a null texture.
  Image* AddImage(Node* parent, const std::string& name, Vector2 size, const std::string& picture = "") {
    Node* node = parent->CreateChild(name);
    node->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, size);
    return node->AddComponent<Image>(picture);
  }
  // The first vertex of each triangle command, by colour of the picture it draws.
  std::vector<const Picture*> Textures() {
    // Holds one entry per command in draw order, so quads merged into one command appear once.
    std::vector<const Picture*> out;
    for (const DrawCommand& c : _list.Commands()) out.push_back(c.Texture);
    return out;
  }
  // Reused for several frames within a test; CollectFrame() starts each one afresh, while direct
  // AddSprite() calls need Clear() first.
  DrawList _list;
  const Picture* _a = nullptr;
  const Picture* _b = nullptr;
  Node* _canvasNode = nullptr;
};

// Shoelace formula: sums the cross product of each edge's end points and halves it. The unit
// square gives 0 + 1 + 1 + 0 = 2, so an area of 1. The absolute value makes the winding
// irrelevant, which matters because fills sweep both ways.
float PolygonArea(const std::vector<Vector2>& p) {
  float area = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vector2& a = p[i];
    const Vector2& b = p[(i + 1) % p.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return std::fabs(area) / 2;
}
}  // namespace

// Sprites are added out of order on purpose. Layer decides first, so order -5 on layer 1 still
// draws last; within layer 0, order 1 comes before the two sprites with order 2.
TEST_F(DrawListTest, WorldSpritesSortByLayerThenOrderThenHierarchyAndMergeWhenTheyCan) {
  AddSprite("TopLayer", "b", 1, -5);
  AddSprite("Low", "a", 0, 2);
  AddSprite("Lowest", "b", 0, 1);
  AddSprite("SameAsLow", "a", 0, 2);  // same key as "Low": hierarchy order, and merged with it
  _list.CollectFrame();
  EXPECT_EQ(Textures(), (std::vector<const Picture*>{_b, _a, _b}));
  // Two merged quads of two triangles each: 2 * 6 = 12 vertices.
  EXPECT_EQ(_list.Commands()[1].VertexCount, 12u);
}

TEST_F(DrawListTest, ASpriteCoversItsSizeInWorldUnitsAndTakesItsColour) {
  // Centred on 1, 1 and doubled in scale, the block spans 0 to 2, so an unscaled sprite is one
  // unit wide here.
  Sprite* sprite = AddSprite("Block", "a", 0, 0, {1, 1, 0});
  sprite->SetColor({1, 1, 1, 0.5f});
  sprite->GetNode().SetLocalScale({2, 2, 1});
  _list.CollectFrame();
  ASSERT_EQ(_list.Vertices().size(), 6u);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (const DrawVertex& v : _list.Vertices()) {
    minX = std::min(minX, v.X);
    maxX = std::max(maxX, v.X);
    minY = std::min(minY, v.Y);
    maxY = std::max(maxY, v.Y);
    // Half of 255 is 127.5, which must round up to 128 rather than be cut to 127.
    EXPECT_EQ(v.A, 128);
  }
  // 160 pixels a unit; the block spans world 0..2 on both axes.
  EXPECT_FLOAT_EQ(minX, 360);
  // World x 2 lies 2 * 160 = 320 pixels right of the centre at 360.
  EXPECT_FLOAT_EQ(maxX, 680);
  // World y grows upwards but screen y downwards, so the block's top edge has the smaller value:
  // 640 - 2 * 160.
  EXPECT_FLOAT_EQ(minY, 640 - 320);
  EXPECT_FLOAT_EQ(maxY, 640);
}

// The world sprite has by far the highest layer and order, yet comes first, because the canvas is
// drawn after all world sprites. Within the canvas a parent precedes its child, and the child
// precedes the parent's next sibling.
TEST_F(DrawListTest, TheCanvasDrawsOverTheWorldChildrenOverParents) {
  AddSprite("World", "a", 100, 100);
  Image* parent = AddImage(_canvasNode, "Parent", {100, 100}, "b");
  AddImage(&parent->GetNode(), "Child", {50, 50}, "a");
  AddImage(_canvasNode, "Plain", {10, 10});
  _list.CollectFrame();
  EXPECT_EQ(Textures(), (std::vector<const Picture*>{_a, _b, _a, nullptr}));
}

TEST_F(DrawListTest, MissingPicturesInactiveNodesAndInvisibleGraphicsDrawNothing) {
  // Must exist before the first frame is collected, or the single warning would be missed.
  LogCapture capture;
  AddSprite("Missing", "nope", 0, 0);
  AddImage(_canvasNode, "Off", {10, 10}, "a")->GetNode().SetActive(false);
  AddImage(_canvasNode, "Clear", {10, 10}, "a")->SetAlpha(0);
  AddImage(_canvasNode, "Disabled", {10, 10}, "a")->SetEnabled(false);
  _list.CollectFrame();
  _list.CollectFrame();  // a second frame warns no more
  EXPECT_TRUE(_list.Commands().empty());
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0].Message, "[PictureLibrary] No picture named nope");
}

TEST_F(DrawListTest, GroupAlphaMultipliesDownTheTree) {
  Image* panel = AddImage(_canvasNode, "Panel", {100, 100});
  // The group sits on the panel's own node and fades the panel itself as well as what lies beneath
  // it.
  panel->GetNode().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  Image* inner = AddImage(&panel->GetNode(), "Inner", {10, 10});
  inner->GetNode().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  inner->SetAlpha(0.8f);
  _list.CollectFrame();
  ASSERT_EQ(_list.Vertices().size(), 12u);
  EXPECT_EQ(_list.Vertices()[0].A, 128);
  // Vertices 0 to 5 are the panel, so 6 is the first of the inner image. Its alpha of 0.2 becomes
  // 0.2 * 255 = 51.
  EXPECT_EQ(_list.Vertices()[6].A, 51);  // 0.5 * 0.5 * 0.8
}

TEST_F(DrawListTest, AClipMaskClipsItsChildrenButNotItself) {
  Image* mask = AddImage(_canvasNode, "Mask", {200, 100}, "a");
  mask->GetNode().AddComponent<ClipMask>();
  // Larger than the mask in both directions, so the clip checked below must come from the mask's
  // rectangle and not from the child's.
  AddImage(&mask->GetNode(), "Inside", {400, 400}, "b");
  AddImage(_canvasNode, "After", {10, 10}, "b");
  _list.CollectFrame();
  const auto& commands = _list.Commands();
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_FALSE(commands[0].Clipped);
  EXPECT_TRUE(commands[1].Clipped);
  // The mask is centred: 360 - 200 / 2 = 260, and 640 - 100 / 2 = 590.
  EXPECT_FLOAT_EQ(commands[1].Clip.x, 260);
  EXPECT_FLOAT_EQ(commands[1].Clip.y, 590);
  EXPECT_FLOAT_EQ(commands[1].Clip.width, 200);
  EXPECT_FLOAT_EQ(commands[1].Clip.height, 100);
  EXPECT_FALSE(commands[2].Clipped);  // same picture as before, but not merged across the clip
}

// A partial fill crops the picture instead of squeezing it, so screen bounds and picture bounds
// shrink by the same share. A quarter from the right keeps 50 of 200 pixels, x 410 to 460, and u
// from 0.75 to 1. V grows downwards like screen y, so the bottom half shows v 0.5 to 1.
TEST_F(DrawListTest, HorizontalAndVerticalFillsShowTheirShare) {
  struct Case {
    FillMethod Method;
    FillOrigin Origin;
    float Amount;
    float X0, X1, Y0, Y1;  // screen bounds
    float U0, U1, V0, V1;  // picture bounds
  };
  // The image is 200 x 100 centred: screen x 260..460, y 590..690.
  const Case cases[] = {
      {FillMethod::Horizontal, FillOrigin::Left, 0.25f, 260, 310, 590, 690, 0, 0.25f, 0, 1},
      {FillMethod::Horizontal, FillOrigin::Right, 0.25f, 410, 460, 590, 690, 0.75f, 1, 0, 1},
      {FillMethod::Vertical, FillOrigin::Bottom, 0.5f, 260, 460, 640, 690, 0, 1, 0.5f, 1},
      {FillMethod::Vertical, FillOrigin::Top, 0.5f, 260, 460, 590, 640, 0, 1, 0, 0.5f},
  };
  Image* image = AddImage(_canvasNode, "Bar", {200, 100}, "a");
  image->SetType(ImageType::Filled);
  for (const Case& c : cases) {
    image->SetFillMethod(c.Method);
    image->SetFillOrigin(c.Origin);
    image->SetFillAmount(c.Amount);
    _list.CollectFrame();
    ASSERT_EQ(_list.Vertices().size(), 6u);
    // The bounds start inverted so that the first vertex replaces both ends; vertex order within
    // the quad then does not matter.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f, u0 = 1e9f, u1 = -1e9f, v0 = 1e9f, v1 = -1e9f;
    for (const DrawVertex& v : _list.Vertices()) {
      x0 = std::min(x0, v.X), x1 = std::max(x1, v.X), y0 = std::min(y0, v.Y), y1 = std::max(y1, v.Y);
      u0 = std::min(u0, v.U), u1 = std::max(u1, v.U), v0 = std::min(v0, v.V), v1 = std::max(v1, v.V);
    }
    EXPECT_FLOAT_EQ(x0, c.X0);
    EXPECT_FLOAT_EQ(x1, c.X1);
    EXPECT_FLOAT_EQ(y0, c.Y0);
    EXPECT_FLOAT_EQ(y1, c.Y1);
    EXPECT_FLOAT_EQ(u0, c.U0);
    EXPECT_FLOAT_EQ(u1, c.U1);
    EXPECT_FLOAT_EQ(v0, c.V0);
    EXPECT_FLOAT_EQ(v1, c.V1);
  }
  // An empty fill must add no vertices, not a quad of zero width.
  image->SetFillAmount(0);
  _list.CollectFrame();
  EXPECT_TRUE(_list.Vertices().empty());
  image->SetFillAmount(2);  // clamped to full
  EXPECT_FLOAT_EQ(image->FillAmount(), 1);
}

// Angles are in degrees, counterclockwise from the right, about the centre of a unit square whose
// y grows upwards. An eighth clockwise from 90 runs from the middle of the top edge to the top
// right corner, a triangle of 0.5 * 0.5 / 2 = 0.125. At 0.99 the missing 3.6 degrees form a
// triangle of height 0.5 and base 0.5 * tan(3.6°), hence the subtracted area.
TEST_F(DrawListTest, RadialFillSweepsTheSquareFromItsOrigin) {
  struct Case {
    float Amount;
    float Start;
    bool Clockwise;
    float Area;
    Vector2 Inside;   // a point the sweep covers
    Vector2 Outside;  // a point it does not
  };
  const Case cases[] = {
      {0.125f, 90, true, 0.125f, {0.6f, 0.9f}, {0.4f, 0.9f}},
      {0.25f, 90, true, 0.25f, {0.9f, 0.9f}, {0.1f, 0.9f}},
      {0.25f, 90, false, 0.25f, {0.1f, 0.9f}, {0.9f, 0.9f}},
      {0.5f, 0, true, 0.5f, {0.5f, 0.1f}, {0.5f, 0.9f}},
      {0.75f, 270, false, 0.75f, {0.9f, 0.9f}, {0.1f, 0.1f}},
      {0.99f, 90, true, 1 - 0.125f * std::tan(3.6f * 3.14159265f / 180), {0.1f, 0.5f}, {0.495f, 0.999f}},  // a thin wedge left
  };
  // Walks the polygon as a fan of triangles around its first point. An empty fan has no triangle
  // and contains nothing.
  auto contains = [](const std::vector<Vector2>& fan, Vector2 p) {
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
      Vector2 a = fan[0], b = fan[i], c = fan[i + 1];
      auto side = [](Vector2 p1, Vector2 p2, Vector2 q) { return (p2.x - p1.x) * (q.y - p1.y) - (p2.y - p1.y) * (q.x - p1.x); };
      float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
      // A point is outside a triangle only when it lies on different sides of its edges. Testing
      // for mixed signs works for either winding and counts points on an edge as inside.
      bool negative = d1 < 0 || d2 < 0 || d3 < 0, positive = d1 > 0 || d2 > 0 || d3 > 0;
      if (!(negative && positive)) return true;
    }
    return false;
  };
  for (const Case& c : cases) {
    auto fan = DrawList::RadialFillPolygon(c.Amount, c.Start, c.Clockwise);
    EXPECT_NEAR(PolygonArea(fan), c.Area, 2e-3f) << c.Amount << " from " << c.Start;
    EXPECT_TRUE(contains(fan, c.Inside)) << c.Amount << " from " << c.Start;
    EXPECT_FALSE(contains(fan, c.Outside)) << c.Amount << " from " << c.Start;
  }
  EXPECT_TRUE(DrawList::RadialFillPolygon(0, 90, true).empty());
}

TEST_F(DrawListTest, SlicedImagesKeepTheirCornersAtAnySize) {
  Picture panel(40, 40, {255, 255, 255, 255});
  // Ten of 40 pixels on each side, so a corner takes a quarter of the picture in u and v.
  panel.SetBorder({10, 10, 10, 10});
  PictureLibrary::Add("panel", panel);
  Image* image = AddImage(_canvasNode, "Panel", {300, 100}, "panel");
  image->SetType(ImageType::Sliced);
  _list.CollectFrame();
  // Three columns by three rows of patches, each a quad of six vertices.
  ASSERT_EQ(_list.Vertices().size(), 9u * 6u);
  // The first quad is the lower-left corner: 10 x 10 pixels, the picture's corner.
  float x0 = 1e9f, x1 = -1e9f, u1 = -1e9f;
  for (int i = 0; i < 6; ++i) {
    const DrawVertex& v = _list.Vertices()[i];
    x0 = std::min(x0, v.X), x1 = std::max(x1, v.X), u1 = std::max(u1, v.U);
  }
  EXPECT_FLOAT_EQ(x1 - x0, 10);
  EXPECT_FLOAT_EQ(u1, 0.25f);
  // Squeezed below its borders, the corners shrink together instead of overlapping.
  image->GetNode().GetComponent<RectTransform>()->SetSizeDelta({10, 100});
  _list.CollectFrame();
  // A width of 10 around the centre at 360 leaves x 355 to 365, although the two side borders
  // together ask for 20.
  for (const DrawVertex& v : _list.Vertices()) {
    EXPECT_GE(v.X, 355 - 1e-3f);
    EXPECT_LE(v.X, 365 + 1e-3f);
  }
}

TEST_F(DrawListTest, SlicedSpritesKeepTheirCornersInWorldUnitsAtAnySize) {
  Picture frame(40, 40, {255, 255, 255, 255});
  frame.SetBorder({10, 10, 10, 10});
  PictureLibrary::Add("frame", frame);
  Sprite* sprite = AddSprite("Frame", "frame", 0, 0);
  // 1280 / 8 = 160 pixels a unit.
  const float pixelsPerUnit = Screen::Height() / 8.0f;  // orthographic size 4
  // The second argument is the world size of one picture pixel: 10 * 0.05 = 0.5 units, or 80
  // pixels on screen.
  sprite->SetSliced(true, 0.05f);                       // a 10-pixel border is half a unit
  for (Vector2 size : {Vector2{4, 2}, Vector2{7, 5}}) {
    SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
    sprite->SetSize(size);
    // AddSprite() is called directly here and appends to the list, so the previous size's vertices
    // must go first.
    _list.Clear();
    _list.AddSprite(*sprite, *Camera::Main());
    ASSERT_EQ(_list.Vertices().size(), 9u * 6u);
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f, u1 = -1e9f;
    for (int i = 0; i < 6; ++i) {
      const DrawVertex& v = _list.Vertices()[i];
      x0 = std::min(x0, v.X), x1 = std::max(x1, v.X), y0 = std::min(y0, v.Y), y1 = std::max(y1, v.Y);
      u1 = std::max(u1, v.U);
    }
    // The lower-left corner: half a unit square whatever the sprite's size, the picture's corner.
    EXPECT_NEAR(x1 - x0, 0.5f * pixelsPerUnit, 1e-3f);
    EXPECT_NEAR(y1 - y0, 0.5f * pixelsPerUnit, 1e-3f);
    // Width 4 starts at 360 - 2 * 160 = 40. Width 7 starts at -200, so vertices beyond the screen
    // edge are kept rather than trimmed.
    EXPECT_NEAR(x0, Screen::Width() / 2.0f - size.x / 2 * pixelsPerUnit, 1e-3f);
    EXPECT_FLOAT_EQ(u1, 0.25f);
  }
  // Not sliced: one stretched quad.
  sprite->SetSliced(false);
  _list.Clear();
  _list.AddSprite(*sprite, *Camera::Main());
  EXPECT_EQ(_list.Vertices().size(), 6u);
}

TEST_F(DrawListTest, TextRunsCarryTheirRectSizeAndTint) {
  Node* node = _canvasNode->CreateChild("Label");
  node->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {300, 60});
  // The scale reaches the run's pixel size, 30 * 2 = 60, while its local rectangle keeps the
  // unscaled width of 300.
  node->SetLocalScale({2, 2, 1});
  Text* text = node->AddComponent<Text>("Hello");
  text->SetFontSize(30);
  text->SetColor({1, 0, 0, 0.5f});
  node->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  _list.CollectFrame();
  ASSERT_EQ(_list.Texts().size(), 1u);
  const TextRun& run = _list.Texts()[0];
  EXPECT_EQ(run.Source, text);
  EXPECT_FLOAT_EQ(run.PixelSize, 60);
  // The text's own alpha times the group's on the same node: 0.5 * 0.5.
  EXPECT_FLOAT_EQ(run.Tint.a, 0.25f);
  EXPECT_FLOAT_EQ(run.LocalRect.width, 300);
  text->SetText("");
  _list.CollectFrame();
  EXPECT_TRUE(_list.Texts().empty());
}

TEST_F(DrawListTest, TheFingerprintChangesWithEverythingThatShowsAndOnlyThen) {
  Image* image = AddImage(_canvasNode, "Panel", {100, 100}, "a");
  Node* labelNode = _canvasNode->CreateChild("Label");
  labelNode->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {200, 50});
  Text* label = labelNode->AddComponent<Text>("Score");
  // Collects a complete new frame on each call, so a hash always reflects the scene as it stands.
  auto fingerprint = [this] {
    _list.CollectFrame();
    return _list.Fingerprint();
  };
  const uint64_t still = fingerprint();
  EXPECT_EQ(fingerprint(), still) << "an unchanged frame hashes the same";
  // The fixture keeps its pictures const, so the cast is needed to mark one as changed.
  const_cast<Picture*>(_a)->Touch();
  const uint64_t touched = fingerprint();
  EXPECT_NE(touched, still) << "new content in a picture on screen";
  const_cast<Picture*>(_b)->Touch();
  EXPECT_EQ(fingerprint(), touched) << "a picture not on screen changes nothing";
  // The changes add up and their order matters: "picture" puts _b on screen, and only then can
  // touching _b alter the hash. The last entry changes no vertex, so the hash has to cover the
  // camera's background too.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"colour", [&] { image->SetColor(Color(0.5f, 0.5f, 0.5f)); }},
      {"position", [&] { image->GetNode().GetComponent<RectTransform>()->SetAnchoredPosition({3, 0}); }},
      {"picture", [&] { image->SetPicture("b"); }},
      {"picture content", [&] { const_cast<Picture*>(_b)->Touch(); }},
      {"text", [&] { label->SetText("Score!"); }},
      {"text outline", [&] { label->SetOutline(TextOutline{true}); }},
      {"text size", [&] { label->SetFontSize(50); }},
      {"clear colour", [&] { Camera::Main()->SetBackgroundColor(Color(0, 0, 0)); }},
  };
  uint64_t previous = touched;
  for (const auto& [name, change] : changes) {
    change();
    const uint64_t now = fingerprint();
    EXPECT_NE(now, previous) << name;
    // Collecting again without a change rules out a hash that simply differs on every frame.
    EXPECT_EQ(fingerprint(), now) << name << " (twice)";
    previous = now;
  }
}
