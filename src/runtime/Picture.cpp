/*
 * Keeps a grid of pixels together with the identity that lets holders notice changes.
 * Constructors, copying included, draw a new id from one shared atomic counter, while assignment
 * keeps the id and raises the revision. Set does not raise it, so code that edits pixels calls
 * Touch() when the change has to be noticed.
 */
#include "runtime/Picture.h"

#include <algorithm>
#include <atomic>

namespace {
std::atomic<uint64_t> nextPictureId{1};

// Rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, which truncates to 255.
uint8_t ToByte(float value) { return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

Rgba8 Rgba8::From(Color color) { return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)}; }

Picture::Picture() : _pixels(1), _id(nextPictureId++) {}

// The pixel count uses the clamped members, which relies on _width and _height being declared
// before _pixels.
Picture::Picture(int width, int height, Rgba8 fill)
    : _width(std::max(1, width)),
      _height(std::max(1, height)),
      _pixels(static_cast<size_t>(_width) * _height, fill),
      _id(nextPictureId++) {}

Picture::Picture(const Picture& other)
    : _width(other._width), _height(other._height), _pixels(other._pixels), _border(other._border),
      _id(nextPictureId++) {}

Picture& Picture::operator=(const Picture& other) {
  if (this == &other) return *this;
  _width = other._width;
  _height = other._height;
  _pixels = other._pixels;
  _border = other._border;
  ++_revision;  // keeps its id: whoever holds this picture sees new content
  return *this;
}

Rgba8 Picture::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return {};
  return _pixels[static_cast<size_t>(y) * _width + x];
}

void Picture::Set(int x, int y, Rgba8 pixel) {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  _pixels[static_cast<size_t>(y) * _width + x] = pixel;
}

Picture Picture::HalfSize() const {
  Picture half(std::max(1, _width / 2), std::max(1, _height / 2));
  half._border = {_border.Left / 2, _border.Bottom / 2, _border.Right / 2, _border.Top / 2};
  for (int y = 0; y < half._height; ++y) {
    for (int x = 0; x < half._width; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          // The clamp matters for a side of 1, whose only row or column is then counted twice. A
          // side of 5 halves to 2, so its last row or column is left out.
          Rgba8 p = At(std::min(x * 2 + dx, _width - 1), std::min(y * 2 + dy, _height - 1));
          float w = p.a;
          r += p.r * w;
          g += p.g * w;
          b += p.b * w;
          a += w;
        }
      }
      // Colour weighted by alpha so transparent neighbours do not darken the edges.
      Rgba8 out;
      // One opaque red pixel and three clear ones give full red at alpha 64 (63.75 rounded).
      if (a > 0) {
        out.r = static_cast<uint8_t>(r / a + 0.5f);
        out.g = static_cast<uint8_t>(g / a + 0.5f);
        out.b = static_cast<uint8_t>(b / a + 0.5f);
      }
      out.a = static_cast<uint8_t>(a / 4 + 0.5f);
      half.Set(x, y, out);
    }
  }
  return half;
}
