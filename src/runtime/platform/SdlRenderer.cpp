/*
 * Turns a DrawList into SDL calls, command by command in list order. Draw first drops whatever a
 * new picture library generation or output size has made stale, then picks a halving level for
 * each pictured command with LevelFor, gets its texture from TextureFor and passes both to
 * DrawTriangles. That splits the vertices into upright rectangles, which are copied or filled, and
 * the rest, which are drawn as triangles. Textures, halved pixels and scaled copies all depend on
 * a picture's pixels, so a new revision has to clear the three together.
 */
#include "runtime/platform/SdlRenderer.h"

#include "runtime/Check.h"
#include "runtime/Log.h"
#include "runtime/Picture.h"
#include "runtime/PictureLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

// DrawTriangles hands the list's vertices to SDL through a reinterpret_cast, with no conversion,
// so a changed layout of DrawVertex has to stop the build here rather than garble the drawing.
static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex), "DrawVertex must match SDL_Vertex");
static_assert(offsetof(DrawVertex, R) == offsetof(SDL_Vertex, color), "DrawVertex colour offset");
static_assert(offsetof(DrawVertex, U) == offsetof(SDL_Vertex, tex_coord), "DrawVertex texture offset");

namespace {
// Adding 0.5 rounds to nearest instead of cutting off: 0.5 becomes 127.5 + 0.5 = 128, and values
// above 1 stay at 255.
Uint8 ToByte(float value) { return static_cast<Uint8>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The texture layout a software renderer blends fastest onto a target of `target` pixels: the
// target's own order of red, green and blue, with alpha (SDL has a fast path only when the two
// match).
Uint32 SoftwareTextureFormat(Uint32 target) {
  switch (target) {
    case SDL_PIXELFORMAT_RGB888:
    case SDL_PIXELFORMAT_ARGB8888:
      return SDL_PIXELFORMAT_ARGB8888;
    default:
      return SDL_PIXELFORMAT_RGBA32;
  }
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Uint32 surfaceFormat) : _renderer(renderer), _text(renderer) {
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(_renderer, &info) == 0 && info.name != nullptr && std::string(info.name) == "software") {
    // A software renderer made from a bare surface has no window to ask, so the caller's
    // surfaceFormat decides.
    SDL_Window* window = SDL_RenderGetWindow(_renderer);
    _textureFormat = SoftwareTextureFormat(window != nullptr ? SDL_GetWindowPixelFormat(window) : surfaceFormat);
    _scaled = std::make_unique<ScaledCopyCache>(_renderer, _textureFormat);
  }
}

// Destroys textures of an SDL_Renderer that this class does not own, so the renderer must outlive
// this object.
SdlRenderer::~SdlRenderer() { DropTextures(); }

void SdlRenderer::DropTextures() {
  for (auto& entry : _textures) {
    for (SDL_Texture* texture : entry.second.Levels) {
      if (texture != nullptr) SDL_DestroyTexture(texture);
    }
  }
  _textures.clear();
  if (_scaled != nullptr) _scaled->Clear();
}

// Halves while the next copy still covers the screen size. For 100 screen pixels from a 450 pixel
// wide picture, 225 and 112.5 are large enough and 56.25 is not, so the answer is level 2 if
// `levels` is at least 3.
int SdlRenderer::MipLevel(float screenPixels, float texturePixels, int levels) {
  int level = 0;
  while (level + 1 < levels && texturePixels / 2 >= screenPixels && texturePixels / 2 >= 1) {
    texturePixels /= 2;
    ++level;
  }
  return level;
}

// Answers the cached texture of one level, made on first need, or nullptr when SDL cannot make it;
// the slot then stays empty and the next call tries again. The texture stays owned by _textures.
SDL_Texture* SdlRenderer::TextureFor(const Picture& picture, int level) {
  CachedPicture& cached = _textures[picture.Id()];
  if (cached.Revision != picture.Revision()) {
    for (SDL_Texture* texture : cached.Levels) {
      if (texture != nullptr) SDL_DestroyTexture(texture);
    }
    cached.Levels.clear();
    cached.Copies.clear();
    if (_scaled != nullptr) _scaled->Forget(picture.Id());
    cached.Revision = picture.Revision();
  }
  // Each copy is halved from the one before, so level 3 first needs levels 1 and 2. Copies[0]
  // holds level 1, since level 0 is the picture itself.
  while (static_cast<int>(cached.Copies.size()) < level) {
    const Picture& source = cached.Copies.empty() ? picture : cached.Copies.back();
    cached.Copies.push_back(source.HalfSize());
  }
  if (static_cast<int>(cached.Levels.size()) <= level) cached.Levels.resize(level + 1, nullptr);
  if (cached.Levels[level] != nullptr) return cached.Levels[level];
  const Picture& pixels = level == 0 ? picture : cached.Copies[level - 1];
  SDL_Texture* texture =
      SDL_CreateTexture(_renderer, _textureFormat, SDL_TEXTUREACCESS_STATIC, pixels.Width(), pixels.Height());
  CHECK_OR_RETURN(texture != nullptr, nullptr, "[SdlRenderer] Could not make a texture: {}", SDL_GetError());
  if (_textureFormat == SDL_PIXELFORMAT_RGBA32) {
    SDL_UpdateTexture(texture, nullptr, pixels.Pixels().data(), pixels.Width() * 4);
  } else {
    std::vector<Rgba8> converted(pixels.Pixels().size());
    SDL_ConvertPixels(pixels.Width(), pixels.Height(), SDL_PIXELFORMAT_RGBA32, pixels.Pixels().data(), pixels.Width() * 4,
                      _textureFormat, converted.data(), pixels.Width() * 4);
    SDL_UpdateTexture(texture, nullptr, converted.data(), pixels.Width() * 4);
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  cached.Levels[level] = texture;
  return texture;
}

// For a halved level the reference points into _textures, so it holds only until TextureFor drops
// or adds copies of the picture; at() throws if that level was not made.
const Picture& SdlRenderer::LevelPixels(const Picture& picture, int level) const {
  if (level == 0) return picture;
  return _textures.at(picture.Id()).Copies.at(static_cast<size_t>(level - 1));
}

int SdlRenderer::LevelFor(const DrawList& list, const DrawCommand& command) const {
  if (command.Texture == nullptr || command.VertexCount < 3) return 0;
  // The first triangle tells how large the picture appears on screen.
  const DrawVertex* v = list.Vertices().data() + command.FirstVertex;
  // The largest scale of the three edges wins, so a picture squeezed along one side only keeps the
  // detail for the other. With 400 texels drawn 80 pixels wide, the scale is 0.2 and MipLevel goes
  // to 200, then 100, and stops before 50: level 2.
  float best = 0;
  for (int i = 0; i < 3; ++i) {
    const DrawVertex& a = v[i];
    const DrawVertex& b = v[(i + 1) % 3];
    float du = std::fabs(b.U - a.U) * command.Texture->Width();
    float dv = std::fabs(b.V - a.V) * command.Texture->Height();
    float texels = std::sqrt(du * du + dv * dv);
    // An edge covering less than a texel could give a huge or infinite scale.
    if (texels < 1) continue;
    float pixels = std::sqrt((b.X - a.X) * (b.X - a.X) + (b.Y - a.Y) * (b.Y - a.Y));
    best = std::max(best, pixels / texels);
  }
  if (best <= 0) return 0;
  int levels = 1;
  // Counts halvings until the shorter side is one pixel: 64 gives levels 0 to 6, so 7.
  for (int size = std::min(command.Texture->Width(), command.Texture->Height()); size >= 2; size /= 2) ++levels;
  float width = static_cast<float>(command.Texture->Width());
  return MipLevel(best * width, width, levels);
}

void SdlRenderer::Draw(const DrawList& list) {
  if (_libraryGeneration != PictureLibrary::Generation()) {
    DropTextures();  // pictures were forgotten: their ids will not come back
    _libraryGeneration = PictureLibrary::Generation();
  }
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(_renderer, &width, &height);
  if (width != _outputWidth || height != _outputHeight) {
    // Copies scaled for the old size would not be drawn again.
    if (_scaled != nullptr) _scaled->Clear();
    _outputWidth = width;
    _outputHeight = height;
  }
  Color clear = list.ClearColor();
  // `clipping` starts as false, so SDL must have no clip either; a Draw that returned early can
  // have left one.
  SDL_RenderSetClipRect(_renderer, nullptr);
  SDL_SetRenderDrawColor(_renderer, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), ToByte(clear.a));
  SDL_RenderClear(_renderer);
  bool clipping = false;
  for (const DrawCommand& command : list.Commands()) {
    if (command.Clipped) {
      SDL_Rect clip{static_cast<int>(std::floor(command.Clip.x)), static_cast<int>(std::floor(command.Clip.y)),
                    static_cast<int>(std::ceil(command.Clip.width)), static_cast<int>(std::ceil(command.Clip.height))};
      if (clip.w <= 0 || clip.h <= 0) continue;  // clipped away entirely
      SDL_RenderSetClipRect(_renderer, &clip);
      clipping = true;
    } else if (clipping) {
      SDL_RenderSetClipRect(_renderer, nullptr);
      clipping = false;
    }
    if (command.Kind == DrawKind::Text) {
      _text.Draw(list.Texts()[command.TextIndex]);
      continue;
    }
    SDL_Texture* texture = nullptr;
    int level = 0;
    if (command.Texture != nullptr) {
      level = LevelFor(list, command);
      texture = TextureFor(*command.Texture, level);
      if (texture == nullptr) continue;
    }
    if (!DrawTriangles(list, command, texture, level)) return;
  }
  if (clipping) SDL_RenderSetClipRect(_renderer, nullptr);
  _text.EndFrame();
  if (_scaled != nullptr) _scaled->EndFrame();
}

namespace {
// Whether six vertices from DrawList::AddQuad (lower-left, lower-right, upper-right, lower-left,
// upper-right, upper-left) make an upright, unflipped rectangle of one colour (with the picture
// mapped upright too when `textured`).
bool IsUprightQuad(const DrawVertex* v, bool textured) {
  const DrawVertex &ll = v[0], &lr = v[1], &ur = v[2], &ul = v[5];
  if (!(v[3].X == ll.X && v[3].Y == ll.Y && v[4].X == ur.X && v[4].Y == ur.Y)) return false;
  // Y grows downwards, so the upper corners have the smaller Y. Mirrored rectangles fail the
  // strict comparisons and go on as triangles.
  bool upright = ll.Y == lr.Y && ul.Y == ur.Y && ll.X == ul.X && lr.X == ur.X && ll.X < lr.X && ul.Y < ll.Y;
  bool mapped = !textured || (ll.U == ul.U && lr.U == ur.U && ll.V == lr.V && ul.V == ur.V && ll.U < lr.U && ul.V < ll.V);
  auto sameColour = [](const DrawVertex& a, const DrawVertex& b) {
    return a.R == b.R && a.G == b.G && a.B == b.B && a.A == b.A;
  };
  return upright && mapped && sameColour(ll, lr) && sameColour(ll, ur) && sameColour(ll, ul);
}
}  // namespace

void SdlRenderer::Tint(SDL_Texture* texture, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
  // A texture keeps its tint until another is needed: in software, a change between tinted and
  // plain sets up the blending again.
  Uint8 oldR = 0, oldG = 0, oldB = 0, oldA = 0;
  SDL_GetTextureColorMod(texture, &oldR, &oldG, &oldB);
  SDL_GetTextureAlphaMod(texture, &oldA);
  if (oldR != r || oldG != g || oldB != b) SDL_SetTextureColorMod(texture, r, g, b);
  if (oldA != a) SDL_SetTextureAlphaMod(texture, a);
}

bool SdlRenderer::FillRectangle(const DrawVertex& lowerLeft, const DrawVertex& upperRight) {
  // Edges on whole pixels, as for the copies below.
  const int left = static_cast<int>(std::lround(lowerLeft.X)), right = static_cast<int>(std::lround(upperRight.X));
  const int top = static_cast<int>(std::lround(upperRight.Y)), bottom = static_cast<int>(std::lround(lowerLeft.Y));
  const SDL_Rect target{left, top, right - left, bottom - top};
  // Nothing to see is no failure: false would make Draw give up the rest of the list.
  if (target.w <= 0 || target.h <= 0 || lowerLeft.A == 0) return true;
  // An opaque fill needs no blending, which in software is a plain fill instead of a blend.
  const bool opaque = lowerLeft.A == 255;
  if (opaque) SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(_renderer, lowerLeft.R, lowerLeft.G, lowerLeft.B, lowerLeft.A);
  const bool filled = SDL_RenderFillRect(_renderer, &target) == 0;
  // Set back before the check below can return, as later translucent fills rely on the mode the
  // constructor chose.
  if (opaque) SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  CHECK_OR_RETURN(filled, false, "[SdlRenderer] Drawing failed: {}", SDL_GetError());
  return true;
}

bool SdlRenderer::DrawTriangles(const DrawList& list, const DrawCommand& command, SDL_Texture* texture, int level) {
  const auto* vertices = reinterpret_cast<const SDL_Vertex*>(list.Vertices().data());
  const DrawVertex* source = list.Vertices().data();
  auto geometry = [&](uint32_t first, uint32_t count) {
    if (count == 0) return true;
    if (texture != nullptr) Tint(texture, 255, 255, 255, 255);  // triangles carry their own colours
    CHECK_OR_RETURN(SDL_RenderGeometry(_renderer, texture, vertices + first, static_cast<int>(count), nullptr, 0) == 0,
                    false,
                    "[SdlRenderer] Drawing failed: {}", SDL_GetError());
    return true;
  };
  if (command.VertexCount % 6 != 0) return geometry(command.FirstVertex, command.VertexCount);
  // Upright rectangles go through the plain copy or fill, which are much faster in software (and
  // the copy filters); two triangles of no area (a node scaled to zero) are not drawn at all.
  int width = 0, height = 0;
  if (texture != nullptr) SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
  // A cross product of zero: the three corners lie on one line.
  auto flat = [](const DrawVertex* t) { return (t[1].X - t[0].X) * (t[2].Y - t[0].Y) == (t[2].X - t[0].X) * (t[1].Y - t[0].Y); };
  // Triangles wait in [pending, at) until a rectangle comes, then are drawn before it to keep the
  // list's order. With 18 vertices from 0 and only the middle six upright, 0 to 5 go out as
  // triangles, 6 to 11 as a copy or fill, and 12 to 17 by the last call.
  uint32_t pending = command.FirstVertex;
  uint32_t end = command.FirstVertex + command.VertexCount;
  for (uint32_t at = command.FirstVertex; at < end; at += 6) {
    const DrawVertex* v = source + at;
    const bool empty = flat(v) && flat(v + 3);
    if (!empty && !IsUprightQuad(v, texture != nullptr)) continue;
    if (!geometry(pending, at - pending)) return false;
    pending = at + 6;
    if (empty) continue;
    const DrawVertex &ll = v[0], &ur = v[2];
    if (texture == nullptr) {
      if (!FillRectangle(ll, ur)) return false;
      continue;
    }
    // Edges on whole pixels: neighbouring pieces of a sliced picture then meet exactly, with
    // no gap and no doubled seam.
    int left = static_cast<int>(std::lround(ll.X)), right = static_cast<int>(std::lround(ur.X));
    // The edges are rounded, not the size: pieces from 10.4 to 20.6 and from 20.6 to 30 become 10
    // to 21 and 21 to 30.
    int top = static_cast<int>(std::lround(ur.Y)), bottom = static_cast<int>(std::lround(ll.Y));
    SDL_Rect target{left, top, right - left, bottom - top};
    if (target.w <= 0 || target.h <= 0) continue;
    // In pixels of the chosen level, not of the full picture: U from 0.25 to 0.75 of a 128 wide
    // level starts at 32 and is 64 wide.
    SDL_Rect from{static_cast<int>(std::lround(ll.U * width)), static_cast<int>(std::lround(ur.V * height)),
                  static_cast<int>(std::lround((ur.U - ll.U) * width)), static_cast<int>(std::lround((ll.V - ur.V) * height))};
    if (from.w <= 0 || from.h <= 0) continue;
    SDL_Texture* drawn = texture;
    Uint8 r = ll.R, g = ll.G, b = ll.B;
    // An untinted copy at its own size is already pixel for pixel, so just scaled or tinted ones
    // use the cache. When Find answers nullptr, the texture itself is drawn with scaling and tint.
    if (_scaled != nullptr && (from.w != target.w || from.h != target.h || r != 255 || g != 255 || b != 255)) {
      const ScaledCopyCache::Key key{command.Texture->Id(), level, from, target.w, target.h, r, g, b};
      if (SDL_Texture* scaled = _scaled->Find(key, LevelPixels(*command.Texture, level)); scaled != nullptr) {
        drawn = scaled;
        from = {0, 0, target.w, target.h};
        r = g = b = 255;  // the copy is tinted already
      }
    }
    Tint(drawn, r, g, b, ll.A);
    CHECK_OR_RETURN(SDL_RenderCopy(_renderer, drawn, &from, &target) == 0, false,
                    "[SdlRenderer] Drawing failed: {}", SDL_GetError());
  }
  return geometry(pending, end - pending);
}
