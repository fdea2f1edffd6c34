/*
 * Paints the shared celebration pictures in code and builds the nodes, titles, ribbons and bursts
 * that use them. The painters describe a shape as a distance that is negative inside it, so shapes
 * combine by arithmetic; EnsurePictures() registers them by name and has to run before a builder
 * asks for one of those names. Builders anchor to the parent's centre, and the mapping functions
 * go from world or node to screen and then into the same centre-based positions, so their results
 * can be passed to the builders. The random generator is the one piece of state the code here
 * keeps between calls.
 */
#include "ui/animations/AnimationArt.h"

#include "ui/animations/QuietMotion.h"

#include "runtime/Camera.h"
#include "runtime/Canvas.h"
#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/PictureLibrary.h"
#include "runtime/PicturePainter.h"
#include "runtime/RectTransform.h"
#include "runtime/Text.h"
#include "ui/theme/UITheme.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {
constexpr float Pi = 3.14159265f;

::Picture Rays(int size) {
  ::Picture picture(size, size);
  PicturePainter painter(picture);
  const float s = static_cast<float>(size);
  const Vector2 c{s / 2, s / 2};
  // Twelve soft wedges that fade towards the rim.
  for (int i = 0; i < 12; ++i) {
    // Wedge centres lie 30 degrees apart and w is a half-width of 7.5 degrees, so wedges and gaps
    // are both 15 degrees wide: wedge 1 covers 22.5 to 37.5 degrees.
    float a = i * 2 * Pi / 12;
    float w = Pi / 24;
    std::vector<Vector2> wedge{c, {c.x + std::cos(a - w) * s * 0.5f, c.y + std::sin(a - w) * s * 0.5f},
                               {c.x + std::cos(a + w) * s * 0.5f, c.y + std::sin(a + w) * s * 0.5f}};
    painter.FillShaded([&](Vector2 p) { return PicturePainter::Polygon(p, wedge); },
                       [&](Vector2 p) {
                         // d runs from 0 at the centre to 1 at the rim, so alpha falls from 0.75
                         // through 0.375 halfway to 0. The clamp keeps alpha from going negative
                         // for points past the rim.
                         float d = (p - c).Length() / (s * 0.5f);
                         return Color(1, 1, 1, std::max(0.0f, 0.75f * (1 - d)));
                       },
                       2.0f);
  }
  painter.Fill([&](Vector2 p) { return PicturePainter::Circle(p, c, s * 0.16f); }, Color(1, 1, 1, 0.35f), s * 0.12f);
  return picture;
}

::Picture Ribbon(int width, int height) {
  ::Picture picture(width, height);
  PicturePainter painter(picture);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // Two folded tails behind a rounded band, darker on the tails.
  std::vector<Vector2> left{{0, h * 0.3f}, {w * 0.16f, h * 0.3f}, {w * 0.16f, h * 0.95f}, {0, h * 0.95f}, {w * 0.06f, h * 0.62f}};
  // Mirror image of the left tail, each x replaced by w - x. The fifth point, pulled inwards at
  // 0.62 h, cuts the notch into the tail's end.
  std::vector<Vector2> right{{w, h * 0.3f}, {w * 0.84f, h * 0.3f}, {w * 0.84f, h * 0.95f}, {w, h * 0.95f}, {w * 0.94f, h * 0.62f}};
  // The picture stays white and grey because the node builder gives the whole ribbon its colour
  // through the image's tint.
  Color tail(0.78f, 0.78f, 0.78f, 1);
  painter.Fill([&](Vector2 p) { return PicturePainter::Polygon(p, left); }, tail);
  painter.Fill([&](Vector2 p) { return PicturePainter::Polygon(p, right); }, tail);
  painter.Fill([&](Vector2 p) { return PicturePainter::RoundedBox(p, {w / 2, h * 0.45f}, {w * 0.4f, h * 0.33f}, h * 0.12f); },
               Color::White());
  // The second distance is negative where y is under 0.3 h, about 38 of 128 pixels. Intersecting
  // it with the band limits the translucent white to that strip while keeping the band's rounded
  // corners.
  painter.Fill([&](Vector2 p) {
    return PicturePainter::Intersect(PicturePainter::RoundedBox(p, {w / 2, h * 0.45f}, {w * 0.4f, h * 0.33f}, h * 0.12f),
                                     p.y - h * 0.3f);
  }, Color(1, 1, 1, 0.35f));
  return picture;
}

