// ClipMask: on a UI node with a RectTransform, clips everything drawn by its children (and
// pointer hits on them) to its rectangle. Masks nest by intersection. The clip is the on-screen
// bounding box of the rect, so a rotated mask clips to an upright box. The node's own graphic,
// if any, is not clipped. Runs only at draw and hit-test time.
#pragma once

#include "runtime/Component.h"
#include "runtime/Math.h"
#include "runtime/RectTransform.h"

class ClipMask : public Component {
 public:
  // Screen-space helpers shared by drawing and hit tests. Screen rects have x, y at the
  // top-left (smallest) corner, in pixels.
  static Rect ScreenBounds(const Affine2& toScreen, const Rect& localRect);
  static Rect Intersect(const Rect& a, const Rect& b);
};
