/*
 * Checks how the camera size follows the screen's shape and how the tutorial mask's height does.
 * The ratio in use is height over width, rounded to two decimals, and its range picks the size
 * rule. The formula is tested first on bare numbers, then through a live camera on eight screen
 * shapes. The screen size is shared state, so it has to be set before a component reads it.
 */
#include "runtime/Camera.h"
#include "runtime/RectTransform.h"
#include "runtime/Screen.h"
#include "support/TestSupport.h"
#include "ui/screens/CameraSize.h"
#include "ui/screens/TutorialShadowAutoAdjust.h"

namespace {
class CameraSizeTest : public RuntimeTest {
 protected:
  void TearDown() override {
    // The screen size is static and would otherwise carry over into later tests.
    Screen::Reset();
    RuntimeTest::TearDown();
  }
};
}  // namespace

TEST(CameraSizeFormulaTest, RoundsTheRatioHalvesToEvenAndPicksTheRuleByRange) {
  struct Case {
    int width, height;
    float aspect, size;
  } cases[] = {
      {1080, 2160, 2.0f, 4.0f},          // phone: s stays 1
      {1536, 2048, 1.33f, 2 + 2.03f * 1.33f},  // tablet rule (- 0.8)
      {1000, 1000, 1.0f, 6.5f},          // square rule (+ 2.0)
      {1000, 1500, 1.5f, 2 + 2.2f * 1.5f},     // exactly 1.5: tablet rule
      {1000, 1100, 1.1f, 2 + 4.6f * 1.1f},     // exactly 1.1: square rule
      {1600, 1800, 1.12f, 2 + 1.82f * 1.12f},  // 1.125 rounds to even: 1.12
      {1600, 2200, 1.38f, 2 + 2.08f * 1.38f},  // 1.375 rounds to even: 1.38
      {1080, 2520, 2.33f, 2 + 2.33f},
  };
  // The expected sizes follow 2 + s * r: s is 1 above 1.5, r + 0.7 in the tablet range, and r +
  // 3.5 up to 1.1. So 1.5 gives 2 + 2.2 * 1.5 = 5.3.
  CameraSize fit;
  for (const Case& c : cases) {
    float r = CameraSize::RoundedAspect(static_cast<float>(c.width), static_cast<float>(c.height));
    EXPECT_FLOAT_EQ(r, c.aspect) << c.width << "x" << c.height;
    EXPECT_NEAR(fit.OrthographicSizeFor(r), c.size, 1e-4) << c.width << "x" << c.height;
  }
}

TEST_F(CameraSizeTest, TheBoardAndPanelsFitWithMarginsOnEveryShape) {
  Node* node = Root().CreateChild("Main Camera");
  auto* camera = node->AddComponent<Camera>();
  auto* fit = node->AddComponent<CameraSize>();
  const int shapes[][2] = {{1000, 1000}, {1536, 2048}, {1000, 1500}, {1000, 1510}, {720, 1280},
                           {1080, 2160}, {1080, 2400}, {1080, 2520}};
  for (const auto& shape : shapes) {
    Screen::SetSize(shape[0], shape[1]);
    // One component serves all shapes, so Initialize must replace what the previous shape left.
    fit->Initialize();
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), fit->OrthographicSizeFor(fit->aspect));
    Rect view = camera->ViewRect();
    // The board frame (10.6 wide) with panels below and the score bar above: 11.6 x 20.4.
    EXPECT_GE(view.width, 11.6f - 1e-3f) << shape[0] << "x" << shape[1];
    EXPECT_GE(view.height, 20.4f - 1e-3f) << shape[0] << "x" << shape[1];
    // ...and the board is not lost in the middle: it spans at least half the narrower side.
    EXPECT_LE(view.width, 2 * 11.6f * 1.0f + 1e-3f);
    // On a 1080 wide screen the board must take between 540 and 1026 pixels.
    float boardPixels = 10.6f * camera->PixelsPerUnit();
    EXPECT_GE(boardPixels, 0.5f * static_cast<float>(shape[0])) << shape[0] << "x" << shape[1];
    EXPECT_LE(boardPixels, 0.95f * static_cast<float>(shape[0])) << shape[0] << "x" << shape[1];
  }
}

TEST_F(CameraSizeTest, TheTutorialMaskKeepsItsHeightOnTallPhonesAndShrinksBelowTheReference) {
  EXPECT_FLOAT_EQ(TutorialShadowAutoAdjust::MaskHeight(2520.0f / 1080.0f, 1.0f, 2200), 2200);
  EXPECT_FLOAT_EQ(TutorialShadowAutoAdjust::MaskHeight(TutorialShadowAutoAdjust::BestScale, 0.8f, 2200), 2200);
  // Below the reference the height scales down: 1.1 * 2000 * 1.7778 / 2.2222 = 1760.
  EXPECT_NEAR(TutorialShadowAutoAdjust::MaskHeight(1920.0f / 1080.0f, 1.1f, 2000), 1.1f * 2000 * (1920.0f / 1080.0f) / 2.2222223f,
              1e-3);

  Screen::SetSize(1080, 1920);
  Node* node = Root().CreateChild("Mask");
  auto* rect = node->AddComponent<RectTransform>();
  rect->SetSizeDelta({300, 300});
  auto* adjust = node->AddComponent<TutorialShadowAutoAdjust>();
  adjust->initScale = 1.0f;
  adjust->maxHeight = 2400;
  Step();
  EXPECT_FLOAT_EQ(rect->SizeDelta().x, 0);
  EXPECT_NEAR(rect->SizeDelta().y, 2400 * (1920.0f / 1080.0f) / 2.2222223f, 1e-2);
}
