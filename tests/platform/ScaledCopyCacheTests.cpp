/*
 * Exercises a cache of textures already scaled to the size they are drawn at. Find takes a key of
 * picture, source part, target size and tint: a first request only notes the key and returns null,
 * meaning draw directly, and a repeat soon after makes and returns the copy. EndFrame marks the
 * frame boundaries on which eviction and expiry depend, so the tests call it where a real frame
 * would end. Three tests draw into surfaces in memory; the last goes through SdlRenderer and a
 * window on the dummy video driver.
 */
#include "runtime/DrawList.h"
#include "runtime/PictureGenerator.h"
#include "runtime/platform/ScaledCopyCache.h"
#include "runtime/platform/SdlRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {
// SDL's software renderer drawing into a picture-sized surface: no display needed.
struct SoftwareTarget {
  SDL_Surface* Surface = nullptr;
  SDL_Renderer* Renderer = nullptr;
  SoftwareTarget(int width, int height) {
    Surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    // The renderer draws straight into the surface's memory. If the surface could not be made,
    // Renderer stays null, which the tests assert on before drawing.
    Renderer = Surface != nullptr ? SDL_CreateSoftwareRenderer(Surface) : nullptr;
  }
  ~SoftwareTarget() {
    // The renderer goes first because it still refers to the surface.
    if (Renderer != nullptr) SDL_DestroyRenderer(Renderer);
    if (Surface != nullptr) SDL_FreeSurface(Surface);
  }
  void Clear() {
    SDL_SetRenderDrawColor(Renderer, 30, 40, 70, 255);
    SDL_RenderClear(Renderer);
  }
  // Pitch is in bytes and a pixel takes four, so pitch / 4 is the step from row to row: with a
  // pitch of 320, (5, 7) is index 7 * 80 + 5 = 565.
  Rgba8 At(int x, int y) const { return static_cast<const Rgba8*>(Surface->pixels)[y * Surface->pitch / 4 + x]; }
};

// Uploads the whole picture and sets blending and linear filtering, so that a direct draw is
// comparable with the cached copy. The caller destroys the texture.
SDL_Texture* TextureOf(SDL_Renderer* renderer, const Picture& picture) {
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, picture.Width(), picture.Height());
  SDL_UpdateTexture(texture, nullptr, picture.Pixels().data(), picture.Width() * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

// Key for the whole picture; the tint fields are left at their defaults.
ScaledCopyCache::Key KeyOf(const Picture& picture, int width, int height) {
  return {picture.Id(), 0, {0, 0, picture.Width(), picture.Height()}, width, height};
}
}  // namespace

TEST(ScaledCopyCacheTest, ACopyIsMadeOnTheSecondRequestAndLooksLikeSdlsOwnScaledCopy) {
  SoftwareTarget direct(80, 80), cached(80, 80);
  ASSERT_NE(direct.Renderer, nullptr);
  ASSERT_NE(cached.Renderer, nullptr);
  const Picture block = PictureGenerator::Block(Color::Hex(0x3FA7D6));
  const SDL_Rect target{5, 7, 61, 58};
  const SDL_Rect from{16, 0, 96, 128};  // a part of the picture, as a sliced image draws it
  const Uint8 tint[4] = {250, 180, 90, 200};

  SDL_Texture* full = TextureOf(direct.Renderer, block);
  SDL_SetTextureColorMod(full, tint[0], tint[1], tint[2]);
  SDL_SetTextureAlphaMod(full, tint[3]);
  direct.Clear();
  ASSERT_EQ(SDL_RenderCopy(direct.Renderer, full, &from, &target), 0);
  SDL_DestroyTexture(full);

  // Declared after its target, so the cache is destroyed before the renderer its textures belong
  // to.
  ScaledCopyCache cache(cached.Renderer, SDL_PIXELFORMAT_RGBA32);
  // Only red, green and blue of the tint are in the key. Alpha is not, so one copy can serve a
  // picture that is fading.
  const ScaledCopyCache::Key key{block.Id(), 0, from, target.w, target.h, tint[0], tint[1], tint[2]};
  EXPECT_EQ(cache.Find(key, block), nullptr);  // once: draw it directly
  SDL_Texture* copy = cache.Find(key, block);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(cache.Find(key, block), copy);  // kept
  EXPECT_EQ(cache.Count(), 1u);
  // 61 x 58 = 3538: the count is of target pixels, not of the 96 x 128 read from the picture.
  EXPECT_EQ(cache.Pixels(), static_cast<size_t>(target.w * target.h));
  int width = 0, height = 0;
  SDL_QueryTexture(copy, nullptr, nullptr, &width, &height);
  EXPECT_EQ(width, target.w);
  EXPECT_EQ(height, target.h);
  // The colour went in through the key, so only alpha is left to set on the copy.
  SDL_SetTextureAlphaMod(copy, tint[3]);
  cached.Clear();
  ASSERT_EQ(SDL_RenderCopy(cached.Renderer, copy, nullptr, &target), 0);

  // Same filter and the same tint: the two pictures differ by rounding at most.
  int worst = 0;
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 80; ++x) {
      const Rgba8 a = direct.At(x, y), b = cached.At(x, y);
      worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
  }
  EXPECT_LE(worst, 2);
  // Two blank targets would match as well, so this compares a point inside the target rectangle
  // with one outside it.
  EXPECT_NE(cached.At(35, 35), cached.At(2, 2)) << "the block was drawn";
}

