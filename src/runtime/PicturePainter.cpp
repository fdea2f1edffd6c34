/*
 * Blends single pixels and measures signed distances from a point to a shape. FillShaded calls a
 * shape at each pixel centre, turns the distance into coverage and passes it to Blend, which does
 * the writing.
 */
#include "runtime/PicturePainter.h"

namespace {
float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
}  // namespace

void PicturePainter::Blend(int x, int y, Color color, float coverage) {
  float sourceAlpha = std::clamp(color.a * coverage, 0.0f, 1.0f);
  if (sourceAlpha <= 0) return;
  Color dest = _target.At(x, y).ToColor();
  float outAlpha = sourceAlpha + dest.a * (1 - sourceAlpha);
  if (outAlpha <= 0) return;
  // Colours are stored without alpha multiplied in, hence the division. Half-covered white over a
  // clear pixel gives 1 * 0.5 / 0.5 = 1, so the edge stays white instead of turning grey.
  auto mix = [&](float s, float d) { return (s * sourceAlpha + d * dest.a * (1 - sourceAlpha)) / outAlpha; };
  _target.Set(x, y, Rgba8::From({mix(color.r, dest.r), mix(color.g, dest.g), mix(color.b, dest.b), outAlpha}));
}

float PicturePainter::RoundedBox(Vector2 p, Vector2 center, Vector2 halfSize, float radius) {
  radius = std::min({radius, halfSize.x, halfSize.y});
  // With half size 10 and radius 4, a point 10 right of the centre gives qx 4, qy -6 and distance
  // 4 - 4 = 0, on the edge.
  float qx = std::fabs(p.x - center.x) - halfSize.x + radius;
  float qy = std::fabs(p.y - center.y) - halfSize.y + radius;
  float outside = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float PicturePainter::Circle(Vector2 p, Vector2 center, float radius) { return (p - center).Length() - radius; }

float PicturePainter::Capsule(Vector2 p, Vector2 a, Vector2 b, float radius) {
  Vector2 pa = p - a;
  Vector2 ba = b - a;
  float length = Dot(ba, ba);
  // `length` is squared; when both ends coincide, h is 0 and the shape is a disc.
  float h = length > 0 ? std::clamp(Dot(pa, ba) / length, 0.0f, 1.0f) : 0.0f;
  return (pa - ba * h).Length() - radius;
}

float PicturePainter::Polygon(Vector2 p, const std::vector<Vector2>& v) {
  // Too few corners count as far outside, so nothing is painted.
  if (v.size() < 3) return 1e9f;
  float d = Dot(p - v[0], p - v[0]);
  float sign = 1;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    Vector2 e = v[j] - v[i];
    Vector2 w = p - v[i];
    float h = std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
    Vector2 b = w - e * h;
    d = std::min(d, Dot(b, b));
    bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    // Each edge crossed by a horizontal ray flips the sign, so winding does not matter.
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
  }
  return sign * std::sqrt(d);
}

std::vector<Vector2> PicturePainter::StarPoints(Vector2 center, float outer, float inner, int points) {
  std::vector<Vector2> result;
  const float pi = 3.14159265f;
  for (int i = 0; i < points * 2; ++i) {
    float radius = i % 2 == 0 ? outer : inner;
    float angle = -pi / 2 + i * pi / points;
    result.push_back({center.x + std::cos(angle) * radius, center.y + std::sin(angle) * radius});
  }
  return result;
}
