#include "runtime/Text.h"
#include "runtime/TextLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {
// Every byte is `size` pixels wide (a space half that), lines are `size` high with a fifth more
// between them; it counts its calls.
class FixedMeasure : public TextMeasure {
 public:
  float Width(std::string_view run, int pixelSize, bool) override {
    ++calls;
    float width = 0;
    for (char c : run) width += c == ' ' ? pixelSize / 2.0f : static_cast<float>(pixelSize);
    return width;
  }
  float LineHeight(int pixelSize, bool) override { return static_cast<float>(pixelSize); }
  float LineSkip(int pixelSize, bool) override { return pixelSize * 1.2f; }
  int calls = 0;
};

std::vector<std::string> LinesOf(const TextLayoutResult& result, std::string_view text) {
  std::vector<std::string> lines;
  for (const TextLine& line : result.Lines) lines.emplace_back(text.substr(line.Begin, line.End - line.Begin));
  return lines;
}

TextLayoutRequest Request(std::string_view text, int size, float width, float height = 0) {
  TextLayoutRequest request;
  request.Text = text;
  request.PixelSize = size;
  request.MinPixelSize = size;
  request.BoxWidth = width;
  request.BoxHeight = height;
  return request;
}
}  // namespace

TEST(TextLayoutTest, WrapsAtSpacesOnlyAndKeepsAWordTooWideWhole) {
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
    bool overflows;
  };
  const Case cases[] = {
      {"aaa bbb ccc", 75, {"aaa bbb", "ccc"}, false},
      {"aaa bbb ccc", 64, {"aaa", "bbb", "ccc"}, false},
      {"aaa  bbb", 200, {"aaa  bbb"}, false},  // spaces inside a line are kept
      {"aaaaaaaaaa bb", 50, {"aaaaaaaaaa", "bb"}, true},  // the long word stays whole
      {"a\n\nb", 200, {"a", "", "b"}, false},  // a blank line holds its place
      {"one two", 0, {"one two"}, false},  // no width: no wrapping
      {"  ", 100, {}, false},
      {"", 100, {}, false},
  };
  for (const Case& c : cases) {
    FixedMeasure measure;
    TextLayoutResult result = TextLayout::Lay(Request(c.text, 10, c.width), measure);
    EXPECT_EQ(LinesOf(result, c.text), c.lines) << c.text << " in " << c.width;
    EXPECT_EQ(result.Overflows, c.overflows) << c.text << " in " << c.width;
  }
}

TEST(TextLayoutTest, BestFitShrinksOnOneLineBeforeItWraps) {
  struct Case {
    const char* text;
    float width, height;
    int preferred, minimum;
    int size;
    size_t lines;
    bool overflows;
  };
  const Case cases[] = {
      {"abcd", 100, 50, 20, 10, 20, 1, false},          // fits as it is
      {"abcdefghij", 100, 50, 20, 8, 10, 1, false},     // shrinks to one line
      {"abcd efgh", 50, 50, 20, 10, 12, 2, false},       // one line would need 5 px: wraps at 12
      {"abcdefghijklmnop", 100, 50, 20, 10, 10, 1, true},  // one word, too long at the minimum
      {"ab cd ef gh", 20, 20, 20, 10, 10, 4, true},     // too tall even wrapped: the minimum
  };
  for (const Case& c : cases) {
    FixedMeasure measure;
    TextLayoutRequest request = Request(c.text, c.preferred, c.width, c.height);
    request.MinPixelSize = c.minimum;
    request.BestFit = true;
    TextLayoutResult result = TextLayout::Lay(request, measure);
    EXPECT_EQ(result.PixelSize, c.size) << c.text;
    EXPECT_EQ(result.Lines.size(), c.lines) << c.text;
    EXPECT_EQ(result.Overflows, c.overflows) << c.text;
    EXPECT_LE(result.Height, result.Overflows ? 1e9f : c.height) << c.text;
  }
}

TEST(TextLayoutTest, WrappedLinesComeOutEvenSoNoWordIsLeftAlone) {
  // Greedy breaking at 120 px would leave "ngày" alone on the second line.
  const std::string text = "Hôm nay là ngày";
  FixedMeasure measure;
  TextLayoutRequest request = Request(text, 10, 120, 100);
  request.MinPixelSize = 10;
  request.BestFit = false;
  EXPECT_EQ(LinesOf(TextLayout::Lay(request, measure), text).back(), "ngày");
  request.BestFit = true;
  TextLayoutResult fitted = TextLayout::Lay(request, measure);
  std::vector<std::string> lines = LinesOf(fitted, text);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines.back(), "ngày");
  EXPECT_FALSE(fitted.Overflows);
}

TEST(TextLayoutTest, WorkGrowsLinearlyWithTheText) {
  auto callsFor = [](int words) {
    std::string text;
    for (int i = 0; i < words; ++i) text += i == 0 ? "word" : " word";
    FixedMeasure measure;
    TextLayoutRequest request = Request(text, 40, 300, 200);
    request.MinPixelSize = 10;
    request.BestFit = true;
    TextLayout::Lay(request, measure);
    return measure.calls;
  };
  int small = callsFor(200), large = callsFor(1600);
  // Eight times the words, about eight times the measuring (a bounded number of sizes each).
  EXPECT_LE(large, small * 9);
}

TEST(TextLayoutTest, BestFitFindsTheSameSizeAsTryingEverySize) {
  // The search starts from an estimate; trying every size from the largest down must agree.
  const char* texts[] = {"Anmeldung fehlgeschlagen", "Подтвердить", "a bb ccc dddd eeeee ffffff", "x"};
  for (const char* text : texts) {
    for (float width : {40.0f, 90.0f, 150.0f, 333.0f}) {
      for (float height : {12.0f, 30.0f, 75.0f}) {
        FixedMeasure measure;
        TextLayoutRequest request = Request(text, 40, width, height);
        request.MinPixelSize = 6;
        request.BestFit = true;
        TextLayoutResult fitted = TextLayout::Lay(request, measure);
        int expected = 0;
        for (bool wrap : {false, true}) {
          for (int size = 40; size >= 6 && expected == 0; --size) {
            TextLayoutRequest fixed = Request(text, size, width, height);
            fixed.Wrap = wrap;
            if (!TextLayout::Lay(fixed, measure).Overflows) expected = size;
          }
        }
        EXPECT_EQ(fitted.PixelSize, expected == 0 ? 6 : expected) << text << " in " << width << " x " << height;
        EXPECT_EQ(fitted.Overflows, expected == 0) << text << " in " << width << " x " << height;
      }
    }
  }
}

// The shared scale (larger text) grows labels that fit their box and leaves the others, whose
// size nothing bounds; a scale outside 1 to 2 is refused.
TEST(TextLayoutTest, TheSharedScaleGrowsOnlyFittedLabels) {
  Text fitted("Play"), plain("Play");
  fitted.SetFontSize(30);
  fitted.EnableBestFit(20);
  plain.SetFontSize(30);
  Text::SetSharedScale(1.2f);
  EXPECT_FLOAT_EQ(fitted.ShownFontSize(), 36);
  EXPECT_FLOAT_EQ(plain.ShownFontSize(), 30);
  EXPECT_FLOAT_EQ(fitted.FontSize(), 30);
  for (float bad : {0.5f, 3.0f, std::nanf("")}) {
    Text::SetSharedScale(bad);
    EXPECT_FLOAT_EQ(Text::SharedScale(), 1) << bad;
  }
  Text::SetSharedScale(1);
}
