/*
 * Writes and reads PNG files in a temporary folder and checks pixels, error reports and pointer
 * stability. SavePng and Load return an error text that is empty on success, while
 * PictureLibrary::LoadFile returns a bool and logs the failure. The library is shared state, so
 * the second test clears it before and after.
 */
#include "runtime/Log.h"
#include "runtime/PictureGenerator.h"
#include "runtime/PictureLibrary.h"
#include "runtime/platform/SdlPictures.h"
#include "support/TestSupport.h"

TEST(SdlPicturesTest, PngRoundTripKeepsEveryPixel) {
  TempDir dir;
  Picture original = PictureGenerator::Coin(48);
  std::string path = (dir.Path() / "coin.png").string();
  ASSERT_EQ(SdlPictures::SavePng(original, path), "");
  Picture loaded;
  ASSERT_EQ(SdlPictures::Load(path, loaded), "");
  ASSERT_EQ(loaded.Width(), 48);
  ASSERT_EQ(loaded.Height(), 48);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      Rgba8 a = original.At(x, y), b = loaded.At(x, y);
      ASSERT_EQ(a.a, b.a) << x << "," << y;
      // The colour of a fully transparent pixel cannot be seen, so only its alpha has to survive.
      if (a.a > 0) {
        ASSERT_EQ(a, b) << x << "," << y;
      }
    }
  }
}

TEST(SdlPicturesTest, BadFilesAreErrorsAndKeepTheOldPicture) {
  TempDir dir;
  WriteFileText(dir.Path() / "junk.png", "this is not a picture");
  PictureLibrary::Clear();
  SdlPictures::Install();
  const Picture* kept = PictureLibrary::Add("logo", Picture(2, 2, {1, 2, 3, 255}));
  LogCapture capture;
  for (std::string path : {(dir.Path() / "junk.png").string(), (dir.Path() / "missing.png").string()}) {
    EXPECT_FALSE(PictureLibrary::LoadFile("logo", path)) << path;
  }
  EXPECT_EQ(kept->Width(), 2);
  EXPECT_EQ(kept->At(0, 0), (Rgba8{1, 2, 3, 255}));
  auto lines = capture.Lines();
  // One line for the unreadable file and one for the missing file.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Level, LogLevel::Error);
  EXPECT_NE(lines[0].Message.find("[PictureLibrary] Could not load picture logo from "), std::string::npos);

  // A good file replaces the content in place.
  ASSERT_EQ(SdlPictures::SavePng(PictureGenerator::Star(16), (dir.Path() / "star.png").string()), "");
  EXPECT_TRUE(PictureLibrary::LoadFile("logo", (dir.Path() / "star.png").string()));
  // The address is unchanged, so code holding the pointer sees the new picture without asking
  // again.
  EXPECT_EQ(PictureLibrary::Get("logo"), kept);
  EXPECT_EQ(kept->Width(), 16);
  PictureLibrary::Clear();
}
