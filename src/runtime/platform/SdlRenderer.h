// SdlRenderer: draws a DrawList with an SDL_Renderer — the window's renderer, or SDL's software
// renderer for screenshots, so both show the same picture. Pictures become textures on first use
// and are uploaded again when their revision changes; smaller copies (halved again and again)
// are made for pictures drawn much smaller than they are, because SDL samples triangles without
// filtering in software. With SDL's software renderer, textures take the target's own pixel
// layout (its fast blending needs that), pictures drawn at another size come from a
// ScaledCopyCache, and plain rectangles are filled rather than drawn as triangles. Texts go
// through SdlText. Errors of SDL are logged, never thrown. Main thread only; one instance per
// SDL_Renderer.
#pragma once

#include "runtime/DrawList.h"
#include "runtime/platform/ScaledCopyCache.h"
#include "runtime/platform/SdlText.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class SdlRenderer {
 public:
  // `surfaceFormat`: the pixel format of the surface a software renderer without a window draws
  // into (a window's renderer finds its own).
  explicit SdlRenderer(SDL_Renderer* renderer, Uint32 surfaceFormat = SDL_PIXELFORMAT_RGBA32);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Clears with the list's clear colour and draws every command in order (no present).
  void Draw(const DrawList& list);
  SDL_Renderer* Native() const { return _renderer; }
  size_t TextureCount() const { return _textures.size(); }
  // The scaled copies of the software renderer (nullptr with any other renderer).
  const ScaledCopyCache* ScaledCopies() const { return _scaled.get(); }

  // The halving level (0 = full size) a picture drawn `screenPixels` wide from `texturePixels`
  // wide should use: the smallest copy still at least as large as on screen.
  static int MipLevel(float screenPixels, float texturePixels, int levels);

 private:
  struct CachedPicture {
    uint32_t Revision = 0;
    std::vector<SDL_Texture*> Levels;  // [0] full size, [1] half, ...
    std::vector<Picture> Copies;       // pixel data of levels 1.. (made on demand)
  };
  SDL_Texture* TextureFor(const Picture& picture, int level);
  // The pixels of a picture at a halving level TextureFor has made.
  const Picture& LevelPixels(const Picture& picture, int level) const;
  int LevelFor(const DrawList& list, const DrawCommand& command) const;
  bool DrawTriangles(const DrawList& list, const DrawCommand& command, SDL_Texture* texture, int level);
  bool FillRectangle(const DrawVertex& lowerLeft, const DrawVertex& upperRight);
  static void Tint(SDL_Texture* texture, Uint8 r, Uint8 g, Uint8 b, Uint8 a);
  void DropTextures();

  SDL_Renderer* _renderer;
  Uint32 _textureFormat = SDL_PIXELFORMAT_RGBA32;
  std::unique_ptr<ScaledCopyCache> _scaled;  // software renderer only
  int _outputWidth = 0;
  int _outputHeight = 0;
  SdlText _text;
  std::unordered_map<uint64_t, CachedPicture> _textures;
  uint32_t _libraryGeneration = 0;
};
