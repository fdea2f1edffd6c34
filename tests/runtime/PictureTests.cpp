#include "runtime/Log.h"
#include "runtime/Picture.h"
#include "runtime/PictureGenerator.h"
#include "runtime/PictureLibrary.h"
#include "runtime/PicturePainter.h"
#include "support/TestSupport.h"

TEST(PictureTest, CoverageIsAntiAliasedAtTheEdge) {
  Picture picture(20, 20);
  PicturePainter painter(picture);
  // A box from x = 5 to 15.5: the pixel column 15 is half covered.
  painter.Fill([](Vector2 p) { return PicturePainter::RoundedBox(p, {10.25f, 10}, {5.25f, 5}, 0); }, Color::White());
  EXPECT_EQ(picture.At(10, 10).a, 255);
  EXPECT_NEAR(picture.At(15, 10).a, 128, 2);
  EXPECT_EQ(picture.At(17, 10).a, 0);
  EXPECT_EQ(picture.At(10, 2).a, 0);
}

TEST(PictureTest, BlendingOverTransparentKeepsTheColour) {
  Picture picture(1, 1);
  PicturePainter painter(picture);
  painter.Blend(0, 0, Color::Hex(0xFF8000), 0.5f);
  EXPECT_EQ(picture.At(0, 0), (Rgba8{255, 128, 0, 128}));
  painter.Blend(0, 0, Color::Hex(0x0000FF), 1.0f);
  EXPECT_EQ(picture.At(0, 0), (Rgba8{0, 0, 255, 255}));
  // Out-of-range writes are ignored, reads are transparent.
  picture.Set(5, 5, {1, 1, 1, 1});
  EXPECT_EQ(picture.At(-1, 0), Rgba8{});
}

TEST(PictureTest, HalfSizeWeighsColourByAlpha) {
  Picture picture(2, 2);
  picture.Set(0, 0, {200, 100, 0, 255});
  // The other three are transparent black: the colour must not darken.
  Picture half = picture.HalfSize();
  ASSERT_EQ(half.Width(), 1);
  EXPECT_EQ(half.At(0, 0), (Rgba8{200, 100, 0, 64}));
}

TEST(PictureTest, CopiesGetNewIdsAndAssignmentBumpsTheRevision) {
  Picture a(2, 2);
  Picture b = a;
  EXPECT_NE(a.Id(), b.Id());
  uint64_t id = a.Id();
  uint32_t revision = a.Revision();
  a = Picture(3, 3);
  EXPECT_EQ(a.Id(), id);
  EXPECT_GT(a.Revision(), revision);
  EXPECT_EQ(a.Width(), 3);
}

TEST(PictureTest, BlocksAreOpaqueInsideTransparentAtTheCornersAndInTheirColour) {
  for (const PaletteEntry& entry : PictureGenerator::Palette()) {
    Picture block = PictureGenerator::Block(entry.Value, 64);
    EXPECT_EQ(block.At(32, 32).a, 255) << entry.Name;
    EXPECT_LT(block.At(0, 0).a, 40) << entry.Name;  // rounded corner: only shadow there
    Rgba8 centre = block.At(32, 32);
    Rgba8 expected = Rgba8::From(entry.Value);
    // The face is the base colour lightened a little towards the top.
    EXPECT_NEAR(centre.r, expected.r, 40) << entry.Name;
    EXPECT_NEAR(centre.g, expected.g, 40) << entry.Name;
    EXPECT_NEAR(centre.b, expected.b, 40) << entry.Name;
    // Lit from above: the top rim is brighter than the bottom rim.
    Rgba8 top = block.At(32, 5), bottom = block.At(32, 56);
    EXPECT_GT(top.r + top.g + top.b, bottom.r + bottom.g + bottom.b) << entry.Name;
  }
}

TEST(PictureTest, EveryGeneratedPictureHasSomethingInIt) {
  PictureLibrary::Clear();
  PictureLibrary::AddGenerated();
  std::vector<std::string> names = PictureLibrary::Names();
  // Each colour plain and marked, each in the normal and the highlight look.
  EXPECT_EQ(names.size(), PictureGenerator::Palette().size() * 4 + 33);
  for (const std::string& name : names) {
    const Picture* picture = PictureLibrary::Get(name);
    ASSERT_NE(picture, nullptr) << name;
    int opaque = 0;
    for (const Rgba8& p : picture->Pixels()) opaque += p.a > 30 ? 1 : 0;  // shadows and glows are faint on purpose
    EXPECT_GT(opaque, static_cast<int>(picture->Pixels().size()) / 10) << name;
  }
  EXPECT_FALSE(PictureLibrary::Get("panel")->Border().IsEmpty());
  PictureLibrary::Clear();
}

TEST(PictureTest, GeneratedPicturesArePaintedWhenFirstAskedForAndLookTheSame) {
  PictureLibrary::Clear();
  PictureLibrary::AddGenerated();
  for (const std::string& name : PictureLibrary::Names()) EXPECT_FALSE(PictureLibrary::IsPainted(name)) << name;
  EXPECT_TRUE(PictureLibrary::Has("block_red"));
  const Picture* red = PictureLibrary::Get("block_red");
  ASSERT_NE(red, nullptr);
  EXPECT_TRUE(PictureLibrary::IsPainted("block_red"));
  EXPECT_FALSE(PictureLibrary::IsPainted("block_blue")) << "only what is asked for is painted";
  EXPECT_EQ(red->Pixels(), PictureGenerator::Block(PictureGenerator::PaletteColor("red")).Pixels());
  EXPECT_EQ(PictureLibrary::Get("block_red"), red);
  const Picture* panel = PictureLibrary::Get("panel");
  EXPECT_EQ(panel->Pixels(), PictureGenerator::Panel().Pixels());
  EXPECT_EQ(panel->Border().Left, PictureGenerator::Panel().Border().Left);
  // Adding a picture under a waiting name replaces the painter.
  PictureLibrary::Add("icon_coin", Picture(3, 3));
  EXPECT_EQ(PictureLibrary::Get("icon_coin")->Width(), 3);
  PictureLibrary::Clear();
}

TEST(PictureTest, TheLibraryReplacesInPlaceAndWarnsOnceForAMissingName) {
  PictureLibrary::Clear();
  const Picture* first = PictureLibrary::Add("logo", Picture(2, 2));
  const Picture* second = PictureLibrary::Add("logo", Picture(4, 4));
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->Width(), 4);
  LogCapture capture;
  EXPECT_EQ(PictureLibrary::Get("nothing"), nullptr);
  EXPECT_EQ(PictureLibrary::Get("nothing"), nullptr);
  EXPECT_EQ(capture.Lines().size(), 1u);
  EXPECT_FALSE(PictureLibrary::LoadFile("x", "/nowhere.png"));  // no loader in this program
  uint32_t generation = PictureLibrary::Generation();
  PictureLibrary::Clear();
  EXPECT_GT(PictureLibrary::Generation(), generation);
  EXPECT_FALSE(PictureLibrary::Has("logo"));
}