::Picture Ring(int size) {
  ::Picture picture(size, size);
  PicturePainter painter(picture);
  const float s = static_cast<float>(size);
  // Taking the absolute distance to the circle and subtracting 0.05 s leaves a line around it. At
  // size 128 the circle's radius is about 54 and the line runs from about 47 to 60, which leaves
  // room for the soft edge before the border at 64.
  painter.Fill([&](Vector2 p) { return std::abs(PicturePainter::Circle(p, {s / 2, s / 2}, s * 0.42f)) - s * 0.05f; },
               Color::White(), 2.0f);
  return picture;
}

::Picture Sparkle(int size) {
  ::Picture picture(size, size);
  PicturePainter painter(picture);
  const float s = static_cast<float>(size);
  auto points = PicturePainter::StarPoints({s / 2, s / 2}, s * 0.48f, s * 0.12f, 4);
  painter.Fill([&](Vector2 p) { return PicturePainter::Polygon(p, points); }, Color::White(), 1.5f);
  painter.Fill([&](Vector2 p) { return PicturePainter::Circle(p, {s / 2, s / 2}, s * 0.14f); }, Color::White(), s * 0.1f);
  return picture;
}
::Picture Laurel(int width, int height) {
  ::Picture picture(width, height);
  PicturePainter painter(picture);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // A sprig curving up and to the right, leaves alternating along it.
  painter.Fill([&](Vector2 p) { return PicturePainter::Capsule(p, {w * 0.7f, h * 0.96f}, {w * 0.35f, h * 0.1f}, w * 0.03f); },
               Color::Hex(0xC9962B));
  for (int i = 0; i < 6; ++i) {
    // Leaves sit from 0.12 to 0.82 of the way along the stem, which keeps both of its ends bare.
    float t = 0.12f + 0.14f * i;
    Vector2 on{Lerp(w * 0.7f, w * 0.35f, t), Lerp(h * 0.96f, h * 0.1f, t)};
    float side = i % 2 == 0 ? -1.0f : 1.0f;
    // The sideways reach has little room to grow: leaf 1 starts at 0.609 w and its tip lands at
    // 0.909 w, before the leaf's thickness is added.
    Vector2 tip{on.x + side * w * 0.3f, on.y - h * 0.07f};
    painter.Fill([&](Vector2 p) { return PicturePainter::Capsule(p, on, tip, w * 0.085f); }, Color::Hex(0xF6CB45), 1.5f);
    // A thin highlight along the first 60 percent of the leaf, its far end shifted by 2 pixels. It
    // has to be painted after the leaf to show on it.
    painter.Fill([&](Vector2 p) { return PicturePainter::Capsule(p, on, {Lerp(on.x, tip.x, 0.6f), Lerp(on.y, tip.y, 0.6f) - 2}, w * 0.03f); },
                 Color(1, 1, 1, 0.35f), 1.5f);
  }
  return picture;
}

// Black with a round hole: the iris wipe.
::Picture Iris(int size) {
  ::Picture picture(size, size);
  PicturePainter painter(picture);
  const float s = static_cast<float>(size);
  // Negating the distance swaps inside and outside, so everything beyond 0.42 of the size is
  // painted and the circle stays transparent.
  painter.Fill([&](Vector2 p) { return -PicturePainter::Circle(p, {s / 2, s / 2}, s * 0.42f); }, Color::Hex(0x0B0E1C), 2.0f);
  return picture;
}
}  // namespace

// Repeated calls are cheap, so each animation's Create() can call this first: a name that is
// already present is skipped, and registering a painter does not run it.
void AnimationArt::EnsurePictures() {
  UITheme::EnsurePictures();
  PictureLibrary::AddGenerated();
  // Each painted when first drawn.
  if (!PictureLibrary::Has("anim_rays")) PictureLibrary::AddLazy("anim_rays", [] { return Rays(256); });
  // The leading :: selects the painter above. Inside this member function a plain Ribbon would
  // mean AnimationArt::Ribbon, which builds a node.
  if (!PictureLibrary::Has("anim_ribbon")) PictureLibrary::AddLazy("anim_ribbon", [] { return ::Ribbon(512, 128); });
  if (!PictureLibrary::Has("anim_ring")) PictureLibrary::AddLazy("anim_ring", [] { return Ring(128); });
  if (!PictureLibrary::Has("anim_laurel")) PictureLibrary::AddLazy("anim_laurel", [] { return Laurel(128, 256); });
  if (!PictureLibrary::Has("anim_iris")) PictureLibrary::AddLazy("anim_iris", [] { return Iris(256); });
  if (!PictureLibrary::Has("anim_sparkle")) PictureLibrary::AddLazy("anim_sparkle", [] { return Sparkle(64); });
}

Node* AnimationArt::Group(Node* parent, const std::string& name, Vector2 size, Vector2 position) {
  return UITheme::UiNode(parent, name, {0.5f, 0.5f}, size, position);
}

