// Paints the desktop icon at build time with the game's own block pictures: four blocks of a
// square piece on the game's night-blue tile. Usage: tessera-icon OUTPUT.png [SIZE]
#include "runtime/Picture.h"
#include "runtime/PictureGenerator.h"
#include "runtime/PicturePainter.h"
#include "runtime/platform/SdlPictures.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// Lays `block` over `target` with its top-left at (left, top), blending by alpha.
void Stamp(Picture& target, const Picture& block, int left, int top) {
  PicturePainter painter(target);
  for (int y = 0; y < block.Height(); ++y) {
    for (int x = 0; x < block.Width(); ++x) {
      Rgba8 pixel = block.At(x, y);
      if (pixel.a == 0) continue;
      painter.Blend(left + x, top + y, Color(pixel.r / 255.0f, pixel.g / 255.0f, pixel.b / 255.0f, 1), pixel.a / 255.0f);
    }
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: tessera-icon OUTPUT.png [SIZE]\n");
    return 2;
  }
  int size = argc == 3 ? std::atoi(argv[2]) : 256;
  if (size < 32 || size > 1024) {
    std::fprintf(stderr, "tessera-icon: SIZE must be from 32 to 1024\n");
    return 2;
  }
  const float s = static_cast<float>(size);
  Picture icon(size, size);
  PicturePainter painter(icon);
  painter.Fill([&](Vector2 p) { return PicturePainter::RoundedBox(p, {s / 2, s / 2}, {s / 2 - 2, s / 2 - 2}, s * 0.2f); },
               Color::Hex(0x1D2540));
  const int block = size * 38 / 100;
  const int gap = size * 2 / 100;
  const int left = (size - 2 * block - gap) / 2;
  const char* colors[4] = {"red", "yellow", "blue", "green"};
  for (int i = 0; i < 4; ++i) {
    Picture picture = PictureGenerator::Block(PictureGenerator::PaletteColor(colors[i]), block);
    Stamp(icon, picture, left + (i % 2) * (block + gap), left + (i / 2) * (block + gap));
  }
  std::string error = SdlPictures::SavePng(icon, argv[1]);
  if (!error.empty()) {
    std::fprintf(stderr, "tessera-icon: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
