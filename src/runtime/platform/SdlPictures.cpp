#include "runtime/platform/SdlPictures.h"

#include "runtime/PictureLibrary.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

std::string SdlPictures::Load(const std::string& path, Picture& out) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (loaded == nullptr) return IMG_GetError();
  if (loaded->w <= 0 || loaded->h <= 0 || loaded->w > MaxSide || loaded->h > MaxSide) {
    SDL_FreeSurface(loaded);
    return "the picture is larger than " + std::to_string(MaxSide) + " pixels a side";
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (rgba == nullptr) return SDL_GetError();
  Picture picture(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  auto& pixels = picture.MutablePixels();
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(&pixels[static_cast<size_t>(y) * rgba->w], static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  out = picture;
  return "";
}

std::string SdlPictures::SavePng(const Picture& picture, const std::string& path) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, picture.Width(), picture.Height(), 32, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return SDL_GetError();
  SDL_LockSurface(surface);
  for (int y = 0; y < picture.Height(); ++y) {
    std::memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch,
                &picture.Pixels()[static_cast<size_t>(y) * picture.Width()], static_cast<size_t>(picture.Width()) * 4);
  }
  SDL_UnlockSurface(surface);
  int result = IMG_SavePNG(surface, path.c_str());
  SDL_FreeSurface(surface);
  if (result != 0) return IMG_GetError();
  return "";
}

void SdlPictures::Install() { PictureLibrary::SetFileLoader(&SdlPictures::Load); }
