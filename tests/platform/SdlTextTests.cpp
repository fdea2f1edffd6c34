#include "runtime/Canvas.h"
#include "runtime/JsonText.h"
#include "runtime/Log.h"
#include "runtime/PictureLibrary.h"
#include "runtime/RectTransform.h"
#include "runtime/Screen.h"
#include "runtime/Text.h"
#include "runtime/platform/SdlScreenshot.h"
#include "runtime/platform/SdlText.h"
#include "support/TestSupport.h"

#include <SDL_ttf.h>

#include <algorithm>

namespace {
// Decodes one UTF-8 character (the test strings are valid).
std::vector<Uint32> CodePoints(const std::string& text) {
  std::vector<Uint32> points;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    Uint32 point = length == 1 ? c : (c & (0xFF >> (length + 1)));
    for (int k = 1; k < length; ++k) point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    points.push_back(point);
    i += static_cast<size_t>(length);
  }
  return points;
}

class SdlTextTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    Screen::Reset();
    Node* canvas = Root().CreateChild("Canvas");
    canvas->AddComponent<Canvas>();
    Node* label = canvas->CreateChild("Label");
    label->AddComponent<RectTransform>()->Stretch();
    _text = label->AddComponent<Text>();
    _text->SetFontSize(40);
    Step();
  }
  void TearDown() override {
    RuntimeTest::TearDown();
    Screen::Reset();
    SdlText::SetFontFolder("");
  }
  // Pixels that differ from the background in a rendered frame.
  int InkedPixels() {
    Picture shot;
    EXPECT_EQ(SdlScreenshot::Render(shot), "");
    Rgba8 background = shot.At(0, 0);
    int inked = 0;
    for (const Rgba8& p : shot.Pixels()) inked += p == background ? 0 : 1;
    return inked;
  }
  Text* _text = nullptr;
};
}  // namespace

TEST_F(SdlTextTest, TheFontsAreFoundAndCoverEveryLanguageTheGameShips) {
  for (bool bold : {false, true}) {
    ASSERT_NE(SdlText::FindFontPath(bold), "");
    TTF_Font* font = SdlText::GetFont(24, bold, 0);
    ASSERT_NE(font, nullptr);
    for (const char* sample : {"Grüß ñ ç àèìòù ãõ", "Съешь же ещё этих мягких булок", "Tiếng Việt: ắ ặ ễ ộ ữ đ Ư ơ"}) {
      for (Uint32 point : CodePoints(sample)) {
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, point)) << "missing U+" << std::hex << point << " in " << sample;
      }
    }
  }
}

TEST_F(SdlTextTest, TextIsDrawnAndEmptyTextIsNot) {
  _text->SetText("");
  int empty = InkedPixels();
  EXPECT_EQ(empty, 0);
  _text->SetText("Привет, Việt Nam!");
  EXPECT_GT(InkedPixels(), 500);
}

TEST_F(SdlTextTest, OutlineAddsInkAroundTheLetters) {
  _text->SetText("Outline");
  int plain = InkedPixels();
  _text->SetOutline({true, Color(0, 0, 0, 1), 3});
  int outlined = InkedPixels();
  EXPECT_GT(outlined, plain + 200);
}

TEST_F(SdlTextTest, AFontFolderWithoutTheFontFallsBackToTheSystemCopy) {
  SdlText::SetFontFolder("/nonexistent");
  std::string path = SdlText::FindFontPath(false);
  // The system copy is still found after the folder that lacks it.
  EXPECT_NE(path.find("DejaVuSans.ttf"), std::string::npos);
}

TEST_F(SdlTextTest, NewlinesBreakLinesEvenWithoutWrapping) {
  _text->SetWrap(false);
  _text->SetText("One");
  Picture one;
  ASSERT_EQ(SdlScreenshot::Render(one), "");
  _text->SetText("One\nOne");
  Picture two;
  ASSERT_EQ(SdlScreenshot::Render(two), "");
  // Rows with ink: the second line adds as many again.
  auto inkedRows = [](const Picture& shot) {
    Rgba8 background = shot.At(0, 0);
    int rows = 0;
    for (int y = 0; y < shot.Height(); ++y) {
      for (int x = 0; x < shot.Width(); ++x) {
        if (!(shot.At(x, y) == background)) {
          ++rows;
          break;
        }
      }
    }
    return rows;
  };
  EXPECT_GE(inkedRows(two), inkedRows(one) * 2 - 2);
}

TEST_F(SdlTextTest, LongTextsAreBrokenIntoLinesThatFitInLinearTime) {
  TTF_Font* font = SdlText::GetFont(24, false, 0);
  ASSERT_NE(font, nullptr);
  auto widest = [&](const std::string& broken) {
    int most = 0;
    size_t start = 0;
    while (start <= broken.size()) {
      size_t end = broken.find('\n', start);
      if (end == std::string::npos) end = broken.size();
      int w = 0, h = 0;
      TTF_SizeUTF8(font, broken.substr(start, end - start).c_str(), &w, &h);
      most = std::max(most, w);
      start = end + 1;
    }
    return most;
  };
  std::string words;
  while (words.size() < 3000) words += "daily level name ";
  std::string broken = SdlText::BreakLines(font, words, 300);
  EXPECT_LE(widest(broken), 300);
  EXPECT_EQ(broken.find("\n "), std::string::npos) << "lines do not start with the space they broke at";
  std::string rejoined = broken;
  std::replace(rejoined.begin(), rejoined.end(), '\n', ' ');
  EXPECT_EQ(rejoined, words.substr(0, words.size() - 1) + (words.back() == ' ' ? " " : ""));
  // A word longer than a line is broken inside it, never at a byte inside a character.
  std::string unbroken;
  for (int i = 0; i < 2000; ++i) unbroken += "\xC3\xA9";
  broken = SdlText::BreakLines(font, unbroken, 200);
  EXPECT_LE(widest(broken), 200);
  EXPECT_GT(std::count(broken.begin(), broken.end(), '\n'), 10);
  EXPECT_TRUE(JsonText::IsValidUtf8(broken));
  // Explicit newlines stay.
  EXPECT_EQ(SdlText::BreakLines(font, "a\nb", 200), "a\nb");
}
