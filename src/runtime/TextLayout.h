// TextLayout: where a text's lines break and what size it is drawn at, worked out once per text
// so the fill, the outline and the shadow all use the very same lines. Lines break at spaces and
// newlines only, never inside a word: a word wider than the box stays whole and the layout says
// it overflows. Best fit picks the largest pixel size between the minimum and the preferred one
// at which the text fits the box on one line, and failing that, wrapped; wrapped lines are then
// evened out so a last word does not sit alone. The cost is linear in the text's length (each
// word measured once per tried size, a bounded number of sizes). Fonts stay out of it: widths
// come from a TextMeasure, which the platform backs with the real font. Pure; any thread.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Font metrics in pixels for the layout.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  // Width of `run` set on one line at `pixelSize`.
  virtual float Width(std::string_view run, int pixelSize, bool bold) = 0;
  // Height of one line, and the distance from one line's top to the next.
  virtual float LineHeight(int pixelSize, bool bold) = 0;
  virtual float LineSkip(int pixelSize, bool bold) = 0;
};

struct TextLine {
  uint32_t Begin = 0;  // byte range of the line in the text, without the spaces it broke at
  uint32_t End = 0;
  float Width = 0;  // measured, in pixels
};

struct TextLayoutRequest {
  std::string_view Text;
  int PixelSize = 12;     // preferred size
  int MinPixelSize = 12;  // best fit goes no lower
  bool Bold = false;
  bool Wrap = true;  // break at spaces to stay within BoxWidth
  bool BestFit = false;
  float BoxWidth = 0;  // pixels; 0 or less: no width limit
  float BoxHeight = 0;  // pixels; 0 or less: no height limit
};

struct TextLayoutResult {
  int PixelSize = 0;
  float LineHeight = 0;
  float LineSkip = 0;
  std::vector<TextLine> Lines;
  float Width = 0;   // widest line
  float Height = 0;  // first line's top to last line's bottom
  bool Overflows = false;  // wider or taller than the box even so
};

class TextLayout {
 public:
  static TextLayoutResult Lay(const TextLayoutRequest& request, TextMeasure& measure);

  // Half a pixel of slack: widths are measured on whole pixels.
  static constexpr float Slack = 0.5f;
};