TEST(ScaledCopyCacheTest, StaysWithinItsBudgetAndDropsTheLeastRecentlyDrawnFirst) {
  SoftwareTarget target(8, 8);
  ASSERT_NE(target.Renderer, nullptr);
  const Picture block = PictureGenerator::Block(Color::Hex(0xE05A47), 64);
  ScaledCopyCache cache(target.Renderer, SDL_PIXELFORMAT_RGBA32, 2600);  // room for two of 30..32 x 40
  // Asks twice because the first request only notes the key; the result is that of the second.
  auto make = [&](int width) {
    cache.Find(KeyOf(block, width, 40), block);
    return cache.Find(KeyOf(block, width, 40), block);
  };
  // 30 x 40 and 31 x 40 take 1200 + 1240 = 2440 of the 2600 pixels; 32 x 40 would bring it to
  // 3720.
  EXPECT_NE(make(30), nullptr);
  EXPECT_NE(make(31), nullptr);
  // Both were drawn in this frame: a third does not fit and is drawn directly.
  EXPECT_EQ(make(32), nullptr);
  EXPECT_EQ(cache.Count(), 2u);
  EXPECT_LE(cache.Pixels(), cache.MaxPixels());

  // Copies drawn in the current frame are not given up for a new one. Ending the frame makes them
  // candidates.
  cache.EndFrame();
  EXPECT_NE(cache.Find(KeyOf(block, 31, 40), block), nullptr);  // 31 drawn again, 30 not
  // 1240 + 1280 = 2520 pixels, within the budget again.
  EXPECT_NE(make(32), nullptr);                                  // takes the place of 30
  EXPECT_EQ(cache.Count(), 2u);
  EXPECT_LE(cache.Pixels(), cache.MaxPixels());
  cache.EndFrame();
  // A kept copy comes back on a single request, as 31 and 32 do below, so null here means the copy
  // is gone.
  EXPECT_EQ(cache.Find(KeyOf(block, 30, 40), block), nullptr) << "30 was dropped";
  EXPECT_NE(cache.Find(KeyOf(block, 31, 40), block), nullptr);
  EXPECT_NE(cache.Find(KeyOf(block, 32, 40), block), nullptr);

  // Larger than the whole budget: never kept.
  EXPECT_EQ(make(100), nullptr);
  // 100 x 40 is 4000 pixels, and neither kept copy was given up in a vain try to fit it.
  EXPECT_EQ(cache.Count(), 2u);
}

