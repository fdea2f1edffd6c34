/*
 * Colours take two paths that both begin by decoding sRGB to linear light in Linear. Simulate
 * multiplies the linear triple by a fixed 3 x 3 matrix and encodes the result again; ToLab turns
 * it into lightness and two colour axes, which DeltaE2000 compares. No state is kept, so calls can
 * come in any order.
 */
#include "runtime/ColourVision.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
using Matrix = std::array<std::array<double, 3>, 3>;

// Machado et al. 2009, severity 1.0, for linear RGB.
constexpr Matrix Protan = {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix Deutan = {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix Tritan = {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};

const Matrix& For(ColourVision::Deficiency deficiency) {
  switch (deficiency) {
    case ColourVision::Deficiency::Protanopia: return Protan;
    case ColourVision::Deficiency::Deuteranopia: return Deutan;
    default: return Tritan;
  }
}

// sRGB decoding: a straight line near black, a power curve above it. 0.5 becomes about 0.214.
double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double ToGamma(double c) {
  // The matrices have negative entries and can push a channel below 0 or above 1, so it is brought
  // into range before encoding.
  c = std::clamp(c, 0.0, 1.0);
  return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}
std::array<double, 3> Linear(Color c) { return {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)}; }

double Radians(double degrees) { return degrees * 3.14159265358979323846 / 180.0; }
double Degrees(double radians) { return radians * 180.0 / 3.14159265358979323846; }
}  // namespace

const char* ColourVision::Name(Deficiency deficiency) {
  switch (deficiency) {
    case Deficiency::Protanopia: return "protanopia";
    case Deficiency::Deuteranopia: return "deuteranopia";
    default: return "tritanopia";
  }
}

Color ColourVision::Simulate(Color colour, Deficiency deficiency) {
  const Matrix& m = For(deficiency);
  const std::array<double, 3> l = Linear(colour);
  double out[3];
  // Each matrix row sums to 1 within rounding, so greys keep their shade. Pure red with protanopia
  // comes out as (0.152, 0.115, -0.004) in linear light, which encodes to about (0.43, 0.37, 0).
  for (int i = 0; i < 3; ++i) out[i] = m[i][0] * l[0] + m[i][1] * l[1] + m[i][2] * l[2];
  return {static_cast<float>(ToGamma(out[0])), static_cast<float>(ToGamma(out[1])), static_cast<float>(ToGamma(out[2])), colour.a};
}

Picture ColourVision::Simulate(const Picture& picture, Deficiency deficiency) {
  Picture seen(picture);
  for (Rgba8& pixel : seen.MutablePixels()) pixel = Rgba8::From(Simulate(pixel.ToColor(), deficiency));
  return seen;
}

ColourVision::Lab ColourVision::ToLab(Color colour) {
  const std::array<double, 3> l = Linear(colour);
  const double x = 0.4124564 * l[0] + 0.3575761 * l[1] + 0.1804375 * l[2];
  const double y = 0.2126729 * l[0] + 0.7151522 * l[1] + 0.0721750 * l[2];
  const double z = 0.0193339 * l[0] + 0.1191920 * l[1] + 0.9503041 * l[2];
  // The cube root and the straight line meet at 6/29, so dark colours see no jump. Dividing by the
  // white point makes white 1 on all three axes, hence L 100, a 0, b 0.
  auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16) / 116; };
  const double fx = f(x / 0.95047), fy = f(y), fz = f(z / 1.08883);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double ColourVision::DeltaE2000(const Lab& first, const Lab& second) {
  const double c1 = std::hypot(first.a, first.b), c2 = std::hypot(second.a, second.b);
  const double cMean7 = std::pow((c1 + c2) / 2, 7);
  const double g = 0.5 * (1 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7))));
  const double a1 = (1 + g) * first.a, a2 = (1 + g) * second.a;
  const double c1p = std::hypot(a1, first.b), c2p = std::hypot(a2, second.b);
  // atan2 gives -180 to 180; negatives move up a turn to land in 0 to 360. A grey has no hue angle
  // and gets 0.
  auto hue = [](double b, double a) {
    if (a == 0 && b == 0) return 0.0;
    const double h = Degrees(std::atan2(b, a));
    return h < 0 ? h + 360 : h;
  };
  const double h1 = hue(first.b, a1), h2 = hue(second.b, a2);
  const double dL = second.L - first.L;
  const double dC = c2p - c1p;
  double dh = 0;
  if (c1p * c2p != 0) {
    // Takes the short way round the circle: from 350 to 10 the raw -340 becomes 20.
    dh = h2 - h1;
    if (dh > 180) dh -= 360;
    else if (dh < -180) dh += 360;
  }
  const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(Radians(dh / 2));
  const double lMean = (first.L + second.L) / 2;
  const double cpMean = (c1p + c2p) / 2;
  // A grey has hue 0, so with one the sum is just the other colour's hue. Otherwise the mean lies
  // on the shorter arc: 350 and 10 give 0, not 180.
  double hMean = h1 + h2;
  if (c1p * c2p != 0) {
    if (std::fabs(h1 - h2) <= 180) hMean = (h1 + h2) / 2;
    else hMean = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
  }
  const double t = 1 - 0.17 * std::cos(Radians(hMean - 30)) + 0.24 * std::cos(Radians(2 * hMean)) +
                   0.32 * std::cos(Radians(3 * hMean + 6)) - 0.20 * std::cos(Radians(4 * hMean - 63));
  const double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
  const double cpMean7 = std::pow(cpMean, 7);
  const double rc = 2 * std::sqrt(cpMean7 / (cpMean7 + std::pow(25.0, 7)));
  const double sl = 1 + 0.015 * std::pow(lMean - 50, 2) / std::sqrt(20 + std::pow(lMean - 50, 2));
  const double sc = 1 + 0.045 * cpMean;
  const double sh = 1 + 0.015 * cpMean * t;
  const double rt = -std::sin(Radians(2 * dTheta)) * rc;
  const double l = dL / sl, c = dC / sc, h = dH / sh;
  // rt stays above -2, because dTheta is at most 30 and rc at most 2, so the cross term cannot
  // make the sum negative.
  return std::sqrt(l * l + c * c + h * h + rt * c * h);
}
