/*
 * Draws block faces, tiles and icons in code, at a side length the caller picks. The drawing
 * functions make a square Picture, wrap it in a PicturePainter and fill signed-distance shapes
 * (negative inside) from back to front, usually shadow, outline, gradient body and then
 * highlights, so the order of the fills decides what stays visible. Positions are fractions of the
 * side with y growing downwards, which keeps the proportions at other sizes. Block variants share
 * PaintBlock, outlined icons share OutlinedShape, and many plain white icons pass a distance
 * function to WhiteIcon.
 */
#include "runtime/PictureGenerator.h"

#include "runtime/PicturePainter.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {
using P = PicturePainter;

// Multiplies the colour channels and leaves alpha alone. Only the upper end is capped, so the
// factor must not be negative.
Color Scale(Color c, float f) { return {std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), c.a}; }
Color Mix(Color a, Color b, float t) { return Lerp(a, b, t); }
// White takes on c's alpha before the blend, so the colour gets lighter without getting more or
// less opaque.
Color ToWhite(Color c, float t) { return Mix(c, Color::White().WithAlpha(c.a), t); }

// The three weights add up to 1, so a colour that is already grey keeps its brightness. Green
// counts most, as it does for the eye.
Color Grey(Color c) {
  float l = c.r * 0.3f + c.g * 0.59f + c.b * 0.11f;
  return {l, l, l, c.a};
}