TEST(ScaledCopyCacheTest, ForgetsUnusedCopiesOnePicturesCopiesAndEverythingOnClear) {
  SoftwareTarget target(8, 8);
  ASSERT_NE(target.Renderer, nullptr);
  const Picture red = PictureGenerator::Block(Color::Hex(0xE05A47), 32);
  const Picture blue = PictureGenerator::Block(Color::Hex(0x3FA7D6), 32);
  ScaledCopyCache cache(target.Renderer, SDL_PIXELFORMAT_RGBA32);
  auto make = [&](const Picture& picture, int size) {
    cache.Find(KeyOf(picture, size, size), picture);
    return cache.Find(KeyOf(picture, size, size), picture);
  };

  // A size asked for once and not again in the next frame is not made later.
  EXPECT_EQ(cache.Find(KeyOf(red, 20, 20), red), nullptr);
  // The first call ends the frame with the request, the second a frame without it. That is enough
  // to forget the request, so the next Find counts as a first one.
  cache.EndFrame();
  cache.EndFrame();
  EXPECT_EQ(cache.Find(KeyOf(red, 20, 20), red), nullptr);
  cache.EndFrame();

  ASSERT_NE(make(red, 20), nullptr);
  ASSERT_NE(make(red, 21), nullptr);
  ASSERT_NE(make(blue, 20), nullptr);
  EXPECT_EQ(cache.Count(), 3u);
  // Both red sizes go, whatever their key; the blue copy of 20 x 20 = 400 pixels stays.
  cache.Forget(red.Id());  // the red picture was edited
  EXPECT_EQ(cache.Count(), 1u);
  EXPECT_EQ(cache.Pixels(), 400u);
  EXPECT_EQ(cache.Find(KeyOf(red, 20, 20), red), nullptr);

  // Unused for UnusedFrames frames: dropped; drawn every frame: kept.
  ASSERT_NE(make(red, 20), nullptr);
  cache.EndFrame();
  // Only blue is asked for in these frames, so red reaches the age limit and the count falls to
  // one.
  for (uint64_t frame = 0; frame < ScaledCopyCache::UnusedFrames; ++frame) {
    EXPECT_NE(cache.Find(KeyOf(blue, 20, 20), blue), nullptr);
    cache.EndFrame();
  }
  EXPECT_EQ(cache.Count(), 1u);
  EXPECT_NE(cache.Find(KeyOf(blue, 20, 20), blue), nullptr);

  cache.Clear();
  EXPECT_EQ(cache.Count(), 0u);
  EXPECT_EQ(cache.Pixels(), 0u);
  EXPECT_EQ(cache.Find(KeyOf(blue, 20, 20), blue), nullptr);
}

TEST(ScaledCopyCacheTest, TheRendererForgetsItsCopiesWhenTheOutputSizeChanges) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no dummy video driver: " << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("copies", 0, 0, 200, 200, SDL_WINDOW_RESIZABLE);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_Renderer* native = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  ASSERT_NE(native, nullptr) << SDL_GetError();
  {
    // Has its own scope so that it and its cache are gone before the native renderer is destroyed.
    SdlRenderer renderer(native);
    ASSERT_NE(renderer.ScaledCopies(), nullptr);
    const Picture block = PictureGenerator::Block(Color::Hex(0x3FA7D6));
    DrawList list;
    const Vector2 corners[4] = {{10, 90}, {90, 90}, {90, 10}, {10, 10}};  // 80 x 80 from 128 x 128
    const Vector2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    list.AddQuad(&block, corners, uvs, Color(1, 1, 1, 1));
    // Two draws, because the copy is made on the second request.
    for (int frame = 0; frame < 2; ++frame) renderer.Draw(list);
    EXPECT_EQ(renderer.ScaledCopies()->Count(), 1u);
    SDL_SetWindowSize(window, 300, 240);
    SDL_PumpEvents();
    // This draw meets the new output size and drops the old copies. Its own request is then a
    // first one, so the count stays 0 until the next draw.
    renderer.Draw(list);
    EXPECT_EQ(renderer.ScaledCopies()->Count(), 0u);
    renderer.Draw(list);
    EXPECT_EQ(renderer.ScaledCopies()->Count(), 1u);
  }
  SDL_DestroyRenderer(native);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
