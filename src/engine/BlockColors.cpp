#include "engine/BlockColors.h"

#include "engine/BlockInstance.h"
#include "runtime/Node.h"
#include "runtime/PictureGenerator.h"

#include <array>
#include <functional>

namespace {
// Shipped shape ids by family; neighbouring families get colours far apart on the wheel.
int PaletteIndex(int id) {
  if (id == 1 || id == 10) return 2;             // single, 2x2 square: yellow
  if (id == 2 || id == 6) return 4;              // line of 2: teal
  if (id == 3 || id == 7) return 3;              // line of 3: green
  if (id == 4 || id == 8) return 5;              // line of 4: blue
  if (id == 5 || id == 9 || id == 11) return 0;  // line of 5, 3x3 square: red
  if (id == 12 || id == 13) return 6;            // rectangles: purple
  if (id >= 14 && id <= 17) return 3;            // small corners: green
  if (id >= 18 && id <= 21) return 7;            // large corners: pink
  if (id >= 22 && id <= 29) return 1;            // L and J: orange
  if (id >= 30 && id <= 33) return 6;            // T: purple
  if (id >= 34 && id <= 37) return 4;            // S and Z: teal
  const int size = static_cast<int>(PictureGenerator::Palette().size());
  return ((id % size) + size) % size;
}

void Redraw(Node& node) {
  for (BlockInstance* block : node.GetComponentsInChildren<BlockInstance>(true)) block->RefreshPictures();
}
}  // namespace

void BlockColors::SetColourful(bool colourful, Node* root) {
  _colourful = colourful;
  if (root != nullptr) Redraw(*root);
}

void BlockColors::SetPatterns(bool patterns, Node* root) {
  _patterns = patterns;
  if (root != nullptr) Redraw(*root);
}

std::string BlockColors::PictureFor(const std::string& colour, bool highlight) {
  std::string name = "block_" + colour;
  if (_patterns) name += "_marked";
  if (highlight) name += "_highlight";
  return name;
}

const std::string& BlockColors::ForShape(int pieceShapeId) {
  return PictureGenerator::Palette()[static_cast<size_t>(PaletteIndex(pieceShapeId))].Name;
}

bool BlockColors::IsPaletteName(std::string_view name) {
  for (const PaletteEntry& entry : PictureGenerator::Palette()) {
    if (entry.Name == name) return true;
  }
  return false;
}
