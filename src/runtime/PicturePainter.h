// PicturePainter: anti-aliased drawing into a Picture with signed distance shapes (negative
// inside, in pixels). Coverage comes from the distance at each pixel centre, so edges are smooth
// at any size; a larger softness gives soft shadows and glows. Pure pixel code, no SDL.
// Coordinates are pixels with the origin at the top-left corner and y pointing down.
#pragma once

#include "runtime/Math.h"
#include "runtime/Picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

class PicturePainter {
 public:
  explicit PicturePainter(Picture& target) : _target(target) {}

  // Blends `shade(p)` over the picture wherever the shape covers, with `softness` pixels of
  // falloff at the edge (1 = crisp anti-aliasing). `shade` answers a Color for a point.
  template <typename Shape, typename Shade> void FillShaded(Shape shape, Shade shade, float softness = 1.0f);
  template <typename Shape> void Fill(Shape shape, Color color, float softness = 1.0f) {
    FillShaded(shape, [color](Vector2) { return color; }, softness);
  }
  // Blends one colour over a pixel with a coverage of 0..1.
  void Blend(int x, int y, Color color, float coverage);

  // Shapes.
  static float RoundedBox(Vector2 p, Vector2 center, Vector2 halfSize, float radius);
  static float Circle(Vector2 p, Vector2 center, float radius);
  static float Capsule(Vector2 p, Vector2 a, Vector2 b, float radius);
  // A closed polygon (any winding, may be concave).
  static float Polygon(Vector2 p, const std::vector<Vector2>& points);
  // A star with `points` tips around `center`, the first tip straight up.
  static std::vector<Vector2> StarPoints(Vector2 center, float outer, float inner, int points);

  static float Union(float a, float b) { return std::min(a, b); }
  static float Subtract(float a, float b) { return std::max(a, -b); }
  static float Intersect(float a, float b) { return std::max(a, b); }

 private:
  Picture& _target;
};

template <typename Shape, typename Shade>
void PicturePainter::FillShaded(Shape shape, Shade shade, float softness) {
  if (softness < 0.01f) softness = 0.01f;
  for (int y = 0; y < _target.Height(); ++y) {
    for (int x = 0; x < _target.Width(); ++x) {
      Vector2 p{x + 0.5f, y + 0.5f};
      float distance = shape(p);
      float coverage = std::clamp(0.5f - distance / softness, 0.0f, 1.0f);
      if (coverage <= 0) continue;
      Blend(x, y, shade(p), coverage);
    }
  }
}