Image* AnimationArt::Picture(Node* parent, const std::string& name, const std::string& picture, Vector2 size,
                             Vector2 position, Color tint) {
  return UITheme::Picture(parent, name, picture, {0.5f, 0.5f}, size, position, tint);
}

Text* AnimationArt::Title(Node* parent, const std::string& name, const std::string& text, float fontSize, Color color,
                          Vector2 position, Vector2 size) {
  Text* label = UITheme::Label(parent, name, text, {0.5f, 0.5f}, size, position, fontSize, color,
                               TextAlign::MiddleCenter, true);
  label->SetWrap(false);
  // Best fit may shrink the text to half the requested size and no further: a 48 point title stops
  // at 24.
  label->EnableBestFit(fontSize * MinTitleScale);
  TextOutline outline;
  outline.Enabled = true;
  outline.Tint = Color(0.16f, 0.1f, 0.3f, 0.95f);
  // The outline grows with the type but never gets thinner than 2: size 56 gives 4, and below size
  // 28 the minimum applies.
  outline.Width = std::max(2.0f, fontSize / 14);
  label->SetOutline(outline);
  TextShadow shadow;
  shadow.Enabled = true;
  shadow.Offset = {0, -fontSize / 12};
  label->SetShadow(shadow);
  return label;
}

// Every measure follows from width. A width of 520 gives a node of 520 by 130, type of about 47
// and a text area of about 406 by 87. The 4:1 shape matches the 512 by 128 picture, so the artwork
// is not distorted.
Node* AnimationArt::Ribbon(Node* parent, const std::string& name, const std::string& text, float width, Color color,
                           Vector2 position) {
  Node* node = Group(parent, name, {width, width / 4}, position);
  Image* band = node->AddComponent<Image>("anim_ribbon");
  band->SetColor(color);
  band->SetRaycastTarget(false);
  // A long line may take two lines on the band rather than shrink past reading.
  Title(node, "Text", text, width / 11, Color::White(), {0, width * 0.012f}, {width * 0.78f, width / 6})
      ->SetWrap(true);
  SetRibbonText(node, text);
  return node;
}

// The size is worked out anew from the ribbon's width rather than read from the label, so a short
// text set after a long one starts from full size again. The label is found by the child name
// "Text", which Ribbon() gives it; if the label or the rect is missing, nothing changes.
void AnimationArt::SetRibbonText(Node* ribbon, const std::string& text) {
  if (ribbon == nullptr) return;
  Node* node = ribbon->FindChild("Text");
  auto* label = node != nullptr ? node->GetComponent<::Text>() : nullptr;
  auto* rect = ribbon->GetComponent<RectTransform>();
  if (label == nullptr || rect == nullptr) return;
  SetFittedText(label, text, rect->SizeDelta().x / 11);
}

void AnimationArt::Burst(Node* parent, int count, float radiusMin, float radiusMax, float duration, Color tint,
                         float size, const std::string& picture, bool realTime) {
  // Sparkles flying out are pure flourish: with reduced motion there are none.
  if (QuietMotion::IsOn()) return;
  Node* burst = Group(parent, "Burst", {10, 10});
  for (int i = 0; i < count; ++i) {
    // Each spark gets an equal share of the circle and strays by up to 0.35 of it. With 18 sparks
    // the share is 20 degrees and the stray 7, so neighbours stay at least 6 degrees apart. A
    // count of 0 skips the loop and with it the division.
    float angle = (i + RandomRange(-0.35f, 0.35f)) * 2 * Pi / static_cast<float>(count);
    float radius = RandomRange(radiusMin, radiusMax);
    float scale = RandomRange(0.6f, 1.2f);
    Image* spark = Picture(burst, "Spark", picture, {size, size}, {}, tint);
    Node* node = &spark->GetNode();
    node->SetLocalScale({scale, scale, 1});
    Tween::LocalMove(node, {std::cos(angle) * radius, std::sin(angle) * radius, 0}, duration)
        .SetEase(Ease::OutCubic).SetUnscaledTime(realTime);
    Tween::RotateZ(node, RandomRange(-180.0f, 180.0f), duration).SetEase(Ease::Linear).SetUnscaledTime(realTime);
    // The delay and the fade add up to the full duration, so a spark turns invisible just as it
    // stops moving.
    Tween::Fade(spark, 0, duration * 0.6f).SetDelay(duration * 0.4f).SetEase(Ease::InQuad).SetUnscaledTime(realTime);
  }
  // The parent may be destroyed before the delay is over, so the callback holds a reference it can
  // test, not a bare pointer. The delay uses the same clock as the sparks; otherwise a pause could
  // remove them in mid-flight.
  NodeRef ref(burst);
  Tween::DelayedCall(duration, [ref] {
    if (Node* node = ref.Get()) Node::Destroy(node);
  }).SetLink(burst).SetUnscaledTime(realTime);
}