// A vertical gradient across [top, bottom] pixel rows.
auto Vertical(Color top, Color bottom, float y0, float y1) {
  // The captures are copies because the returned function outlives this call and its parameters.
  // Rows above y0 get the plain top colour and rows below y1 the plain bottom colour. y0 and y1
  // must differ, since their difference is the divisor.
  return [=](Vector2 p) { return Mix(top, bottom, std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}

// Paints a whole block into a square picture; the height is taken to equal the width. At a side of
// 100 the margin is 4.5, the half size 45.5, the corner radius 20 and the face's half size 37. The
// margin leaves room for the shadow, whose shifted lower edge lies at 98.
void PaintBlock(Picture& picture, Color base, float shadowAlpha) {
  P painter(picture);
  const float s = static_cast<float>(picture.Width());
  const Vector2 c{s / 2, s / 2};
  const float margin = s * 0.045f;
  const Vector2 half{s / 2 - margin, s / 2 - margin};
  const float radius = s * 0.2f;

  // Soft shadow under the block.
  if (shadowAlpha > 0) {
    // Adding to the box's centre moves the shadow down, so it shows mostly below the block once
    // the rim covers the rest. A shadowAlpha of 0 skips this layer.
    painter.Fill([&](Vector2 p) { return P::RoundedBox(p, c + Vector2{0, s * 0.025f}, half, radius); },
                 Color(0.02f, 0.03f, 0.08f, shadowAlpha), s * 0.05f);
  }
  // Rim: lit from the top left, darker towards the bottom right.
  painter.FillShaded([&](Vector2 p) { return P::RoundedBox(p, c, half, radius); },
                     [&](Vector2 p) {
                       float nx = (p.x - c.x) / half.x;
                       float ny = (p.y - c.y) / half.y;
                       // nx and ny run from -1 to 1 across the block. The factor is 1.10 at the
                       // top left corner of that range and 0.46 at the bottom right, with height
                       // counting far more than the sideways position.
                       float light = 0.78f - 0.26f * ny - 0.06f * nx;
                       Color rim = Scale(base, light);
                       // The extra white starts with weight 0 at ny = -0.35 and grows to 0.25 at
                       // ny = -1, so no seam shows where the two cases meet.
                       return ny < -0.35f ? ToWhite(rim, 0.25f * (-ny - 0.35f) / 0.65f) : rim;
                     });
  // Face, raised a little, with a gentle top-to-bottom gradient.
  const Vector2 faceCenter = c + Vector2{0, -s * 0.03f};
  // The face is inset by 0.085 of the side but its centre sits 0.03 higher. That leaves a rim of
  // 0.055 above and 0.115 below, and the thicker lower edge is what makes the block look raised.
  const Vector2 faceHalf{half.x - s * 0.085f, half.y - s * 0.085f};
  painter.FillShaded([&](Vector2 p) { return P::RoundedBox(p, faceCenter, faceHalf, radius * 0.7f); },
                     Vertical(ToWhite(base, 0.2f), Scale(base, 0.96f), faceCenter.y - faceHalf.y,
                              faceCenter.y + faceHalf.y));
  // Soft gloss over the upper part of the face, fading out downwards.
  const float glossTop = faceCenter.y - faceHalf.y;
  // Puts the end of the gloss slightly above the middle of the face.
  const float glossBottom = faceCenter.y - faceHalf.y * 0.15f;
  painter.FillShaded(
      [&](Vector2 p) {
        // p.y - glossBottom is negative above that row, so the intersection keeps only the upper
        // part of a slightly smaller face. MarkShape's marks are painted later and lie over this
        // gloss.
        return P::Intersect(P::RoundedBox(p, faceCenter, faceHalf - Vector2{s * 0.03f, s * 0.03f}, radius * 0.6f),
                            p.y - glossBottom);
      },
      [&](Vector2 p) {
        float t = std::clamp((p.y - glossTop) / (glossBottom - glossTop), 0.0f, 1.0f);
        // Alpha falls with the square of the distance from the top: 0.34 at t = 0, 0.115 at t =
        // 0.5 and 0.04 at t = 1. The remaining 0.04 leaves a faint lower edge.
        return Color(1, 1, 1, 0.30f * (1 - t) * (1 - t) + 0.04f);
      },
      1.5f);
}

// Draws a shape with a dark outline and a gradient inside.
template <typename Shape>
void OutlinedShape(P& painter, Shape shape, float outline, Color edge, Color top, Color bottom, float y0, float y1) {
  // Subtracting from a signed distance grows the shape by that amount. The edge colour is painted
  // over the larger shape first, and the gradient then covers all but a band of width `outline`.
  // The shape therefore needs that much free space to the picture's border.
  painter.Fill([&](Vector2 p) { return shape(p) - outline; }, edge);
  painter.FillShaded(shape, Vertical(top, bottom, y0, y1));
}

// Coin, Star, Crown and Trophy draw on these tones, so a change here shows in several icons.
const Color gold = Color::Hex(0xF7C23A);
const Color goldLight = Color::Hex(0xFFE27A);
const Color goldDark = Color::Hex(0xB9770E);

// Turns p about c by `angle` radians (shapes are drawn upright, then tilted this way).
Vector2 Turn(Vector2 p, Vector2 c, float angle) {
  // Callers turn the sample point and then test it against an upright shape, so the shape appears
  // turned the opposite way. Leaf passes -0.7 and its upper tip leans to the right.
  float cs = std::cos(angle);
  float sn = std::sin(angle);
  Vector2 d = p - c;
  return {c.x + d.x * cs - d.y * sn, c.y + d.x * sn + d.y * cs};
}
}  // namespace

// Builds the stone from one outline, then lays translucent facets and thin lines over its
// gradient. The facet corners repeat the outline's coordinates, so a change to the outline has to
// be carried into crown, right, middle and the lines.
Picture PictureGenerator::Gem(int size) {
  Picture picture(size, size);
  P painter(picture);
  const float s = static_cast<float>(size);
  // A cut stone seen from the side: a flat crown over a pointed pavilion.
  std::vector<Vector2> outline = {{0.30f * s, 0.20f * s}, {0.70f * s, 0.20f * s}, {0.90f * s, 0.40f * s},
                                  {0.50f * s, 0.88f * s}, {0.10f * s, 0.40f * s}};
  // The offset of 0.02 of the side grows the polygon and rounds its sharp corners.
  auto shape = [&](Vector2 p) { return P::Polygon(p, outline) - s * 0.02f; };
  // Moving the sample point up by 0.03 of the side moves the drawn shape down by the same amount.
  // The other outlined icons with a shadow use the same step, always before the body is painted.
  painter.Fill([&](Vector2 p) { return shape(p - Vector2{0, s * 0.03f}); }, Color(0, 0, 0, 0.3f), s * 0.04f);
  OutlinedShape(painter, shape, s * 0.035f, Color::Hex(0x3B1A78), Color::Hex(0xF2E6FF), Color::Hex(0xB07CFF), s * 0.2f,
                s * 0.88f);
  // Facets: the crown's lit band and the pavilion's two shaded halves.
  std::vector<Vector2> crown = {{0.30f * s, 0.20f * s}, {0.70f * s, 0.20f * s}, {0.90f * s, 0.40f * s}, {0.10f * s, 0.40f * s}};
  // Intersecting with shape keeps the tint off the dark outline. The facets below are clipped the
  // same way.
  painter.Fill([&](Vector2 p) { return P::Intersect(P::Polygon(p, crown), shape(p)); }, Color(1, 1, 1, 0.35f));
  std::vector<Vector2> right = {{0.50f * s, 0.40f * s}, {0.90f * s, 0.40f * s}, {0.50f * s, 0.88f * s}};
  painter.Fill([&](Vector2 p) { return P::Intersect(P::Polygon(p, right), shape(p)); }, Color::Hex(0x4A1F9A, 0.35f));
  std::vector<Vector2> middle = {{0.36f * s, 0.40f * s}, {0.64f * s, 0.40f * s}, {0.50f * s, 0.88f * s}};
  // This facet lies across the stone's centre line, so its right half goes over the dark tint just
  // painted and its left half over the plain gradient. That gives the lower part four tones from
  // two fills.
  painter.Fill([&](Vector2 p) { return P::Intersect(P::Polygon(p, middle), shape(p)); }, Color(1, 1, 1, 0.18f));
  const Color line = Color::Hex(0x3B1A78, 0.55f);
  // One line across the widest row, two down to the point and two up into the crown. The row spans
  // 0.10 to 0.90 of the side, but the line runs from 0.12 to 0.88 so that its round ends stay
  // inside.
  for (auto [a, b] : {std::pair{Vector2{0.12f * s, 0.40f * s}, Vector2{0.88f * s, 0.40f * s}},
                      std::pair{Vector2{0.36f * s, 0.40f * s}, Vector2{0.50f * s, 0.86f * s}},
                      std::pair{Vector2{0.64f * s, 0.40f * s}, Vector2{0.50f * s, 0.86f * s}},
                      std::pair{Vector2{0.36f * s, 0.40f * s}, Vector2{0.44f * s, 0.21f * s}},
                      std::pair{Vector2{0.64f * s, 0.40f * s}, Vector2{0.56f * s, 0.21f * s}}})
    painter.Fill([&, a = a, b = b](Vector2 p) { return P::Capsule(p, a, b, s * 0.008f); }, line);
  // A sparkle on the crown.
  auto sparkle = P::StarPoints({0.32f * s, 0.30f * s}, 0.07f * s, 0.015f * s, 4);
  // Painted last and almost opaque, so neither the facets nor the lines dim it.
  painter.Fill([&](Vector2 p) { return P::Polygon(p, sparkle); }, Color(1, 1, 1, 0.95f));
  return picture;
}

// Every part is described upright around the picture's centre and tilted by turning the sample
// point. New details need the same Turn call with the same tilt, or they will not line up with the
// blade.
Picture PictureGenerator::Leaf(int size) {
  Picture picture(size, size);
  P painter(picture);
  const float s = static_cast<float>(size);
  const Vector2 c{0.5f * s, 0.5f * s};
  const float tilt = -0.7f;
  // A pointed oval (two overlapping discs) tilted to the upper right, with a short stem.
  auto blade = [&](Vector2 p) {
    // The disc centres lie 0.22 of the side to either side of c with radius 0.40. Their overlap is
    // 0.18 wide on each side of the midline and reaches about 0.334 above and below the centre,
    // which is where the two points come from.
    Vector2 q = Turn(p, c, tilt);
    return P::Intersect(P::Circle(q, {c.x - 0.22f * s, c.y}, 0.40f * s), P::Circle(q, {c.x + 0.22f * s, c.y}, 0.40f * s));
  };
  auto stem = [&](Vector2 p) {
    // The stem starts 0.30 below the centre, inside the blade's lower tip at 0.334, so the union
    // has no gap.
    Vector2 q = Turn(p, c, tilt);
    return P::Capsule(q, {c.x, c.y + 0.30f * s}, {c.x, c.y + 0.44f * s}, 0.035f * s);
  };
  auto shape = [&](Vector2 p) { return P::Union(blade(p), stem(p)); };
  painter.Fill([&](Vector2 p) { return shape(p - Vector2{0, s * 0.03f}); }, Color(0, 0, 0, 0.3f), s * 0.04f);
  // The gradient reads the untilted point, so the light falls from the top of the picture and not
  // along the leaf.
  OutlinedShape(painter, shape, s * 0.035f, Color::Hex(0x1B5E20), Color::Hex(0xE4FFA8), Color::Hex(0x8BDB4F), s * 0.1f,
                s * 0.9f);
  // The darker half beside the midrib gives the leaf its fold.
  painter.Fill([&](Vector2 p) { return P::Intersect(blade(p) + s * 0.02f, Turn(p, c, tilt).x - c.x); },
               Color::Hex(0x1E6B25, 0.28f));
  // Midrib and veins.
  const Color vein = Color::Hex(0x1B5E20, 0.7f);
  painter.Fill([&](Vector2 p) {
                 // The ends at -0.30 and 0.32, together with the line's own thickness, stop at or
                 // just short of the blade's tips.
                 Vector2 q = Turn(p, c, tilt);
                 return P::Capsule(q, {c.x, c.y - 0.30f * s}, {c.x, c.y + 0.32f * s}, 0.014f * s);
               },
               vein);
  // Three pairs of veins, each rising by 0.10 of the side on its way out. The pair at t = 0.16
  // starts 0.16 below the centre on the midrib and ends 0.06 below it, 0.12 to either side.
  for (float t : {-0.16f, 0.0f, 0.16f}) {
    for (float side : {-1.0f, 1.0f}) {
      painter.Fill([&](Vector2 p) {
                     Vector2 q = Turn(p, c, tilt);
                     return P::Capsule(q, {c.x, c.y + t * s}, {c.x + side * 0.12f * s, c.y + (t - 0.10f) * s}, 0.009f * s);
                   },
                   vein);
    }
  }
  // Gloss on the lit half.
  painter.Fill([&](Vector2 p) {
                 Vector2 q = Turn(p, c, tilt);
                 return P::Capsule(q, {c.x - 0.09f * s, c.y - 0.18f * s}, {c.x - 0.11f * s, c.y + 0.02f * s}, 0.025f * s);
               },
               Color(1, 1, 1, 0.45f), 2.0f);
  return picture;
}

// Joins a disc and a triangle so that the sides run smoothly into the belly, then adds the light
// effects on top. belly, radius and tip determine the rest of the outline, but the highlights
// partly use fixed positions and do not follow the tip.
Picture PictureGenerator::Drop(int size) {
  Picture picture(size, size);
  P painter(picture);
  const float s = static_cast<float>(size);
  // A round belly with a point on top: a disc joined to the triangle of its tangents.
  const Vector2 belly{0.5f * s, 0.62f * s};
  const float radius = 0.27f * s;
  const Vector2 tip{0.5f * s, 0.10f * s};
  const float reach = belly.y - tip.y;
  // For a tangent from an outside point, the touching chord lies radius squared / reach from the
  // centre. Here that is 0.0729 / 0.52, or about 0.140 of the side.
  const float touch = radius * radius / reach;  // how far above the centre the tangents touch
  // Pythagoras gives half the chord's length, about 0.231 of the side. The tip must lie outside
  // the disc (reach greater than radius), or the root would be taken of a negative number.
  const float halfWidth = std::sqrt(radius * radius - touch * touch);
  std::vector<Vector2> cone = {tip, {belly.x + halfWidth, belly.y - touch}, {belly.x - halfWidth, belly.y - touch}};
  // The triangle's base is the chord inside the disc, so the union hides it and only the two
  // tangents show.
  auto shape = [&](Vector2 p) { return P::Union(P::Circle(p, belly, radius), P::Polygon(p, cone)); };
  painter.Fill([&](Vector2 p) { return shape(p - Vector2{0, s * 0.03f}); }, Color(0, 0, 0, 0.3f), s * 0.04f);
  OutlinedShape(painter, shape, s * 0.035f, Color::Hex(0x0B4F8A), Color::Hex(0xB8F0FF), Color::Hex(0x2A8FE0), s * 0.12f,
                s * 0.9f);
  // Light through the water pools at the bottom; a bright streak on the upper left.
  painter.Fill([&](Vector2 p) {
                 // The disc taken away is shifted right and up and is slightly larger, so what
                 // remains is a crescent at the lower left, set in from the edge by 0.04 of the
                 // side.
                 return P::Subtract(P::Circle(p, belly, radius - 0.04f * s),
                                    P::Circle(p, belly + Vector2{0.06f * s, -0.08f * s}, radius - 0.02f * s));
               },
               Color(1, 1, 1, 0.35f), 1.5f);
  painter.Fill([&](Vector2 p) { return P::Capsule(p, {0.39f * s, 0.46f * s}, {0.36f * s, 0.62f * s}, 0.035f * s); },
               Color(1, 1, 1, 0.75f), 2.0f);
  painter.Fill([&](Vector2 p) { return P::Circle(p, {0.43f * s, 0.36f * s}, 0.022f * s); }, Color(1, 1, 1, 0.7f), 1.5f);
  return picture;
}

// Shades an irregular polygon with two translucent facets and draws cracks over them. The facets
// share the edge from (0.56, 0.42) to (0.64, 0.24), so those corners have to move together.
Picture PictureGenerator::Stone(int size) {
  Picture picture(size, size);
  P painter(picture);
  const float s = static_cast<float>(size);
  // A heavy, uneven boulder resting on its flat side.
  std::vector<Vector2> outline = {{0.16f * s, 0.78f * s}, {0.10f * s, 0.54f * s}, {0.22f * s, 0.32f * s},
                                  {0.42f * s, 0.18f * s}, {0.66f * s, 0.22f * s}, {0.86f * s, 0.38f * s},
                                  {0.90f * s, 0.62f * s}, {0.82f * s, 0.80f * s}};
  // Growing the polygon by 0.03 of the side softens its eight corners. The facets are intersected
  // with this grown shape and not with the bare polygon.
  auto shape = [&](Vector2 p) { return P::Polygon(p, outline) - s * 0.03f; };
  painter.Fill([&](Vector2 p) { return shape(p - Vector2{0, s * 0.03f}); }, Color(0, 0, 0, 0.35f), s * 0.04f);
  OutlinedShape(painter, shape, s * 0.035f, Color::Hex(0x2A2622), Color::Hex(0xE8E2D6), Color::Hex(0x8A8072), s * 0.15f,
                s * 0.85f);
  // Broad facets: a lit top face and a shaded right flank.
  std::vector<Vector2> top = {{0.22f * s, 0.34f * s}, {0.42f * s, 0.20f * s}, {0.64f * s, 0.24f * s}, {0.56f * s, 0.42f * s},
                              {0.30f * s, 0.46f * s}};
  painter.Fill([&](Vector2 p) { return P::Intersect(P::Polygon(p, top), shape(p)); }, Color(1, 1, 1, 0.28f), 1.5f);
  std::vector<Vector2> flank = {{0.56f * s, 0.42f * s}, {0.64f * s, 0.24f * s}, {0.88f * s, 0.40f * s}, {0.92f * s, 0.64f * s},
                                {0.84f * s, 0.82f * s}, {0.62f * s, 0.80f * s}};
  // The flank's outer corners go slightly past the bare outline to fill the rounded border; the
  // intersection stops the tint at the body's edge.
  painter.Fill([&](Vector2 p) { return P::Intersect(P::Polygon(p, flank), shape(p)); }, Color::Hex(0x20242C, 0.25f), 1.5f);
  // Cracks.
  const Color crack = Color::Hex(0x2B2F38, 0.75f);
  // The first two cracks follow the lower edge of the top facet and the left edge of the flank,
  // which sharpens the folds. The other two form one bent crack on the front face.
  for (auto [a, b] : {std::pair{Vector2{0.30f * s, 0.46f * s}, Vector2{0.56f * s, 0.42f * s}},
                      std::pair{Vector2{0.56f * s, 0.42f * s}, Vector2{0.62f * s, 0.78f * s}},
                      std::pair{Vector2{0.34f * s, 0.60f * s}, Vector2{0.44f * s, 0.66f * s}},
                      std::pair{Vector2{0.44f * s, 0.66f * s}, Vector2{0.42f * s, 0.74f * s}}})
    painter.Fill([&, a = a, b = b](Vector2 p) { return P::Capsule(p, a, b, s * 0.01f); }, crack);
  // A small glint on the upper left, painted after the facets so that it stays bright.
  painter.Fill([&](Vector2 p) { return P::Circle(p, {0.36f * s, 0.30f * s}, 0.03f * s); }, Color(1, 1, 1, 0.5f), 2.0f);
  return picture;
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. Entry order is the order in which callers see the colours.
const std::vector<PaletteEntry>& PictureGenerator::Palette() {
  static const std::vector<PaletteEntry> palette = {
      {"red", Color::Hex(0xEF2E42)},    {"orange", Color::Hex(0xEBA033)}, {"yellow", Color::Hex(0xFFE314)},
      {"green", Color::Hex(0x59E891)},  {"teal", Color::Hex(0x06B1A5)},   {"blue", Color::Hex(0x758DD5)},
      {"purple", Color::Hex(0x795BDB)}, {"pink", Color::Hex(0xF96097)},
  };
  return palette;
}

// Compares names exactly, upper and lower case included. An unknown or empty name gives white,
// which the caller cannot tell from a match by the result alone, though no entry is pure white.
Color PictureGenerator::PaletteColor(const std::string& name) {
  for (const PaletteEntry& entry : Palette()) {
    if (entry.Name == name) return entry.Value;
  }
  return Color::White();
}

Picture PictureGenerator::Block(Color base, int size) {
  Picture picture(size, size);
  PaintBlock(picture, base, 0.45f);
  return picture;
}

// Lightens the base colour before painting, so rim and face brighten together while shadow and
// gloss stay as in Block. A channel of 46 moves 35% of the way to 255 and becomes about 119.
Picture PictureGenerator::BlockHighlight(Color base, int size) {
  Picture picture(size, size);
  PaintBlock(picture, ToWhite(base, 0.35f), 0.45f);
  return picture;
}

namespace {
// The mark's outline, centred on the block's face; `s` is the picture's side.
float MarkShape(int mark, Vector2 p, float s) {
  // The shift of 0.03 of the side repeats the raised face centre in PaintBlock. If one changes,
  // the other must too, or the marks sit off centre.
  const Vector2 c{s / 2, s / 2 - s * 0.03f};
  const float r = s * 0.2f;   // the mark's reach from the centre
  const float w = s * 0.055f; // stroke half-width
  // Each case returns a signed distance, so BlockMarked can both fill the mark and grow it for the
  // rim. Values outside the listed cases get the five-pointed star.
  switch (mark) {
    case 0: return P::Circle(p, c, r * 0.62f);
    // The lone bar is a quarter thicker than the strokes of the plus below, which makes up for its
    // smaller area.
    case 1: return P::Capsule(p, c - Vector2{r, 0}, c + Vector2{r, 0}, w * 1.25f);
    case 2: return P::Union(P::Capsule(p, c - Vector2{r, 0}, c + Vector2{r, 0}, w),
                            P::Capsule(p, c - Vector2{0, r}, c + Vector2{0, r}, w));
    case 3: return P::Polygon(p, {c + Vector2{0, -r}, c + Vector2{r * 1.05f, r * 0.8f}, c + Vector2{-r * 1.05f, r * 0.8f}});
    // The absolute distance to a circle is zero on its line; taking w away leaves a ring that
    // reaches w to each side.
    case 4: return std::fabs(P::Circle(p, c, r * 0.8f)) - w;
    case 5: {
      // Each diagonal arm reaches d both across and down, about 1.13 times r from the centre
      // before the round ends.
      const float d = r * 0.8f;
      return P::Union(P::Capsule(p, c - Vector2{d, d}, c + Vector2{d, d}, w),
                      P::Capsule(p, c - Vector2{d, -d}, c + Vector2{d, -d}, w));
    }
    case 6: return P::Polygon(p, {c + Vector2{0, -r}, c + Vector2{r, 0}, c + Vector2{0, r}, c + Vector2{-r, 0}});
    default: return P::Polygon(p, P::StarPoints(c, r * 1.1f, r * 0.45f, 5));
  }
}
}  // namespace

// Paints a normal or highlighted block and puts one of the marks on its face. The 0.35 blend
// matches BlockHighlight, so marked and unmarked highlights have the same colour.
Picture PictureGenerator::BlockMarked(Color base, int mark, bool highlight, int size) {
  Picture picture(size, size);
  PaintBlock(picture, highlight ? ToWhite(base, 0.35f) : base, 0.45f);
  P painter(picture);
  const float s = static_cast<float>(size);
  // In C++ the remainder of a negative number is negative or zero, so the count is added and the
  // remainder taken again. With a count of 8, mark -1 gives -1, then 7; mark 9 gives 1, then 9,
  // then 1.
  const int which = ((mark % MarkCount) + MarkCount) % MarkCount;
  // A dark mark with a light rim reads on the brightest and the darkest colour alike.
  painter.Fill([&](Vector2 p) { return MarkShape(which, p, s) - s * 0.018f; }, Color(1, 1, 1, 0.55f), 1.5f);
  // Painted second, over the grown light copy, so a light band 0.018 of the side wide remains
  // around it. In the other order the light fill would wash out the mark.
  painter.Fill([&](Vector2 p) { return MarkShape(which, p, s); }, Color(0.06f, 0.07f, 0.16f, 0.78f), 1.5f);
  return picture;
}

// Uses a fixed bluish grey, so the block's own colour is lost, and a weaker shadow than the
// coloured blocks.
Picture PictureGenerator::BlockDisabled(int size) {
  Picture picture(size, size);
  PaintBlock(picture, Color::Hex(0x8A90A0), 0.35f);
  return picture;
}

Picture PictureGenerator::BlockFail(int size) {
  Picture picture(size, size);
  // Grey turns the channels 90, 98 and 117 into about 98 each, a neutral tone darker than
  // BlockDisabled's.
  PaintBlock(picture, Grey(Color::Hex(0x5A6275)), 0.35f);
  return picture;
}

// Fills a flat silhouette with no face or gloss, then a thin translucent ring just inside its
// edge.
Picture PictureGenerator::BlockShadow(int size) {
  Picture picture(size, size);
  P painter(picture);
  const float s = static_cast<float>(size);
  // The margin and the corner radius of 0.2 repeat PaintBlock's values so that the silhouette
  // covers the same area as a block. Change them in both places.
  const float margin = s * 0.045f;
  const Vector2 c{s / 2, s / 2};
  const Vector2 half{s / 2 - margin, s / 2 - margin};
  painter.Fill([&](Vector2 p) { return P::RoundedBox(p, c, half, s * 0.2f); }, Color(0.02f, 0.03f, 0.08f, 0.5f));
  // A faint rim so the silhouette reads on dark boards too.
  painter.Fill([&](Vector2 p) { return std::fabs(P::RoundedBox(p, c, half - Vector2{s * 0.03f, s * 0.03f}, s * 0.17f)) - s * 0.012f; },
               Color(1, 1, 1, 0.16f));
  return picture;
}

// Stacks two gold discs, a star and a highlight. The inner disc is 0.09 of the side smaller in
// radius and brighter, which leaves the outer one showing as a raised rim.
Picture PictureGenerator::Coin(int size) {
  Picture picture(size, size);
  P painter(picture);
  const float s = static_cast<float>(size);
  const Vector2 c{s / 2, s / 2};
  painter.Fill([&](Vector2 p) { return P::Circle(p, c + Vector2{0, s * 0.02f}, s * 0.44f); }, Color(0, 0, 0, 0.3f), s * 0.04f);
  painter.FillShaded([&](Vector2 p) { return P::Circle(p, c, s * 0.44f); }, Vertical(gold, goldDark, s * 0.06f, s * 0.94f));
  painter.FillShaded([&](Vector2 p) { return P::Circle(p, c, s * 0.35f); }, Vertical(goldLight, gold, s * 0.15f, s * 0.85f));
  auto star = P::StarPoints(c, s * 0.22f, s * 0.095f, 5);
  // The star is filled twice: first grown by 0.01 in a dark tone, then shrunk by 0.015 in a
  // lighter one. The difference of 0.025 of the side stays visible as its dark edge.
  painter.Fill([&](Vector2 p) { return P::Polygon(p, star) - s * 0.01f; }, Scale(goldDark, 1.1f));
  painter.Fill([&](Vector2 p) { return P::Polygon(p, star) + s * 0.015f; }, Color::Hex(0xE9A824));
  painter.Fill([&](Vector2 p) {
                 // Taking away an equal disc shifted to the lower right leaves a crescent of light
                 // along the upper left.
                 return P::Subtract(P::Circle(p, c, s * 0.40f), P::Circle(p, c + Vector2{s * 0.05f, s * 0.06f}, s * 0.40f));
               },
               Color(1, 1, 1, 0.45f), 1.5f);
  return picture;
}

Picture PictureGenerator::Star(int size) {
  Picture picture(size, size);
  P painter(picture);
  const float s = static_cast<float>(size);
  auto star = P::StarPoints({s / 2, s * 0.53f}, s * 0.42f, s * 0.19f, 5);
  // The offset rounds the star's points, and the outline is grown from this rounded shape.
  auto shape = [&](Vector2 p) { return P::Polygon(p, star) - s * 0.025f; };
  painter.Fill([&](Vector2 p) { return shape(p - Vector2{0, s * 0.025f}); }, Color(0, 0, 0, 0.3f), s * 0.04f);
  OutlinedShape(painter, shape, s * 0.035f, goldDark, goldLight, Color::Hex(0xF2A91E), s * 0.1f, s * 0.9f);
  // Adding to the distance shrinks the star by 0.06 of the side, and p.y - s * 0.5f keeps the
  // upper half. The sheen therefore stays clear of the outline.
  painter.Fill([&](Vector2 p) { return P::Intersect(shape(p) + s * 0.06f, p.y - s * 0.5f); }, Color(1, 1, 1, 0.3f), 1.5f);
  return picture;
}

// Merges points, band and balls into one distance before painting, so a single outline runs around
// the whole crown and no inner seams appear. The jewels are painted on top afterwards.
Picture PictureGenerator::Crown(int size) {
  Picture picture(size, size);
  P painter(picture);
  const float s = static_cast<float>(size);
  std::vector<Vector2> body = {{0.14f * s, 0.74f * s}, {0.10f * s, 0.32f * s}, {0.32f * s, 0.50f * s},
                               {0.50f * s, 0.22f * s}, {0.68f * s, 0.50f * s}, {0.90f * s, 0.32f * s},
                               {0.86f * s, 0.74f * s}};
  auto shape = [&](Vector2 p) {
    float d = P::Polygon(p, body) - s * 0.02f;
    // The band runs from 0.72 to 0.86 of the side and so overlaps the body, whose corners end at
    // 0.74.
    d = P::Union(d, P::RoundedBox(p, {0.5f * s, 0.79f * s}, {0.37f * s, 0.07f * s}, 0.04f * s));
    // The ball centres lie 0.02 to 0.03 above the body's points, and a radius of 0.06 covers the
    // tips completely.
    for (Vector2 tip : {Vector2{0.10f * s, 0.30f * s}, Vector2{0.5f * s, 0.19f * s}, Vector2{0.90f * s, 0.30f * s}})
      d = P::Union(d, P::Circle(p, tip, 0.06f * s));
    return d;
  };
  painter.Fill([&](Vector2 p) { return shape(p - Vector2{0, s * 0.025f}); }, Color(0, 0, 0, 0.3f), s * 0.04f);
  OutlinedShape(painter, shape, s * 0.03f, goldDark, goldLight, Color::Hex(0xEFA21B), s * 0.15f, s * 0.88f);
  painter.Fill([&](Vector2 p) { return P::Circle(p, {0.5f * s, 0.6f * s}, 0.07f * s); }, Color::Hex(0xE8485A));
  painter.Fill([&](Vector2 p) { return P::Circle(p, {0.28f * s, 0.64f * s}, 0.045f * s); }, Color::Hex(0x3F8CE8));
  painter.Fill([&](Vector2 p) { return P::Circle(p, {0.72f * s, 0.64f * s}, 0.045f * s); }, Color::Hex(0x3F8CE8));
  // The glint belongs to the red middle jewel and sits slightly up and left of its centre, so it
  // has to come after that jewel.
  painter.Fill([&](Vector2 p) { return P::Circle(p, {0.48f * s, 0.58f * s}, 0.022f * s); }, Color(1, 1, 1, 0.7f));
  return picture;
}

// Assembles cup, handles and foot as one distance, which gives them a common outline and gradient.
// Only the star is a separate layer.
Picture PictureGenerator::Trophy(int size) {
  Picture picture(size, size);
  P painter(picture);
  const float s = static_cast<float>(size);
  auto shape = [&](Vector2 p) {
    // Bowl: the lower half of a disc under a flat rim.
    float bowl = P::Intersect(P::Circle(p, {0.5f * s, 0.2f * s}, 0.3f * s), 0.2f * s - p.y);
    // The bowl so far is the part of a disc below 0.2 of the side, because 0.2f * s - p.y is
    // negative there. This flat box covers the straight cut and forms the rim.
    bowl = P::Union(bowl, P::RoundedBox(p, {0.5f * s, 0.2f * s}, {0.3f * s, 0.06f * s}, 0.02f * s));
    float ring = std::fabs(P::Circle(p, {0.2f * s, 0.33f * s}, 0.11f * s)) - 0.03f * s;
    float ringRight = std::fabs(P::Circle(p, {0.8f * s, 0.33f * s}, 0.11f * s)) - 0.03f * s;
    // The box spans 0.3 to 0.7 across and cuts away the inner parts of both rings, so the handles
    // do not show between bowl and stem.
    float handles = P::Subtract(P::Union(ring, ringRight), P::RoundedBox(p, {0.5f * s, 0.3f * s}, {0.2f * s, 0.2f * s}, 0));
    float stem = P::RoundedBox(p, {0.5f * s, 0.62f * s}, {0.05f * s, 0.12f * s}, 0.02f * s);
    float base = P::RoundedBox(p, {0.5f * s, 0.82f * s}, {0.22f * s, 0.07f * s}, 0.03f * s);
    float plinth = P::RoundedBox(p, {0.5f * s, 0.72f * s}, {0.13f * s, 0.04f * s}, 0.02f * s);
    // The parts meet from top to bottom: the bowl ends at 0.50 where the stem begins, and the
    // plinth (0.68 to 0.76) runs into the base, which starts at 0.75.
    return P::Union(P::Union(P::Union(bowl, handles), P::Union(stem, base)), plinth);
  };
  painter.Fill([&](Vector2 p) { return shape(p - Vector2{0, s * 0.025f}); }, Color(0, 0, 0, 0.3f), s * 0.04f);
  OutlinedShape(painter, shape, s * 0.03f, goldDark, goldLight, Color::Hex(0xEFA21B), s * 0.1f, s * 0.9f);
  auto star = P::StarPoints({0.5f * s, 0.33f * s}, 0.1f * s, 0.045f * s, 5);
  painter.Fill([&](Vector2 p) { return P::Polygon(p, star); }, Color(1, 1, 1, 0.75f));
  return picture;
}

// Describes the wheel in polar terms: the outer radius depends on the angle around the centre. The
// teeth make that distance approximate near their flanks, where the radius changes quickly.
Picture PictureGenerator::Gear(int size) {
  Picture picture(size, size);
  P painter(picture);
  const float s = static_cast<float>(size);
  const Vector2 c{s / 2, s / 2};
  auto shape = [&](Vector2 p) {
    Vector2 d = p - c;
    float angle = std::atan2(d.y, d.x);
    // Eight teeth: a rounded square wave around the rim.
    float wave = std::clamp(std::cos(angle * 8) * 2.2f, -1.0f, 1.0f);
    // The radius swings between 0.275 and 0.405 of the side, in the gaps and on the teeth.
    float outer = d.Length() - (0.34f * s + wave * 0.065f * s);
    return P::Subtract(outer, P::Circle(p, c, 0.13f * s));
  };
  painter.Fill([&](Vector2 p) { return shape(p - Vector2{0, s * 0.025f}); }, Color(0, 0, 0, 0.3f), s * 0.04f);
  OutlinedShape(painter, shape, s * 0.025f, Color::Hex(0x4B5366), Color::Hex(0xDCE2EC), Color::Hex(0x97A1B5), s * 0.1f,
                s * 0.9f);
  // A thin groove at radius 0.22, between the hole at 0.13 and the bottom of the gaps at 0.275.
  painter.Fill([&](Vector2 p) { return std::fabs(P::Circle(p, c, 0.22f * s)) - 0.012f * s; }, Color(0.3f, 0.33f, 0.4f, 0.5f));
  return picture;
}

// Draws a hand pointing straight up. The fingertip's top is at 0.42 across and 0.045 down, and the
// outline takes up another 0.035, so there is almost no room left above it.
Picture PictureGenerator::Hand(int size) {
  Picture picture(size, size);
  P painter(picture);
  const float s = static_cast<float>(size);
  auto shape = [&](Vector2 p) {
    float index = P::Capsule(p, {0.42f * s, 0.12f * s}, {0.42f * s, 0.55f * s}, 0.075f * s);
    float palm = P::RoundedBox(p, {0.55f * s, 0.66f * s}, {0.22f * s, 0.2f * s}, 0.1f * s);
    float thumb = P::Capsule(p, {0.26f * s, 0.56f * s}, {0.36f * s, 0.72f * s}, 0.07f * s);
    float d = P::Union(P::Union(index, palm), thumb);
    // The three folded fingers are short capsules whose tops reach 0.44, just above the palm's
    // upper edge at 0.46, so they show as knuckles.
    for (float x : {0.56f, 0.68f, 0.78f}) d = P::Union(d, P::Capsule(p, {x * s, 0.5f * s}, {x * s, 0.6f * s}, 0.06f * s));
    return d;
  };
  painter.Fill([&](Vector2 p) { return shape(p - Vector2{s * 0.02f, s * 0.03f}); }, Color(0, 0, 0, 0.35f), s * 0.05f);
  OutlinedShape(painter, shape, s * 0.035f, Color::Hex(0x2B2F3D), Color::Hex(0xFFFFFF), Color::Hex(0xE3E7F0), s * 0.1f,
                s * 0.9f);
  // Finger creases.
  for (float x : {0.62f, 0.73f})
    painter.Fill([&](Vector2 p) { return P::Capsule(p, {x * s, 0.5f * s}, {x * s, 0.58f * s}, 0.008f * s); },
                 Color(0.3f, 0.32f, 0.4f, 0.6f));
  return picture;
}

Picture PictureGenerator::Heart(int size) {
  Picture picture(size, size);
  P painter(picture);
  const float s = static_cast<float>(size);
  std::vector<Vector2> tip = {{0.13f * s, 0.42f * s}, {0.87f * s, 0.42f * s}, {0.5f * s, 0.86f * s}};
  auto shape = [&](Vector2 p) {
    // The lobes have radius 0.2 and centres 0.36 apart, so they overlap by 0.04 in the middle. The
    // slightly grown triangle below closes the shape and rounds its point.
    float d = P::Union(P::Circle(p, {0.32f * s, 0.36f * s}, 0.2f * s), P::Circle(p, {0.68f * s, 0.36f * s}, 0.2f * s));
    return P::Union(d, P::Polygon(p, tip) - 0.02f * s);
  };
  painter.Fill([&](Vector2 p) { return shape(p - Vector2{0, s * 0.025f}); }, Color(0, 0, 0, 0.3f), s * 0.04f);
  OutlinedShape(painter, shape, s * 0.03f, Color::Hex(0x9E1F35), Color::Hex(0xFF7A8A), Color::Hex(0xE23A55), s * 0.15f,
                s * 0.85f);
  painter.Fill([&](Vector2 p) { return P::Circle(p, {0.3f * s, 0.32f * s}, 0.06f * s); }, Color(1, 1, 1, 0.45f), 2.0f);
  return picture;
}

Picture PictureGenerator::Check(int size) {
  Picture picture(size, size);
  P painter(picture);
  const float s = static_cast<float>(size);
  auto shape = [&](Vector2 p) {
    // Both strokes share the point (0.42, 0.74) and the same thickness, so their round ends form a
    // clean elbow.
    return P::Union(P::Capsule(p, {0.2f * s, 0.52f * s}, {0.42f * s, 0.74f * s}, 0.08f * s),
                    P::Capsule(p, {0.42f * s, 0.74f * s}, {0.8f * s, 0.28f * s}, 0.08f * s));
  };
  OutlinedShape(painter, shape, s * 0.03f, Color::Hex(0x1E7A36), Color::Hex(0x8AF0A0), Color::Hex(0x41C464), s * 0.2f,
                s * 0.8f);
  return picture;
}

Picture PictureGenerator::Cross(int size) {
  Picture picture(size, size);
  P painter(picture);
  const float s = static_cast<float>(size);
  auto shape = [&](Vector2 p) {
    // The two strokes mirror each other and cross at the picture's centre; merging them first
    // means the crossing is painted once.
    return P::Union(P::Capsule(p, {0.25f * s, 0.25f * s}, {0.75f * s, 0.75f * s}, 0.08f * s),
                    P::Capsule(p, {0.75f * s, 0.25f * s}, {0.25f * s, 0.75f * s}, 0.08f * s));
  };
  painter.Fill(shape, Color::White());
  return picture;
}

Picture PictureGenerator::Play(int size) {
  Picture picture(size, size);
  P painter(picture);
  const float s = static_cast<float>(size);
  // The corners average 0.48 across, close to the middle, although the triangle reaches further
  // right than left. Growing it by 0.05 rounds the corners.
  std::vector<Vector2> triangle = {{0.32f * s, 0.22f * s}, {0.8f * s, 0.5f * s}, {0.32f * s, 0.78f * s}};
  painter.Fill([&](Vector2 p) { return P::Polygon(p, triangle) - 0.05f * s; }, Color::White());
  return picture;
}

namespace {
// Strikes an icon through: a gap along the slash, then the slash itself.
float StruckThrough(float shape, Vector2 p, float s) {
  // Takes the icon's distance already worked out at p. Slash and gap follow the same line with
  // radii 0.05 and 0.11, which leaves a clear band of 0.06 on each side. The gap is cut out before
  // the slash is added, or it would erase the slash too.
  float slash = P::Capsule(p, {0.2f * s, 0.18f * s}, {0.8f * s, 0.82f * s}, 0.05f * s);
  float gap = P::Capsule(p, {0.2f * s, 0.18f * s}, {0.8f * s, 0.82f * s}, 0.11f * s);
  return P::Union(P::Subtract(shape, gap), slash);
}

// Hands the side length to the shape along with the point, so the icons below need to capture at
// most their `off` flag. The shape runs for every sampled point, including any corner list it
// builds.
Picture WhiteIcon(int size, const std::function<float(Vector2, float)>& shape) {
  Picture picture(size, size);
  P painter(picture);
  const float s = static_cast<float>(size);
  painter.Fill([&](Vector2 p) { return shape(p, s); }, Color::White());
  return picture;
}
}  // namespace

// Two heads, two stems and a beam form a pair of joined notes. Each stem stands 0.10 to the right
// of its head's centre, within the head's radius of 0.13, so they connect.
Picture PictureGenerator::Music(int size, bool off) {
  return WhiteIcon(size, [off](Vector2 p, float s) {
    float note = P::Union(P::Circle(p, {0.34f * s, 0.7f * s}, 0.13f * s),
                          P::Capsule(p, {0.44f * s, 0.7f * s}, {0.44f * s, 0.2f * s}, 0.05f * s));
    note = P::Union(note, P::Circle(p, {0.66f * s, 0.62f * s}, 0.13f * s));
    note = P::Union(note, P::Capsule(p, {0.76f * s, 0.62f * s}, {0.76f * s, 0.14f * s}, 0.05f * s));
    // The beam slants between the two stem tops and is slightly thicker than the stems, which
    // hides their ends.
    note = P::Union(note, P::Capsule(p, {0.44f * s, 0.22f * s}, {0.76f * s, 0.14f * s}, 0.06f * s));
    return off ? StruckThrough(note, p, s) : note;
  });
}

Picture PictureGenerator::Speaker(int size, bool off) {
  return WhiteIcon(size, [off](Vector2 p, float s) {
    std::vector<Vector2> body = {{0.14f * s, 0.38f * s}, {0.32f * s, 0.38f * s}, {0.54f * s, 0.18f * s},
                                 {0.54f * s, 0.82f * s}, {0.32f * s, 0.62f * s}, {0.14f * s, 0.62f * s}};
    float shape = P::Polygon(p, body) - 0.02f * s;
    // Negative to the right of 0.6 of the side, so the intersection below keeps only the
    // right-hand arcs of the rings as sound waves, clear of the cone that ends at about 0.56.
    float right = 0.6f * s - p.x;
    for (float radius : {0.16f, 0.3f}) {
      // Rings with radii 0.16 and 0.3 around the centre, each reaching 0.045 to both sides of its
      // line.
      float ring = std::abs(P::Circle(p, {0.5f * s, 0.5f * s}, radius * s)) - 0.045f * s;
      shape = P::Union(shape, P::Intersect(ring, right));
    }
    return off ? StruckThrough(shape, p, s) : shape;
  });
}

Picture PictureGenerator::Balance(int size, bool off) {
  return WhiteIcon(size, [off](Vector2 p, float s) {
    // Post and foot, the beam, and a pan hanging from each end on two strings.
    float shape = P::Union(P::Capsule(p, {0.5f * s, 0.16f * s}, {0.5f * s, 0.8f * s}, 0.05f * s),
                           P::Capsule(p, {0.32f * s, 0.84f * s}, {0.68f * s, 0.84f * s}, 0.05f * s));
    shape = P::Union(shape, P::Capsule(p, {0.2f * s, 0.26f * s}, {0.8f * s, 0.26f * s}, 0.045f * s));
    // Each pass hangs one pan. The strings spread by 0.11 to each side while the pan is 0.15 wide
    // on each side, so they land inside its edge.
    for (float x : {0.24f, 0.76f}) {
      shape = P::Union(shape, P::Capsule(p, {x * s, 0.26f * s}, {(x - 0.11f) * s, 0.56f * s}, 0.025f * s));
      shape = P::Union(shape, P::Capsule(p, {x * s, 0.26f * s}, {(x + 0.11f) * s, 0.56f * s}, 0.025f * s));
      // 0.56f * s - p.y is negative below the string ends, which leaves the lower half of the disc
      // as a bowl.
      float pan = P::Intersect(P::Circle(p, {x * s, 0.56f * s}, 0.15f * s), 0.56f * s - p.y);
      shape = P::Union(shape, pan);
    }
    return off ? StruckThrough(shape, p, s) : shape;
  });
}

Picture PictureGenerator::Home(int size) {
  return WhiteIcon(size, [](Vector2 p, float s) {
    std::vector<Vector2> roof = {{0.5f * s, 0.14f * s}, {0.9f * s, 0.5f * s}, {0.1f * s, 0.5f * s}};
    float house = P::Union(P::Polygon(p, roof) - 0.02f * s,
                           P::RoundedBox(p, {0.5f * s, 0.64f * s}, {0.27f * s, 0.22f * s}, 0.04f * s));
    // The door reaches down to 0.88 while the walls end at 0.86, so the opening goes right through
    // the bottom edge without a sill.
    return P::Subtract(house, P::RoundedBox(p, {0.5f * s, 0.76f * s}, {0.08f * s, 0.12f * s}, 0.03f * s));
  });
}

// Cuts a quarter out of a ring and puts an arrowhead on the open end at the top, which reads as a
// clockwise turn.
Picture PictureGenerator::Replay(int size) {
  return WhiteIcon(size, [](Vector2 p, float s) {
    float ring = std::abs(P::Circle(p, {0.5f * s, 0.54f * s}, 0.28f * s)) - 0.065f * s;
    // The larger of the two values is negative only where both are, that is right of the centre
    // and above the ring's middle. Subtracting it removes the upper right quarter.
    float gap = std::max(0.5f * s - p.x, p.y - 0.54f * s);
    // The arrow's point is at height 0.26, the same as the top of the ring (0.54 - 0.28), so the
    // head continues the stroke.
    std::vector<Vector2> head = {{0.46f * s, 0.08f * s}, {0.7f * s, 0.26f * s}, {0.46f * s, 0.44f * s}};
    return P::Union(P::Subtract(ring, gap), P::Polygon(p, head) - 0.01f * s);
  });
}

Picture PictureGenerator::Shield(int size) {
  return WhiteIcon(size, [](Vector2 p, float s) {
    std::vector<Vector2> outline = {{0.5f * s, 0.1f * s},  {0.84f * s, 0.22f * s}, {0.8f * s, 0.56f * s},
                                    {0.5f * s, 0.9f * s},  {0.2f * s, 0.56f * s},  {0.16f * s, 0.22f * s}};
    float shield = P::Polygon(p, outline) - 0.02f * s;
    // A disc and a short bar merged into one hole; it is cut out of the shield, so whatever lies
    // behind the icon shows through.
    float keyhole = P::Union(P::Circle(p, {0.5f * s, 0.42f * s}, 0.09f * s),
                             P::Capsule(p, {0.5f * s, 0.44f * s}, {0.5f * s, 0.64f * s}, 0.04f * s));
    return P::Subtract(shield, keyhole);
  });
}

Picture PictureGenerator::Podium(int size) {
  return WhiteIcon(size, [](Vector2 p, float s) {
    // The three steps all end at 0.86 and start at 0.26 in the middle, 0.50 on the left and 0.62
    // on the right.
    float podium = P::RoundedBox(p, {0.5f * s, 0.56f * s}, {0.13f * s, 0.3f * s}, 0.03f * s);
    podium = P::Union(podium, P::RoundedBox(p, {0.22f * s, 0.68f * s}, {0.12f * s, 0.18f * s}, 0.03f * s));
    podium = P::Union(podium, P::RoundedBox(p, {0.78f * s, 0.74f * s}, {0.12f * s, 0.12f * s}, 0.03f * s));
    return P::Subtract(podium, std::abs(p.x - 0.355f * s) - 0.012f * s);
  });
}

Picture PictureGenerator::Circle(int size) {
  Picture picture(size, size);
  P painter(picture);
  const float s = static_cast<float>(size);
  // The radius stops one pixel short of the edge, which leaves space for a smooth rim. A side of 2
  // or less therefore has no disc left.
  painter.Fill([&](Vector2 p) { return P::Circle(p, {s / 2, s / 2}, s / 2 - 1); }, Color::White());
  return picture;
}

// A rounded white box meant for slicing: the border it sets keeps the corners unscaled while the
// straight parts stretch.
Picture PictureGenerator::Panel(int size) {
  Picture picture(size, size);
  P painter(picture);
  const float s = static_cast<float>(size);
  const float radius = s * 0.25f;
  painter.Fill([&](Vector2 p) { return P::RoundedBox(p, {s / 2, s / 2}, {s / 2 - 1, s / 2 - 1}, radius); }, Color::White());
  // The border must cover the one-pixel inset and the whole corner curve. At a side of 64 the
  // radius is 16, the curve ends at 17 and the border is 18.
  int border = static_cast<int>(radius + 2);
  picture.SetBorder({border, border, border, border});
  return picture;
}

Picture PictureGenerator::Tile(int size) {
  Picture picture(size, size);
  P painter(picture);
  const float s = static_cast<float>(size);
  const Vector2 c{s / 2, s / 2};
  const float margin = s * 0.045f;
  painter.Fill([&](Vector2 p) { return P::RoundedBox(p, c, {s / 2 - margin, s / 2 - margin}, s * 0.18f); },
               Color::Hex(0x141A2E, 0.9f));
  // The inner box is moved down by 0.02 of the side, so the dark frame is 0.056 thick above and
  // 0.016 below. The tile then looks sunken, the reverse of PaintBlock's raised face.
  painter.Fill([&](Vector2 p) { return P::RoundedBox(p, c + Vector2{0, s * 0.02f}, {s / 2 - margin * 1.8f, s / 2 - margin * 1.8f}, s * 0.14f); },
               Color::Hex(0x28304C), 1.0f);
  return picture;
}

Picture PictureGenerator::Glow(int size) {
  Picture picture(size, size);
  P painter(picture);
  const float s = static_cast<float>(size);
  const Vector2 c{s / 2, s / 2};
  // This is also the divisor for the fade below, so the side has to be greater than 2.
  const float radius = s / 2 - 1;
  painter.FillShaded([&](Vector2 p) { return P::Circle(p, c, radius); },
                     [&](Vector2 p) {
                       // t is 1 in the centre and 0 at the rim. Squaring it makes the light fall
                       // off quickly, to 0.25 halfway out, and fade to nothing before the disc
                       // ends.
                       float t = std::clamp(1 - (p - c).Length() / radius, 0.0f, 1.0f);
                       return Color(1, 1, 1, t * t);
                     });
  return picture;
}

// All 16 pixels are the same opaque white, so the small fixed size makes no difference when the
// picture is stretched.
Picture PictureGenerator::White() { return Picture(4, 4, {255, 255, 255, 255}); }

// Paints from back to front: body shadow, shackle, body, keyhole. The shackle is a full ring down
// to 0.64, and only the body, which starts at 0.42 and is painted later, hides its lower part.
Picture PictureGenerator::Lock(int size) {
  Picture picture(size, size);
  P painter(picture);
  const float s = static_cast<float>(size);
  // The shackle: a thick ring whose lower half the body covers.
  auto shackle = [&](Vector2 p) {
    return P::Subtract(P::Circle(p, {0.5f * s, 0.4f * s}, 0.24f * s), P::Circle(p, {0.5f * s, 0.4f * s}, 0.15f * s));
  };
  auto body = [&](Vector2 p) { return P::RoundedBox(p, {0.5f * s, 0.64f * s}, {0.3f * s, 0.22f * s}, 0.06f * s); };
  painter.Fill([&](Vector2 p) { return body(p - Vector2{0, s * 0.025f}); }, Color(0, 0, 0, 0.3f), s * 0.04f);
  painter.Fill(shackle, Color::Hex(0xB9C0D4));
  painter.FillShaded(body, Vertical(Color::Hex(0xF6CB45), Color::Hex(0xC98E1C), s * 0.42f, s * 0.86f));
  // The disc and the bar below it share one colour and overlap, so together they read as a
  // keyhole.
  painter.Fill([&](Vector2 p) { return P::Circle(p, {0.5f * s, 0.6f * s}, 0.055f * s); }, Color::Hex(0x6B4A12));
  painter.Fill([&](Vector2 p) { return P::Capsule(p, {0.5f * s, 0.6f * s}, {0.5f * s, 0.74f * s}, 0.025f * s); },
               Color::Hex(0x6B4A12));
  return picture;
}
