// BlockColors: the colourful look. Each piece shape deals its plain blocks in one colour of the
// block palette (line lengths, squares, corners, L shapes, T shapes and S/Z shapes each keep
// one), the colour stays with a block once it is placed, and the game record keeps it beside the
// board strings (GameInstanceData::BlockColorsOnBoard). The look itself is a switch: with the
// classic look every plain block shows the one classic colour, and the colours come back when the
// look is switched on again. With pattern marks on, each colourful block also carries its colour's
// mark (PictureGenerator::BlockMarked), for players who cannot tell the colours apart. Special
// blocks always keep their own look. Main thread only.
#pragma once

#include <string>
#include <string_view>

class Node;

class BlockColors {
 public:
  // Whether plain blocks show their shape's colour (set from the game settings at start).
  static bool IsColourful() { return _colourful; }
  // Switches the look and redraws every block under `root` (none: only later blocks follow).
  static void SetColourful(bool colourful, Node* root = nullptr);
  // Whether colourful blocks carry their colour's pattern mark (set from the game settings).
  static bool ShowsPatterns() { return _patterns; }
  static void SetPatterns(bool patterns, Node* root = nullptr);
  // The picture of a plain block in a palette colour, with its mark when marks are on.
  static std::string PictureFor(const std::string& colour, bool highlight);

  // The palette colour a piece shape deals in; shapes outside the shipped set take one by id.
  static const std::string& ForShape(int pieceShapeId);
  // Whether the name is a palette colour ("" is not).
  static bool IsPaletteName(std::string_view name);

 private:
  static inline bool _colourful = true;
  static inline bool _patterns = false;
};
