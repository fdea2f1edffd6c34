/*
 * Moves pictures between image files and memory. Loading decodes through SDL_image, checks the
 * size, converts to RGBA32 and copies row by row; saving copies the rows into a surface, encodes
 * the PNG through a custom SDL stream into a string and hands the finished bytes to AtomicFile.
 * Both answer an empty string on success and the reason otherwise.
 */
#include "runtime/platform/SdlPictures.h"

#include "runtime/AtomicFile.h"
#include "runtime/PictureLibrary.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace {
// An SDL stream that appends to a string, so the PNG is encoded in memory and then written with
// the atomic write, whose every failure (a full disk, /dev/full) is reported.
size_t AppendToString(SDL_RWops* stream, const void* data, size_t size, size_t count) {
  auto* bytes = static_cast<std::string*>(stream->hidden.unknown.data1);
  bytes->append(static_cast<const char*>(data), size * count);
  return count;
}
Sint64 StringSize(SDL_RWops* stream) { return static_cast<Sint64>(static_cast<std::string*>(stream->hidden.unknown.data1)->size()); }
// Seeks nowhere and answers the end, as the stream can only append; it suits an encoder that
// writes straight through.
Sint64 StringSeek(SDL_RWops* stream, Sint64, int) { return StringSize(stream); }
// Frees the stream alone; the string it wrote to belongs to SavePng.
int StringClose(SDL_RWops* stream) {
  SDL_FreeRW(stream);
  return 0;
}
}  // namespace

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
  // Rows are copied one at a time because a surface's pitch may be wider than its w * 4 bytes,
  // while the picture's rows are packed.
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(&pixels[static_cast<size_t>(y) * rgba->w], static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  // Assigned last, so every error return above leaves the caller's picture as it was.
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
  std::string bytes;
  SDL_RWops* stream = SDL_AllocRW();
  if (stream == nullptr) {
    SDL_FreeSurface(surface);
    return SDL_GetError();
  }
  stream->type = SDL_RWOPS_UNKNOWN;
  stream->hidden.unknown.data1 = &bytes;
  stream->write = AppendToString;
  stream->size = StringSize;
  stream->seek = StringSeek;
  stream->close = StringClose;
  // The final 1 makes SDL_image close the stream, which runs StringClose, so it is not freed here.
  int result = IMG_SavePNG_RW(surface, stream, 1);
  SDL_FreeSurface(surface);
  if (result != 0) return IMG_GetError();
  StorageResult written = AtomicFile::Write(path, bytes, false);
  return written.IsOk() ? "" : written.Message;
}

void SdlPictures::Install() { PictureLibrary::SetFileLoader(&SdlPictures::Load); }
