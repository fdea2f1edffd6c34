/*
 * Rectangle arithmetic that turns nested masks into one upright screen rectangle.
 */
#include "runtime/ClipMask.h"

#include <algorithm>

Rect ClipMask::ScreenBounds(const Affine2& toScreen, const Rect& r) { return toScreen.ApplyBounds(r); }

Rect ClipMask::Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  // Rects that do not overlap give size 0, never a negative one.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
