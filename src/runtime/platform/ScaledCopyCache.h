// ScaledCopyCache: pictures already scaled to the size they are drawn at, for SDL's software
// renderer. There a scaled, blended copy stretches the picture into a new surface on every call
// (an allocation, the filtering and a fresh blit set-up each time), which was most of a frame;
// a copy kept at its drawn size is blended pixel for pixel instead, with the same result. The
// colour tint is baked into the copy too, since a tinted copy takes SDL's slow blending path
// (transparency stays a tint at drawing time: fades change it every frame). A copy
// is made on its second request, so a size seen once (a piece in a scale tween) is drawn
// directly, and kept while it is drawn. Copies not drawn for UnusedFrames frames are dropped,
// and past the pixel budget the least recently drawn go first; when the copies drawn in this
// frame fill the budget, Find answers nullptr and the caller draws directly. Clear() forgets
// every copy (the output size changed, pictures were forgotten), Forget() one picture's (edited).
// One instance per SDL_Renderer; main thread only.
#pragma once

#include "runtime/Picture.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

class ScaledCopyCache {
 public:
  struct Key {
    uint64_t Picture = 0;  // Picture::Id()
    int Level = 0;         // the halving level the source pixels are from
    SDL_Rect From{};       // the part of the source that is drawn
    int Width = 0;         // the size it is drawn at
    int Height = 0;
    Uint8 R = 255, G = 255, B = 255;  // the colour tint
    bool operator==(const Key& other) const;
  };

  // Three million pixels (12 MB): the game screen with a popup over it keeps ~1.5 to 2.5 million.
  static constexpr size_t DefaultMaxPixels = 3'000'000;
  // Two seconds at 60 frames a second.
  static constexpr uint64_t UnusedFrames = 120;

  ScaledCopyCache(SDL_Renderer* renderer, Uint32 textureFormat, size_t maxPixels = DefaultMaxPixels);
  ~ScaledCopyCache();
  ScaledCopyCache(const ScaledCopyCache&) = delete;
  ScaledCopyCache& operator=(const ScaledCopyCache&) = delete;

  // The copy of `key.From` of `source` (the picture's pixels at `key.Level`) at the key's size,
  // or nullptr: draw it scaled this time.
  SDL_Texture* Find(const Key& key, const Picture& source);
  // Ends a frame: drops copies unused for UnusedFrames frames and requests seen only once.
  void EndFrame();
  void Clear();
  void Forget(uint64_t picture);

  // Copies made and kept, and their pixels.
  size_t Count() const { return _count; }
  size_t Pixels() const { return _pixels; }
  size_t MaxPixels() const { return _maxPixels; }

 private:
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };
  struct Entry {
    SDL_Texture* Texture = nullptr;  // nullptr: asked for once, not made yet
    uint64_t LastFrame = 0;
  };
  using Map = std::unordered_map<Key, Entry, KeyHash>;

  SDL_Texture* Make(const Key& key, const Picture& source);
  bool MakeRoom(size_t pixels);
  Map::iterator Drop(Map::iterator it);

  SDL_Renderer* _renderer;
  Uint32 _format;
  size_t _maxPixels;
  Map _entries;
  size_t _count = 0;
  size_t _pixels = 0;
  uint64_t _frame = 0;
};
