/*
 * Renders the sample scene to pictures and checks their size and some of their pixels. The fixture
 * has the scene ready after three frames; a test then captures to a PNG and loads it back, or
 * renders straight into memory. The camera turns the probe block's world position into the pixel
 * to compare.
 */
#include "runtime/Camera.h"
#include "runtime/PictureLibrary.h"
#include "runtime/platform/SdlPictures.h"
#include "runtime/platform/SdlScreenshot.h"
#include "samples/SampleSceneFixture.h"

#include <cstdlib>
#include <filesystem>
#include <set>

namespace {
class ScreenshotTest : public SampleSceneFixture<3> {
 protected:
  TempDir _dir;
};

// The largest difference in any one channel: (200, 10, 10) against (190, 14, 10) gives 10. A limit
// on it therefore bounds all three channels at once.
int Distance(Rgba8 a, Rgba8 b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}
}  // namespace

TEST_F(ScreenshotTest, SampleSceneWritesAPictureWithTheProbeBlockInItsColour) {
  std::string path = (_dir.Path() / "sample.png").string();
  ASSERT_EQ(SdlScreenshot::Capture(path), "");
  ASSERT_TRUE(std::filesystem::exists(path));
  // Set TESSERA_SCREENSHOT_DIR to keep a copy for looking at.
  if (const char* keep = std::getenv("TESSERA_SCREENSHOT_DIR")) {
    std::error_code ignored;
    // The error code overload does not throw on a failed copy, so the optional copy cannot fail
    // the test.
    std::filesystem::copy_file(path, std::filesystem::path(keep) / "sample.png",
                               std::filesystem::copy_options::overwrite_existing, ignored);
  }

  Picture shot;
  ASSERT_EQ(SdlPictures::Load(path, shot), "");
  EXPECT_EQ(shot.Width(), 720);
  EXPECT_EQ(shot.Height(), 1280);

  // Not blank: a real frame has many colours, not just the background.
  std::set<uint32_t> colours;
  // Every seventh pixel is enough for counting colours. Since 720 is not a multiple of 7, the
  // sampled columns shift from row to row instead of forming fixed stripes.
  for (size_t i = 0; i < shot.Pixels().size(); i += 7) {
    Rgba8 p = shot.Pixels()[i];
    // Packs the channels into one number so the set can compare colours: (1, 2, 3) becomes
    // 0x010203. Alpha is left out.
    colours.insert(static_cast<uint32_t>(p.r) << 16 | p.g << 8 | p.b);
  }
  EXPECT_GT(colours.size(), 200u);

  // The probe block's face centre shows the picture's own centre colour.
  Vector2 centre = Camera::Main()->WorldToScreenPoint(SampleScene::ProbeBlockPosition());
  const Picture* block = PictureLibrary::Get(SampleScene::ProbeBlockPicture());
  ASSERT_NE(block, nullptr);
  Rgba8 expected = block->At(block->Width() / 2, block->Height() / 2);
  Rgba8 actual = shot.At(static_cast<int>(centre.x), static_cast<int>(centre.y));
  EXPECT_LE(Distance(actual, expected), 12) << int(actual.r) << "," << int(actual.g) << "," << int(actual.b);
  // And it is red, not merely "some colour".
  EXPECT_GT(actual.r, actual.g + 60);
  EXPECT_GT(actual.r, actual.b + 60);
}

TEST_F(ScreenshotTest, RenderFollowsTheScreenSize) {
  // The size changes after the scene was built, so both the render and the camera's mapping have
  // to use the new one.
  Screen::SetSize(540, 1170);
  Picture shot;
  ASSERT_EQ(SdlScreenshot::Render(shot), "");
  EXPECT_EQ(shot.Width(), 540);
  EXPECT_EQ(shot.Height(), 1170);
  Vector2 centre = Camera::Main()->WorldToScreenPoint(SampleScene::ProbeBlockPosition());
  Rgba8 actual = shot.At(static_cast<int>(centre.x), static_cast<int>(centre.y));
  EXPECT_GT(actual.r, actual.g + 60);
}

TEST_F(ScreenshotTest, UnwritablePathIsAnErrorNotACrash) {
  std::string error = SdlScreenshot::Capture((_dir.Path() / "missing-folder" / "shot.png").string());
  EXPECT_NE(error, "");
  EXPECT_EQ(SdlScreenshot::Capture(""), "no file name for the screenshot");
}
