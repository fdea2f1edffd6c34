/*
 * Keeps scaled and tinted copies of pictures as textures, within a budget of pixels. Find records
 * a first request and makes the copy on a repeated one, using MakeRoom to evict older copies and
 * Make to build the texture. EndFrame drops what is no longer asked for and moves the frame
 * counter that all ages are measured by. Textures leave through Drop, which keeps the count and
 * pixel total right.
 */
#include "runtime/platform/ScaledCopyCache.h"

#include "runtime/Check.h"

#include <vector>

bool ScaledCopyCache::Key::operator==(const Key& other) const {
  return Picture == other.Picture && Level == other.Level && From.x == other.From.x && From.y == other.From.y &&
         From.w == other.From.w && From.h == other.From.h && Width == other.Width && Height == other.Height &&
         R == other.R && G == other.G && B == other.B;
}

// Mixes in every field that operator== compares, with the three colour channels packed into one
// int. A field added to the key belongs in both.
size_t ScaledCopyCache::KeyHash::operator()(const Key& key) const {
  uint64_t hash = key.Picture * 0x9E3779B97F4A7C15ull;
  const int tint = key.R << 16 | key.G << 8 | key.B;
  for (int value : {key.Level, key.From.x, key.From.y, key.From.w, key.From.h, key.Width, key.Height, tint}) {
    hash = (hash ^ static_cast<uint32_t>(value)) * 0x100000001B3ull;
  }
  return static_cast<size_t>(hash ^ (hash >> 29));
}

ScaledCopyCache::ScaledCopyCache(SDL_Renderer* renderer, Uint32 textureFormat, size_t maxPixels)
    : _renderer(renderer), _format(textureFormat), _maxPixels(maxPixels) {}

// SDL frees a renderer's textures along with it, so the cache has to go before its renderer.
ScaledCopyCache::~ScaledCopyCache() { Clear(); }

// Null means there is no copy to draw this time. The first request for a key only leaves an entry
// without a texture, so a size seen once costs no scaling; the next request builds it.
SDL_Texture* ScaledCopyCache::Find(const Key& key, const Picture& source) {
  if (key.Width <= 0 || key.Height <= 0) return nullptr;
  auto [it, added] = _entries.try_emplace(key);
  Entry& entry = it->second;
  // Set before MakeRoom runs, so a copy asked for in this frame cannot be evicted in it.
  entry.LastFrame = _frame;
  if (added || entry.Texture != nullptr) return entry.Texture;
  const size_t pixels = static_cast<size_t>(key.Width) * static_cast<size_t>(key.Height);
  if (!MakeRoom(pixels)) return nullptr;
  entry.Texture = Make(key, source);
  // A failed attempt keeps its entry and adds nothing to the totals, so a later request tries
  // again.
  if (entry.Texture == nullptr) return nullptr;
  ++_count;
  _pixels += pixels;
  return entry.Texture;
}

