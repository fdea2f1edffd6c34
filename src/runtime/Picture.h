// Picture: an RGBA image in memory (8 bits a channel, straight alpha, top row first), the thing
// sprites and UI images draw. Pure pixel data, no SDL: pictures are generated in code
// (PictureGenerator) or decoded from PNG by the platform. Each picture has an id and a revision
// so renderers can cache textures and notice edits. An optional border marks the corners that a
// sliced image keeps unscaled.
#pragma once

#include "runtime/Math.h"

#include <cstdint>
#include <vector>

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Rgba8&) const = default;
  static Rgba8 From(Color color);
  Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

// Border of a sliced picture in pixels.
struct PictureBorder {
  int Left = 0, Bottom = 0, Right = 0, Top = 0;
  bool IsEmpty() const { return Left == 0 && Bottom == 0 && Right == 0 && Top == 0; }
};

class Picture {
 public:
  Picture();
  // A picture of the given size filled with `fill` (transparent by default). Sizes below 1 become 1.
  Picture(int width, int height, Rgba8 fill = {});
  Picture(const Picture& other);
  Picture& operator=(const Picture& other);

  int Width() const { return _width; }
  int Height() const { return _height; }
  // Pixels row by row from the top; Width() * Height() entries.
  const std::vector<Rgba8>& Pixels() const { return _pixels; }
  std::vector<Rgba8>& MutablePixels() { return _pixels; }
  // Out-of-range coordinates read as transparent and are ignored on write.
  Rgba8 At(int x, int y) const;
  void Set(int x, int y, Rgba8 pixel);

  const PictureBorder& Border() const { return _border; }
  void SetBorder(PictureBorder border) { _border = border; }

  // Unique for the life of the process; copies get a new id.
  uint64_t Id() const { return _id; }
  // Grows whenever the pixels change through Touch() or assignment.
  uint32_t Revision() const { return _revision; }
  void Touch() { ++_revision; }

  // A copy at half the size (each pixel the alpha-weighted mean of a 2 x 2 block), for smooth
  // downscaling where the renderer samples without filtering.
  Picture HalfSize() const;

 private:
  int _width = 1;
  int _height = 1;
  std::vector<Rgba8> _pixels;
  PictureBorder _border;
  uint64_t _id;
  uint32_t _revision = 1;
};
