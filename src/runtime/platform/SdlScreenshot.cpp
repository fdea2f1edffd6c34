/*
 * Draws the current frame off screen and answers it as a picture or a PNG file. Prepare keeps one
 * surface, software renderer and drawer for as long as the size stays the same; Render draws into
 * them and copies the pixels out, and Capture saves that result. Shutdown frees the kept target,
 * and a later Render would build it again.
 */
#include "runtime/platform/SdlScreenshot.h"

#include "runtime/DrawList.h"
#include "runtime/Screen.h"
#include "runtime/platform/SdlPictures.h"
#include "runtime/platform/SdlRenderer.h"

#include <SDL.h>

#include <cstring>
#include <memory>

namespace {
struct Target {
  SDL_Surface* Surface = nullptr;
  SDL_Renderer* Renderer = nullptr;
  std::unique_ptr<SdlRenderer> Drawer;
  DrawList List;

  ~Target() {
    // The drawer's textures belong to the renderer, and the renderer draws into the surface, so
    // they go in that order.
    Drawer.reset();
    if (Renderer != nullptr) SDL_DestroyRenderer(Renderer);
    if (Surface != nullptr) SDL_FreeSurface(Surface);
  }
};

Target*& Kept() {
  static Target* target = nullptr;
  return target;
}

std::string Prepare(int width, int height) {
  Target*& target = Kept();
  if (target != nullptr && target->Surface->w == width && target->Surface->h == height) return "";
  // From here until release() nothing is kept, so a failed step frees its partial target and the
  // next call starts afresh.
  delete target;
  target = nullptr;
  auto fresh = std::make_unique<Target>();
  fresh->Surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (fresh->Surface == nullptr) return std::string("cannot make a picture surface: ") + SDL_GetError();
  fresh->Renderer = SDL_CreateSoftwareRenderer(fresh->Surface);
  if (fresh->Renderer == nullptr) return std::string("cannot start the software renderer: ") + SDL_GetError();
  fresh->Drawer = std::make_unique<SdlRenderer>(fresh->Renderer, fresh->Surface->format->format);
  target = fresh.release();
  return "";
}
}  // namespace

std::string SdlScreenshot::Render(Picture& out) {
  std::string error = Prepare(Screen::Width(), Screen::Height());
  if (!error.empty()) return error;
  Target& target = *Kept();
  target.List.CollectFrame();
  target.Drawer->Draw(target.List);
  // SDL may queue drawing commands; they must have run before the surface's pixels are read.
  SDL_RenderFlush(target.Renderer);
  Picture picture(target.Surface->w, target.Surface->h);
  SDL_LockSurface(target.Surface);
  auto& pixels = picture.MutablePixels();
  for (int y = 0; y < target.Surface->h; ++y) {
    std::memcpy(&pixels[static_cast<size_t>(y) * target.Surface->w],
                static_cast<const uint8_t*>(target.Surface->pixels) + y * target.Surface->pitch,
                static_cast<size_t>(target.Surface->w) * 4);
  }
  SDL_UnlockSurface(target.Surface);
  // The frame is opaque whatever the clear colour's alpha.
  for (Rgba8& pixel : pixels) pixel.a = 255;
  // Reached only on success, so an error leaves the caller's picture untouched.
  out = picture;
  return "";
}

std::string SdlScreenshot::Capture(const std::string& path) {
  if (path.empty()) return "no file name for the screenshot";
  Picture picture;
  std::string error = Render(picture);
  if (!error.empty()) return error;
  error = SdlPictures::SavePng(picture, path);
  if (!error.empty()) return "cannot write " + path + ": " + error;
  return "";
}

void SdlScreenshot::Shutdown() {
  delete Kept();
  Kept() = nullptr;
}
