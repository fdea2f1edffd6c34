#include "runtime/platform/SdlRenderer.h"

#include "runtime/Check.h"
#include "runtime/Log.h"
#include "runtime/Picture.h"
#include "runtime/PictureLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex), "DrawVertex must match SDL_Vertex");
static_assert(offsetof(DrawVertex, R) == offsetof(SDL_Vertex, color), "DrawVertex colour offset");
static_assert(offsetof(DrawVertex, U) == offsetof(SDL_Vertex, tex_coord), "DrawVertex texture offset");

namespace {
Uint8 ToByte(float value) { return static_cast<Uint8>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : _renderer(renderer), _text(renderer) {
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() { DropTextures(); }

void SdlRenderer::DropTextures() {
  for (auto& entry : _textures) {
    for (SDL_Texture* texture : entry.second.Levels) {
      if (texture != nullptr) SDL_DestroyTexture(texture);
    }
  }
  _textures.clear();
}

int SdlRenderer::MipLevel(float screenPixels, float texturePixels, int levels) {
  int level = 0;
  while (level + 1 < levels && texturePixels / 2 >= screenPixels && texturePixels / 2 >= 1) {
    texturePixels /= 2;
    ++level;
  }
  return level;
}

SDL_Texture* SdlRenderer::TextureFor(const Picture& picture, int level) {
  CachedPicture& cached = _textures[picture.Id()];
  if (cached.Revision != picture.Revision()) {
    for (SDL_Texture* texture : cached.Levels) {
      if (texture != nullptr) SDL_DestroyTexture(texture);
    }
    cached.Levels.clear();
    cached.Copies.clear();
    cached.Revision = picture.Revision();
  }
  while (static_cast<int>(cached.Copies.size()) < level) {
    const Picture& source = cached.Copies.empty() ? picture : cached.Copies.back();
    cached.Copies.push_back(source.HalfSize());
  }
  if (static_cast<int>(cached.Levels.size()) <= level) cached.Levels.resize(level + 1, nullptr);
  if (cached.Levels[level] != nullptr) return cached.Levels[level];
  const Picture& pixels = level == 0 ? picture : cached.Copies[level - 1];
  SDL_Texture* texture =
      SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, pixels.Width(), pixels.Height());
  CHECK_OR_RETURN(texture != nullptr, nullptr, "[SdlRenderer] Could not make a texture: {}", SDL_GetError());
  SDL_UpdateTexture(texture, nullptr, pixels.Pixels().data(), pixels.Width() * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  cached.Levels[level] = texture;
  return texture;
}

int SdlRenderer::LevelFor(const DrawList& list, const DrawCommand& command) const {
  if (command.Texture == nullptr || command.VertexCount < 3) return 0;
  // The first triangle tells how large the picture appears on screen.
  const DrawVertex* v = list.Vertices().data() + command.FirstVertex;
  float best = 0;
  for (int i = 0; i < 3; ++i) {
    const DrawVertex& a = v[i];
    const DrawVertex& b = v[(i + 1) % 3];
    float du = std::fabs(b.U - a.U) * command.Texture->Width();
    float dv = std::fabs(b.V - a.V) * command.Texture->Height();
    float texels = std::sqrt(du * du + dv * dv);
    if (texels < 1) continue;
    float pixels = std::sqrt((b.X - a.X) * (b.X - a.X) + (b.Y - a.Y) * (b.Y - a.Y));
    best = std::max(best, pixels / texels);
  }
  if (best <= 0) return 0;
  int levels = 1;
  for (int size = std::min(command.Texture->Width(), command.Texture->Height()); size >= 2; size /= 2) ++levels;
  float width = static_cast<float>(command.Texture->Width());
  return MipLevel(best * width, width, levels);
}

void SdlRenderer::Draw(const DrawList& list) {
  if (_libraryGeneration != PictureLibrary::Generation()) {
    DropTextures();  // pictures were forgotten: their ids will not come back
    _libraryGeneration = PictureLibrary::Generation();
  }
  Color clear = list.ClearColor();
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
    if (command.Texture != nullptr) {
      texture = TextureFor(*command.Texture, LevelFor(list, command));
      if (texture == nullptr) continue;
    }
    if (!DrawTriangles(list, command, texture)) return;
  }
  if (clipping) SDL_RenderSetClipRect(_renderer, nullptr);
  _text.EndFrame();
}

namespace {
// Whether six vertices from DrawList::AddQuad (lower-left, lower-right, upper-right, lower-left,
// upper-right, upper-left) make an upright, unflipped rectangle of one colour.
bool IsUprightQuad(const DrawVertex* v) {
  const DrawVertex &ll = v[0], &lr = v[1], &ur = v[2], &ul = v[5];
  if (!(v[3].X == ll.X && v[3].Y == ll.Y && v[4].X == ur.X && v[4].Y == ur.Y)) return false;
  bool upright = ll.Y == lr.Y && ul.Y == ur.Y && ll.X == ul.X && lr.X == ur.X && ll.X < lr.X && ul.Y < ll.Y;
  bool mapped = ll.U == ul.U && lr.U == ur.U && ll.V == lr.V && ul.V == ur.V && ll.U < lr.U && ul.V < ll.V;
  auto sameColour = [](const DrawVertex& a, const DrawVertex& b) {
    return a.R == b.R && a.G == b.G && a.B == b.B && a.A == b.A;
  };
  return upright && mapped && sameColour(ll, lr) && sameColour(ll, ur) && sameColour(ll, ul);
}
}  // namespace

bool SdlRenderer::DrawTriangles(const DrawList& list, const DrawCommand& command, SDL_Texture* texture) {
  const auto* vertices = reinterpret_cast<const SDL_Vertex*>(list.Vertices().data());
  const DrawVertex* source = list.Vertices().data();
  auto geometry = [&](uint32_t first, uint32_t count) {
    if (count == 0) return true;
    CHECK_OR_RETURN(SDL_RenderGeometry(_renderer, texture, vertices + first, static_cast<int>(count), nullptr, 0) == 0,
                    false,
                    "[SdlRenderer] Drawing failed: {}", SDL_GetError());
    return true;
  };
  if (texture == nullptr || command.VertexCount % 6 != 0) return geometry(command.FirstVertex, command.VertexCount);
  // Upright rectangles go through the plain copy, which is much faster in software and filters.
  int width = 0, height = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
  uint32_t pending = command.FirstVertex;
  uint32_t end = command.FirstVertex + command.VertexCount;
  for (uint32_t at = command.FirstVertex; at < end; at += 6) {
    const DrawVertex* v = source + at;
    if (!IsUprightQuad(v)) continue;
    if (!geometry(pending, at - pending)) return false;
    pending = at + 6;
    const DrawVertex &ll = v[0], &ur = v[2];
    // Edges on whole pixels: neighbouring pieces of a sliced picture then meet exactly, with
    // no gap and no doubled seam.
    int left = static_cast<int>(std::lround(ll.X)), right = static_cast<int>(std::lround(ur.X));
    int top = static_cast<int>(std::lround(ur.Y)), bottom = static_cast<int>(std::lround(ll.Y));
    SDL_Rect target{left, top, right - left, bottom - top};
    if (target.w <= 0 || target.h <= 0) continue;
    SDL_Rect from{static_cast<int>(std::lround(ll.U * width)), static_cast<int>(std::lround(ur.V * height)),
                  static_cast<int>(std::lround((ur.U - ll.U) * width)), static_cast<int>(std::lround((ll.V - ur.V) * height))};
    if (from.w <= 0 || from.h <= 0) continue;
    SDL_SetTextureColorMod(texture, ll.R, ll.G, ll.B);
    SDL_SetTextureAlphaMod(texture, ll.A);
    CHECK_OR_RETURN(SDL_RenderCopy(_renderer, texture, &from, &target) == 0, false,
                    "[SdlRenderer] Drawing failed: {}", SDL_GetError());
  }
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  return geometry(pending, end - pending);
}
