// PictureGenerator: the game's built-in artwork, drawn in code at start so no image files are
// needed — rounded, bevelled blocks in the palette and their looks (highlight, disabled, fail,
// shadow), icons (coin, crown, star, trophy, gear, hand, heart, check, cross, play, and the gem, leaf,
// drop and stone of the special blocks) and UI shapes
// (circle, sliced panel, board tile, glow). Pure pixel code on top of PicturePainter.
#pragma once

#include "runtime/Math.h"
#include "runtime/Picture.h"

#include <string>
#include <vector>

struct PaletteEntry {
  std::string Name;
  Color Value;
};

class PictureGenerator {
 public:
  // The block palette in display order: red, orange, yellow, green, teal, blue, purple, pink. The
  // colours are chosen to stay apart under the three common colour-vision deficiencies (checked by
  // a test with ColourVision).
  static const std::vector<PaletteEntry>& Palette();
  // The palette colour by name; white when unknown.
  static Color PaletteColor(const std::string& name);
  // Background colour of the game's screens.
  static Color Background() { return Color::Hex(0x1D2540); }

  // A square block: soft shadow, bevelled rim lit from the top, a face with a vertical gradient
  // and a gloss band. `size` is the side in pixels.
  static Picture Block(Color base, int size = 128);
  static Picture BlockHighlight(Color base, int size = 128);  // brighter, for previews
  // A block carrying pattern mark `mark` (0..MarkCount-1, one per palette colour: dot, bar, plus,
  // triangle, ring, cross, diamond, star), so colours can be told apart without seeing them.
  static constexpr int MarkCount = 8;
  static Picture BlockMarked(Color base, int mark, bool highlight, int size = 128);
  static Picture BlockDisabled(int size = 128);               // grey
  static Picture BlockFail(int size = 128);                   // dark, for the game-over sweep
  static Picture BlockShadow(int size = 128);                 // translucent silhouette

  static Picture Coin(int size = 128);
  static Picture Crown(int size = 128);
  static Picture Star(int size = 128);
  static Picture Trophy(int size = 128);
  static Picture Gear(int size = 128);
  static Picture Hand(int size = 128);
  static Picture Heart(int size = 128);
  static Picture Check(int size = 128);
  static Picture Cross(int size = 128);
  static Picture Play(int size = 128);
  // Icons of the special block kinds.
  static Picture Gem(int size = 128);
  static Picture Leaf(int size = 128);
  static Picture Drop(int size = 128);
  static Picture Stone(int size = 128);
  // A padlock: the locked stack slot.
  static Picture Lock(int size = 128);

  // White line icons of the menus, tinted where they are used. The "off" forms are struck through.
  static Picture Music(int size = 128, bool off = false);
  static Picture Speaker(int size = 128, bool off = false);
  // A pair of scales (fair deals), struck through when off like the music and sound icons.
  static Picture Balance(int size = 128, bool off = false);
  static Picture Home(int size = 128);
  static Picture Replay(int size = 128);
  static Picture Shield(int size = 128);
  static Picture Podium(int size = 128);

  static Picture Circle(int size = 128);      // white disc
  static Picture Panel(int size = 96);       // white rounded rectangle with a slicing border
  static Picture Tile(int size = 128);       // empty board cell
  static Picture Glow(int size = 64);        // soft white spot
  static Picture White();                    // 4 x 4 opaque white
};
