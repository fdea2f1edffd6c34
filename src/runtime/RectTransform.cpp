/*
 * Resolves UI rects from the nearest canvas down to a node and composes the affine maps that carry
 * its local points to the canvas and the screen. Both downward walks go through ChildPlacement,
 * which needs the parent's finished rect, so they must run parent first. Nothing is cached: each
 * query climbs the parents again and reads their current transforms.
 */
#include "runtime/RectTransform.h"

#include "runtime/Canvas.h"
#include "runtime/Node.h"

#include <algorithm>
#include <vector>

// The inner translation passes through this map's linear part before tx and ty are added: a scale
// by 2 after a shift of (3, 0) shifts by (6, 0).
Affine2 Affine2::Then(const Affine2& m) const {
  return {a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d, b * m.c + d * m.d, a * m.tx + c * m.ty + tx,
          b * m.tx + d * m.ty + ty};
}

// `out` must be another object than this one, since its fields are written while a to d are still
// being read. It stays untouched on false.
bool Affine2::Inverse(Affine2& out) const {
  float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f) return false;
  float inv = 1 / det;
  out.a = d * inv;
  out.b = -b * inv;
  out.c = -c * inv;
  out.d = a * inv;
  // Uses the linear part just inverted, so it must follow the four lines above.
  out.tx = -(out.a * tx + out.c * ty);
  out.ty = -(out.b * tx + out.d * ty);
  return true;
}

// (a, b) is where the scaled x axis lands and (c, d) the scaled y axis.
Affine2 Affine2::TRS(Vector2 t, float degrees, Vector2 scale) {
  float radians = degrees * 3.14159265358979f / 180.0f;
  float cs = std::cos(radians), sn = std::sin(radians);
  return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, t.x, t.y};
}

Vector2 RectTransform::AnchoredPosition() const { return GetNode().LocalPosition().XY(); }

void RectTransform::SetAnchoredPosition(Vector2 position) {
  Vector3 local = GetNode().LocalPosition();
  GetNode().SetLocalPosition({position.x, position.y, local.z});
}

void RectTransform::Place(Vector2 anchor, Vector2 size, Vector2 position, Vector2 pivot) {
  _anchorMin = _anchorMax = anchor;
  _pivot = pivot;
  _sizeDelta = size;
  SetAnchoredPosition(position);
}

void RectTransform::Stretch(float inset) {
  _anchorMin = {0, 0};
  _anchorMax = {1, 1};
  // Negative because it shrinks the anchors' span: inset 10 in a parent 200 wide leaves 180, from
  // 10 to 190 with the pivot at 0.5.
  _sizeDelta = {-2 * inset, -2 * inset};
  SetAnchoredPosition({0, 0});
}

Rect RectTransform::LocalRect(Vector2 parentSize) const {
  float width = (_anchorMax.x - _anchorMin.x) * parentSize.x + _sizeDelta.x;
  float height = (_anchorMax.y - _anchorMin.y) * parentSize.y + _sizeDelta.y;
  // Puts the pivot at the origin: width 100 with pivot 0.25 runs from -25 to 75.
  return {-_pivot.x * width, -_pivot.y * height, width, height};
}

void RectTransform::ChildPlacement(const Node& child, const Rect& parentRect, Affine2& childToParent, Rect& childRect) {
  Vector3 local = child.LocalPosition();
  Vector3 scale = child.LocalScale();
  float rotation = child.LocalEulerAngles().z;
  const RectTransform* rect = child.GetComponent<RectTransform>();
  Vector2 pivotInParent{local.x, local.y};
  if (rect != nullptr) {
    Vector2 parentSize{parentRect.width, parentRect.height};
    childRect = rect->LocalRect(parentSize);
    // Anchored position is measured from the anchors' reference point, blended by the pivot.
    Vector2 anchorMin{parentRect.x + rect->_anchorMin.x * parentSize.x, parentRect.y + rect->_anchorMin.y * parentSize.y};
    Vector2 anchorMax{parentRect.x + rect->_anchorMax.x * parentSize.x, parentRect.y + rect->_anchorMax.y * parentSize.y};
    // With a parent running from -100 to 100, both anchors at 1 give 100, while anchors 0 and 1
    // with pivot 0.5 give 0.
    Vector2 reference{Lerp(anchorMin.x, anchorMax.x, rect->_pivot.x), Lerp(anchorMin.y, anchorMax.y, rect->_pivot.y)};
    pivotInParent = reference + pivotInParent;
  } else {
    // An empty rect, so anchors of nodes below add no size and meet at this node's origin.
    childRect = {0, 0, 0, 0};
  }
  childToParent = Affine2::TRS(pivotInParent, rotation, {scale.x, scale.y});
}

namespace {
// The chain from the canvas down to `node` (canvas first); empty when not under a canvas.
std::vector<const Node*> ChainToCanvas(const Node& node, const Canvas*& canvas) {
  std::vector<const Node*> chain;
  canvas = nullptr;
  // Stops at the nearest canvas, whose own node stays out of the chain; with none, the chain
  // reaches the root and `canvas` stays null.
  for (const Node* n = &node; n != nullptr; n = n->Parent()) {
    if (const Canvas* found = n->GetComponent<Canvas>()) {
      canvas = found;
      break;
    }
    chain.push_back(n);
  }
  std::reverse(chain.begin(), chain.end());
  return chain;
}
}  // namespace

Rect RectTransform::LocalRect() const {
  const Canvas* canvas = nullptr;
  auto chain = ChainToCanvas(GetNode(), canvas);
  Rect rect = canvas != nullptr ? canvas->LocalRect() : Rect{0, 0, 0, 0};
  Affine2 ignored;
  for (const Node* n : chain) {
    // A copy, because ChildPlacement writes childRect before it has finished reading parentRect.
    Rect parent = rect;
    ChildPlacement(*n, parent, ignored, rect);
  }
  return rect;
}

Affine2 RectTransform::LocalToCanvas() const {
  const Canvas* canvas = nullptr;
  auto chain = ChainToCanvas(GetNode(), canvas);
  Rect rect = canvas != nullptr ? canvas->LocalRect() : Rect{0, 0, 0, 0};
  Affine2 matrix;
  for (const Node* n : chain) {
    Affine2 step;
    Rect parent = rect;
    ChildPlacement(*n, parent, step, rect);
    // The deeper step goes inside, so a point passes through its own node's map first and the
    // topmost one last.
    matrix = matrix.Then(step);
  }
  return matrix;
}

Rect Affine2::ApplyBounds(const Rect& r) const {
  // Once rotated, any corner can be the extreme one, so all four are mapped.
  Vector2 corners[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}};
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (Vector2 corner : corners) {
    Vector2 p = Apply(corner);
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

Rect RectTransform::ScreenRect() const {
  const Canvas* canvas = GetNode().GetComponentInParent<Canvas>();
  if (canvas == nullptr) return {};
  Affine2 toScreen = canvas->CanvasToScreenMatrix().Then(LocalToCanvas());
  return toScreen.ApplyBounds(LocalRect());
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
  const Canvas* canvas = GetNode().GetComponentInParent<Canvas>();
  if (canvas == nullptr) return false;
  Affine2 toScreen = canvas->CanvasToScreenMatrix().Then(LocalToCanvas());
  Affine2 fromScreen;
  if (!toScreen.Inverse(fromScreen)) return false;
  // Testing in local space keeps a rotated rect exact, where its screen bounds would also accept
  // the empty corners.
  return LocalRect().Contains(fromScreen.Apply(screen));
}
