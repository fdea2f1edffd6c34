#include "runtime/Canvas.h"
#include "runtime/Log.h"
#include "runtime/PictureLibrary.h"
#include "runtime/RectTransform.h"
#include "runtime/Screen.h"
#include "runtime/Text.h"
#include "runtime/platform/SdlScreenshot.h"
#include "runtime/platform/SdlText.h"
#include "support/TestSupport.h"

#include <SDL_ttf.h>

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

TEST_F(SdlTextTest, TheOutlineFollowsTheFillLineByLine) {
  // A red fill with a blue outline, wrapped onto several lines in a narrow box.
  _text->GetNode().GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {300, 600}, {0, 0});
  _text->SetText("Больше нет места для фигур! Hết chỗ cho thêm khối!");
  _text->SetBold(true);
  _text->SetColor(Color(1, 0, 0, 1));
  const int width = 4;
  _text->SetOutline({true, Color(0, 0, 1, 1), static_cast<float>(width)});
  Picture shot;
  ASSERT_EQ(SdlScreenshot::Render(shot), "");
  auto isFill = [](Rgba8 p) { return p.r > 200 && p.g < 60 && p.b < 60; };
  auto isOutline = [](Rgba8 p) { return p.b > 200 && p.r < 60 && p.g < 60; };
  // Bands of rows with fill in them are the lines; each line's outline spans the same columns,
  // grown by the outline's width on either side.
  struct Band {
    int top = 0, bottom = 0, left = 1 << 20, right = -1, outlineLeft = 1 << 20, outlineRight = -1;
  };
  std::vector<Band> bands;
  bool inBand = false;
  for (int y = 0; y < shot.Height(); ++y) {
    int left = 1 << 20, right = -1;
    for (int x = 0; x < shot.Width(); ++x) {
      if (!isFill(shot.At(x, y))) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
    if (right < 0) {
      inBand = false;
      continue;
    }
    if (!inBand) bands.push_back(Band{y, y});
    inBand = true;
    Band& band = bands.back();
    band.bottom = y;
    band.left = std::min(band.left, left);
    band.right = std::max(band.right, right);
    for (int x = 0; x < shot.Width(); ++x) {
      if (!isOutline(shot.At(x, y))) continue;
      band.outlineLeft = std::min(band.outlineLeft, x);
      band.outlineRight = std::max(band.outlineRight, x);
    }
  }
  // Accents above Vietnamese letters can make their own thin band; the lines are the tall ones.
  std::erase_if(bands, [](const Band& band) { return band.bottom - band.top < 10; });
  ASSERT_GE(bands.size(), 3u);
  for (const Band& band : bands) {
    EXPECT_NEAR(band.outlineLeft, band.left - width, 2) << "line at y " << band.top;
    EXPECT_NEAR(band.outlineRight, band.right + width, 2) << "line at y " << band.top;
  }
}

TEST_F(SdlTextTest, ACountingLabelCannotFillTheCacheAndWhatAFrameDrawsStays) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(target, nullptr);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(renderer, nullptr);
  {
    SdlText text(renderer);
    _text->SetFontSize(60);
    _text->SetOutline({true, Color(0, 0, 0, 1), 3});
    TextRun run;
    run.Source = _text;
    run.LocalToScreen = {1, 0, 0, -1, 0, 200};  // y up, one pixel a unit
    run.LocalRect = {0, 0, 700, 200};
    run.Tint = Color::White();
    run.PixelSize = 60;
    // A score counting up, one new number a frame, beside a label that stays.
    Text label = *_text;
    label.SetText("All time");
    TextRun labelRun = run;
    labelRun.Source = &label;
    for (int frame = 0; frame < 150; ++frame) {
      _text->SetText(std::to_string(100000 + frame * 37));
      text.Draw(run);
      text.Draw(labelRun);
      text.EndFrame();
      ASSERT_LE(text.CachedPixels(), SdlText::MaxCachedPixels) << "frame " << frame;
    }
    EXPECT_GT(text.CachedCount(), 4u) << "recent numbers stay cached";
    // The label drawn every frame was never the one let go: drawing it again adds nothing.
    const size_t count = text.CachedCount();
    text.Draw(labelRun);
    EXPECT_EQ(text.CachedCount(), count);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}

TEST_F(SdlTextTest, ALabelGrowingThroughManySizesKeepsFewFontsOpenAndStillDraws) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(target, nullptr);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(renderer, nullptr);
  {
    SdlText text(renderer);
    _text->SetText("Combo!");
    _text->SetOutline({true, Color(0, 0, 0, 1), 2});
    TextRun run;
    run.Source = _text;
    run.LocalRect = {0, 0, 700, 400};
    run.Tint = Color::White();
    // A label scaled up by a tween: every frame another pixel size, each a font (and its outline).
    for (int size = 10; size < 10 + 3 * static_cast<int>(SdlText::MaxOpenFonts); ++size) {
      _text->SetFontSize(static_cast<float>(size));
      run.PixelSize = static_cast<float>(size);
      run.LocalToScreen = {1, 0, 0, -1, 0, 400};
      text.Draw(run);
      text.EndFrame();
      ASSERT_LE(SdlText::OpenFontCount(), SdlText::MaxOpenFonts) << "size " << size;
    }
    // Fonts closed on the way are opened again when asked for, and measure as before.
    TTF_Font* first = SdlText::GetFont(10, false, 0);
    ASSERT_NE(first, nullptr);
    int width = 0, height = 0;
    ASSERT_EQ(TTF_SizeUTF8(first, "Combo!", &width, &height), 0);
    EXPECT_GT(width, 20);
    EXPECT_LT(width, 60);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
  // The last frame drew the text at its largest size.
  EXPECT_GT(InkedPixels(), 500);
}
