// RectTransform: the layout of a UI node on the canvas — anchors (share of the parent's rect),
// pivot, size and anchored position, as in the usual phone UI systems. The anchored position is
// the node's local position (x, y), so moving a UI node with a tween moves it on the canvas; the
// node's local scale and z rotation apply about the pivot. Canvas units have y up and the origin
// at the canvas's lower-left corner. A node under a canvas without a RectTransform is a point at
// its local position. Main thread only.
#pragma once

#include "runtime/Component.h"
#include "runtime/Math.h"

// A 2D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this after `inner`: Apply(inner.Apply(p)).
  Affine2 Then(const Affine2& inner) const;
  // The inverse; a collapsed map (determinant 0) answers false.
  bool Inverse(Affine2& out) const;
  // The upright box around a mapped rectangle.
  Rect ApplyBounds(const Rect& r) const;
  // The length a unit of the local x / y axis has after mapping.
  float ScaleX() const { return std::sqrt(a * a + b * b); }
  float ScaleY() const { return std::sqrt(c * c + d * d); }
  static Affine2 Translation(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  // Translation, then rotation by `degrees` (counter-clockwise), then scale.
  static Affine2 TRS(Vector2 t, float degrees, Vector2 scale);
};

class RectTransform : public Component {
 public:
  Vector2 AnchorMin() const { return _anchorMin; }
  Vector2 AnchorMax() const { return _anchorMax; }
  void SetAnchors(Vector2 min, Vector2 max) {
    _anchorMin = min;
    _anchorMax = max;
  }
  Vector2 Pivot() const { return _pivot; }
  void SetPivot(Vector2 pivot) { _pivot = pivot; }
  // Size added to the anchors' span (with equal anchors: the size itself).
  Vector2 SizeDelta() const { return _sizeDelta; }
  void SetSizeDelta(Vector2 size) { _sizeDelta = size; }
  Vector2 AnchoredPosition() const;
  void SetAnchoredPosition(Vector2 position);

  // Convenience: anchors and pivot at one point of the parent (0..1 each), then size and position.
  void Place(Vector2 anchor, Vector2 size, Vector2 position = {}, Vector2 pivot = {0.5f, 0.5f});
  // Anchors at the parent's corners: the rect fills the parent, inset by `inset` on every side.
  void Stretch(float inset = 0);

  // The rect in the node's own space (origin at the pivot), for a parent rect of `parentSize`.
  Rect LocalRect(Vector2 parentSize) const;
  // The rect in this node's own space, using the actual parent (walks up to the canvas).
  Rect LocalRect() const;
  // Maps this node's own space to canvas units (walks up to the canvas).
  Affine2 LocalToCanvas() const;
  // Where this node's rect lies on the screen (its bounding box in pixels, top-left origin).
  Rect ScreenRect() const;
  // Whether a screen point falls inside the (possibly rotated) rect.
  bool ContainsScreenPoint(Vector2 screen) const;

  // The map from a child's space into its parent's space and the child's local rect, given the
  // parent's local rect. Used by drawing, hit tests and layouts so they agree exactly.
  static void ChildPlacement(const Node& child, const Rect& parentRect, Affine2& childToParent, Rect& childRect);

 private:
  Vector2 _anchorMin{0.5f, 0.5f};
  Vector2 _anchorMax{0.5f, 0.5f};
  Vector2 _pivot{0.5f, 0.5f};
  Vector2 _sizeDelta{100, 100};
};