// The local origin of a rect is its pivot, so (0, 0) is the point mapped. A UI node with no rect
// on itself or its parent has its local position read as a canvas point. A null node, or a world
// node without a main camera, gives (0, 0).
Vector2 AnimationArt::ScreenPointOf(const Node* node) {
  if (node == nullptr) return {};
  if (const auto* rect = node->GetComponent<RectTransform>()) {
    return Canvas::CanvasToScreen(rect->LocalToCanvas().Apply({0, 0}));
  }
  if (node->GetComponentInParent<Canvas>() != nullptr) {
    // A UI point without a rect: its parent's space at its local position.
    const Node* up = node->Parent();
    const auto* parentRect = up != nullptr ? up->GetComponent<RectTransform>() : nullptr;
    Vector2 local{node->LocalPosition().x, node->LocalPosition().y};
    return Canvas::CanvasToScreen(parentRect != nullptr ? parentRect->LocalToCanvas().Apply(local) : local);
  }
  Camera* camera = Camera::Main();
  return camera != nullptr ? camera->WorldToScreenPoint(node->Position()) : Vector2{};
}

namespace {
// Turns a screen point into an offset from the parent's centre. Without a rect on the parent, the
// offset is measured from the middle of the canvas.
Vector2 ScreenToAnchored(Node* parent, Vector2 screen) {
  Vector2 canvasPoint = Canvas::ScreenToCanvas(screen);
  auto* rect = parent != nullptr ? parent->GetComponent<RectTransform>() : nullptr;
  if (rect == nullptr) return canvasPoint - Canvas::Size() * 0.5f;
  Affine2 inverse;
  // A parent scaled to zero, as at the start of a pop-in, has no inverse; the result is then the
  // parent's centre.
  if (!rect->LocalToCanvas().Inverse(inverse)) return {};
  Vector2 local = inverse.Apply(canvasPoint);
  Rect own = rect->LocalRect();
  // Local points count from the pivot but anchored positions from the centre. In a 200 by 100 rect
  // with its pivot in the lower left corner, local (150, 50) becomes (50, 0).
  return local - Vector2{own.x + own.width * 0.5f, own.y + own.height * 0.5f};
}
}  // namespace

// The result holds for the camera and parent as they are now; it does not follow later movement.
Vector2 AnimationArt::WorldToAnchored(Node* parent, Vector3 world) {
  Camera* camera = Camera::Main();
  if (camera == nullptr) return {};
  return ScreenToAnchored(parent, camera->WorldToScreenPoint(world));
}

// Going through the screen lets `other` be a UI node or a world node.
Vector2 AnimationArt::NodeToAnchored(Node* parent, const Node* other) {
  if (other == nullptr) return {};
  return ScreenToAnchored(parent, ScreenPointOf(other));
}

// The fixed seed repeats the same series in each run, and all callers draw from it in turn, so an
// extra call shifts the values that later callers get. There is no lock: keep calls on one thread.
float AnimationArt::RandomRange(float min, float max) {
  static std::minstd_rand generator(20261223u);
  std::uniform_real_distribution<float> pick(0.0f, 1.0f);
  return min + (max - min) * pick(generator);
}

void AnimationArt::SetScale(Node* node, float scale) {
  if (node != nullptr) node->SetLocalScale({scale, scale, scale});
}

// Starting from 0 makes the restart invisible, since -360 looks the same, and the linear ease
// keeps the speed even across it. The tween never completes, so the caller has to keep the handle
// and kill it. The node must not be null.
Tween AnimationArt::Spin(Node* node, float secondsPerTurn) {
  node->SetLocalEulerAngles({0, 0, 0});
  if (QuietMotion::IsOn()) return Tween();
  return Tween::RotateZ(node, -360, secondsPerTurn).SetEase(Ease::Linear).SetLoops(InfiniteLoops, LoopType::Restart);
}

Image* AnimationArt::Backdrop(Node* parent, const std::string& name, Color color) {
  Node* node = parent->CreateChild(name);
  // The size is fixed, not tied to the parent, so coverage ends 2000 units from the parent's
  // centre.
  node->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {4000, 4000});
  Image* image = node->AddComponent<Image>();
  image->SetColor(color);
  image->SetRaycastTarget(false);
  return image;
}

void AnimationArt::SetFittedText(::Text* label, const std::string& text, float preferred) {
  if (label == nullptr) return;
  label->SetText(text);
  label->SetFontSize(preferred);
  // The lower limit depends on the preferred size, so it has to be set again whenever that size
  // changes.
  label->EnableBestFit(preferred * MinTitleScale);
}