SDL_Texture* ScaledCopyCache::Make(const Key& key, const Picture& source) {
  SDL_Rect from = key.From;
  SDL_Rect whole{0, 0, source.Width(), source.Height()};
  if (!SDL_IntersectRect(&from, &whole, &from)) return nullptr;
  // SDL's function takes a non-const pointer, but this surface is only read from.
  auto* sourcePixels = const_cast<Rgba8*>(source.Pixels().data());
  SDL_Surface* in = SDL_CreateRGBSurfaceWithFormatFrom(sourcePixels, source.Width(), source.Height(), 32,
                                                       source.Width() * 4, SDL_PIXELFORMAT_RGBA32);
  // Both surfaces borrow their pixels, so this vector must outlive `out`, and freeing the surfaces
  // leaves the scaled result intact.
  std::vector<uint32_t> scaled(static_cast<size_t>(key.Width) * static_cast<size_t>(key.Height));
  SDL_Surface* out =
      SDL_CreateRGBSurfaceWithFormatFrom(scaled.data(), key.Width, key.Height, 32, key.Width * 4, SDL_PIXELFORMAT_RGBA32);
  // The same filter SDL's own scaled copy uses, so a kept copy looks exactly like a direct one.
  const bool stretched = in != nullptr && out != nullptr && SDL_SoftStretchLinear(in, &from, out, nullptr) == 0;
  if (in != nullptr) SDL_FreeSurface(in);
  if (out != nullptr) SDL_FreeSurface(out);
  CHECK_OR_RETURN(stretched, nullptr, "[ScaledCopyCache] Could not scale a picture: {}", SDL_GetError());
  if (key.R != 255 || key.G != 255 || key.B != 255) {
    // As SDL's colour modulation does it: each channel times the tint over 255.
    const uint32_t r = key.R, g = key.G, b = key.B;
    for (uint32_t& pixel : scaled) {
      auto* channels = reinterpret_cast<uint8_t*>(&pixel);  // R, G, B, A in memory
      // A channel of 200 with a tint of 128 becomes 25600 / 255 = 100. Alpha is left as it is.
      channels[0] = static_cast<uint8_t>(channels[0] * r / 255);
      channels[1] = static_cast<uint8_t>(channels[1] * g / 255);
      channels[2] = static_cast<uint8_t>(channels[2] * b / 255);
    }
  }
  // The buffers and row lengths assume four bytes per pixel, so the texture format has to be a
  // 32-bit one.
  if (_format != SDL_PIXELFORMAT_RGBA32) {
    std::vector<uint32_t> converted(scaled.size());
    CHECK_OR_RETURN(SDL_ConvertPixels(key.Width, key.Height, SDL_PIXELFORMAT_RGBA32, scaled.data(), key.Width * 4, _format,
                                      converted.data(), key.Width * 4) == 0,
                    nullptr, "[ScaledCopyCache] Could not convert a picture: {}", SDL_GetError());
    scaled.swap(converted);
  }
  SDL_Texture* texture = SDL_CreateTexture(_renderer, _format, SDL_TEXTUREACCESS_STATIC, key.Width, key.Height);
  CHECK_OR_RETURN(texture != nullptr, nullptr, "[ScaledCopyCache] Could not make a texture: {}", SDL_GetError());
  SDL_UpdateTexture(texture, nullptr, scaled.data(), key.Width * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return texture;
}

// Evicts until the new copy fits. A copy larger than the whole budget is refused first, before
// anything is dropped for it. The entry Find is filling has no texture yet, so it is passed over.
bool ScaledCopyCache::MakeRoom(size_t pixels) {
  if (pixels > _maxPixels) return false;
  while (_pixels + pixels > _maxPixels) {
    // The least recently drawn copy, never one drawn in this frame.
    Map::iterator oldest = _entries.end();
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
      if (it->second.Texture == nullptr || it->second.LastFrame == _frame) continue;
      if (oldest == _entries.end() || it->second.LastFrame < oldest->second.LastFrame) oldest = it;
    }
    // Everything left was drawn in this frame; copies already evicted stay evicted.
    if (oldest == _entries.end()) return false;
    Drop(oldest);
  }
  return true;
}

// Returns the iterator after the erased entry, which lets callers drop while they walk the map.
// The size is read from the key, so it must be subtracted before the erase.
ScaledCopyCache::Map::iterator ScaledCopyCache::Drop(Map::iterator it) {
  if (it->second.Texture != nullptr) {
    SDL_DestroyTexture(it->second.Texture);
    --_count;
    _pixels -= static_cast<size_t>(it->first.Width) * static_cast<size_t>(it->first.Height);
  }
  return _entries.erase(it);
}

// Call once per frame, after its drawing. A bare request made in frame 7 survives the end of 7 and
// is dropped at the end of 8 unless repeated; a texture lasts until UnusedFrames frames have
// passed since its last use.
void ScaledCopyCache::EndFrame() {
  for (auto it = _entries.begin(); it != _entries.end();) {
    const Entry& entry = it->second;
    // A request not repeated by the next frame was a passing size.
    const bool stale = entry.Texture == nullptr ? entry.LastFrame < _frame : entry.LastFrame + UnusedFrames <= _frame;
    it = stale ? Drop(it) : std::next(it);
  }
  ++_frame;
}

void ScaledCopyCache::Clear() {
  for (auto it = _entries.begin(); it != _entries.end();) it = Drop(it);
}

// Drops every size, cut-out and tint of the picture, so texture pointers Find gave out for it are
// no longer valid.
void ScaledCopyCache::Forget(uint64_t picture) {
  for (auto it = _entries.begin(); it != _entries.end();) it = it->first.Picture == picture ? Drop(it) : std::next(it);
}
