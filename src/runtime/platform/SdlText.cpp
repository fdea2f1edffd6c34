#include "runtime/platform/SdlText.h"

#include "runtime/Check.h"
#include "runtime/Log.h"
#include "runtime/Text.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <tuple>
#include <vector>

namespace {
std::string& FontFolder() {
  static std::string folder;
  return folder;
}

bool EnsureTtf() {
  static bool ready = false;
  static bool failed = false;
  if (ready) return true;
  if (failed) return false;
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    Log::Error("[SdlText] SDL_ttf could not start: {}", TTF_GetError());
    failed = true;
    return false;
  }
  ready = true;
  return true;
}

// The shared open fonts. They live as long as the process and are closed at exit; SDL_ttf is never
// shut down, so closing them then is still valid.
struct FontCache {
  std::map<std::tuple<int, bool, int>, TTF_Font*> Open;
  FontCache() = default;
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;
  ~FontCache() {
    for (auto& entry : Open) {
      if (entry.second != nullptr) TTF_CloseFont(entry.second);
    }
  }
};

std::map<std::tuple<int, bool, int>, TTF_Font*>& Fonts() {
  static FontCache fonts;
  return fonts.Open;
}

int HorizontalOf(TextAlign align) {
  switch (align) {
    case TextAlign::UpperLeft:
    case TextAlign::MiddleLeft:
    case TextAlign::LowerLeft: return 0;
    case TextAlign::UpperRight:
    case TextAlign::MiddleRight:
    case TextAlign::LowerRight: return 2;
    default: return 1;
  }
}

int VerticalOf(TextAlign align) {
  switch (align) {
    case TextAlign::UpperLeft:
    case TextAlign::UpperCenter:
    case TextAlign::UpperRight: return 0;
    case TextAlign::LowerLeft:
    case TextAlign::LowerCenter:
    case TextAlign::LowerRight: return 2;
    default: return 1;
  }
}

constexpr uint64_t kKeepFrames = 180;
}  // namespace

SdlText::SdlText(SDL_Renderer* renderer) : _renderer(renderer) {}

SdlText::~SdlText() {
  for (auto& entry : _cache) SDL_DestroyTexture(entry.second.Texture);
}

void SdlText::SetFontFolder(const std::string& folder) { FontFolder() = folder; }

std::string SdlText::FindFontPath(bool bold) {
  const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  std::vector<std::string> folders;
  if (!FontFolder().empty()) folders.push_back(FontFolder());
  if (char* base = SDL_GetBasePath()) {
    folders.push_back(std::string(base) + "fonts");
    SDL_free(base);
  }
  for (const char* system : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
                             "/usr/local/share/fonts", "/usr/share/fonts/truetype"}) {
    folders.push_back(system);
  }
  for (const std::string& folder : folders) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::path(folder) / file;
    if (std::filesystem::is_regular_file(path, error)) return path.string();
  }
  return "";
}

TTF_Font* SdlText::GetFont(int pixelSize, bool bold, int outline) {
  if (!EnsureTtf()) return nullptr;
  auto key = std::make_tuple(pixelSize, bold, outline);
  auto& fonts = Fonts();
  auto found = fonts.find(key);
  if (found != fonts.end()) return found->second;
  static bool reported[2] = {false, false};
  std::string path = FindFontPath(bold);
  TTF_Font* font = nullptr;
  if (path.empty()) {
    if (!reported[bold]) {
      Log::Error("[SdlText] Font {} not found (install fonts-dejavu-core or set a font folder); texts are not drawn",
                 bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
      reported[bold] = true;
    }
  } else {
    font = TTF_OpenFont(path.c_str(), pixelSize);
    if (font == nullptr) {
      if (!reported[bold]) {
        Log::Error("[SdlText] Font {} could not be opened: {}", path, TTF_GetError());
        reported[bold] = true;
      }
    } else {
      TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
      if (outline > 0) TTF_SetFontOutline(font, outline);
    }
  }
  fonts[key] = font;  // a failure is remembered too, so it is not retried every frame
  return font;
}

const SdlText::Entry* SdlText::Rendered(const std::string& text, int pixelSize, bool bold, int outline, int wrapWidth,
                                        int align) {
  _key.clear();
  _key += std::to_string(pixelSize);
  _key += bold ? 'b' : 'r';
  _key += std::to_string(outline);
  _key += ':';
  _key += std::to_string(wrapWidth);
  _key += ':';
  _key += static_cast<char>('0' + align);
  _key += '|';
  _key += text;
  auto found = _cache.find(_key);
  if (found != _cache.end()) {
    found->second.LastFrame = _frame;
    return &found->second;
  }
  TTF_Font* font = GetFont(pixelSize, bold, outline);
  if (font == nullptr) return nullptr;
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* surface = nullptr;
  // A wrap width of 0 breaks lines only at newlines.
  TTF_SetFontWrappedAlign(font, align == 0 ? TTF_WRAPPED_ALIGN_LEFT
                                           : (align == 2 ? TTF_WRAPPED_ALIGN_RIGHT : TTF_WRAPPED_ALIGN_CENTER));
  surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(std::max(wrapWidth, 0)));
  CHECK_WARN_OR_RETURN(surface != nullptr, nullptr, "[SdlText] Could not render a text: {}", TTF_GetError());
  Entry entry;
  entry.Texture = SDL_CreateTextureFromSurface(_renderer, surface);
  entry.Width = surface->w;
  entry.Height = surface->h;
  entry.LastFrame = _frame;
  SDL_FreeSurface(surface);
  CHECK_WARN_OR_RETURN(entry.Texture != nullptr, nullptr,
      "[SdlText] Could not make a text texture: {}", SDL_GetError());
  SDL_SetTextureBlendMode(entry.Texture, SDL_BLENDMODE_BLEND);
  return &_cache.emplace(_key, entry).first->second;
}

void SdlText::DrawTexture(const Entry& entry, const TextRun& run, Vector2 offsetPixels, Color tint, int grow) {
  const Affine2& m = run.LocalToScreen;
  float sx = std::max(m.ScaleX(), 1e-6f), sy = std::max(m.ScaleY(), 1e-6f);
  // The text block's size in the node's units, without the outline's growth.
  float width = (entry.Width - 2 * grow) / sx;
  float height = (entry.Height - 2 * grow) / sy;
  const Rect& r = run.LocalRect;
  int horizontal = HorizontalOf(run.Source->Alignment());
  int vertical = VerticalOf(run.Source->Alignment());
  float left = horizontal == 0 ? r.x : (horizontal == 2 ? r.x + r.width - width : r.x + (r.width - width) / 2);
  float top = vertical == 0 ? r.y + r.height : (vertical == 2 ? r.y + height : r.y + (r.height + height) / 2);
  float growX = grow / sx, growY = grow / sy;
  Vector2 corners[4] = {{left - growX, top - height - growY}, {left + width + growX, top - height - growY},
                        {left + width + growX, top + growY}, {left - growX, top + growY}};
  Vector2 screen[4];
  for (int i = 0; i < 4; ++i) screen[i] = m.Apply(corners[i]) + offsetPixels;
  bool upright = std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f;
  if (upright) {
    // Whole pixels keep glyphs crisp when the text is neither turned nor scaled.
    float x0 = std::round(std::min(screen[0].x, screen[3].x));
    float y0 = std::round(std::min(screen[2].y, screen[3].y));
    float w = static_cast<float>(entry.Width), h = static_cast<float>(entry.Height);
    screen[3] = {x0, y0};
    screen[2] = {x0 + w, y0};
    screen[1] = {x0 + w, y0 + h};
    screen[0] = {x0, y0 + h};
  }
  SDL_Color color{static_cast<Uint8>(std::clamp(tint.r, 0.0f, 1.0f) * 255 + 0.5f),
                  static_cast<Uint8>(std::clamp(tint.g, 0.0f, 1.0f) * 255 + 0.5f),
                  static_cast<Uint8>(std::clamp(tint.b, 0.0f, 1.0f) * 255 + 0.5f),
                  static_cast<Uint8>(std::clamp(tint.a, 0.0f, 1.0f) * 255 + 0.5f)};
  if (upright) {
    // Unscaled and upright: a plain copy, pixel for pixel.
    SDL_Rect target{static_cast<int>(screen[3].x), static_cast<int>(screen[3].y), entry.Width, entry.Height};
    SDL_SetTextureColorMod(entry.Texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(entry.Texture, color.a);
    SDL_RenderCopy(_renderer, entry.Texture, nullptr, &target);
    return;
  }
  SDL_SetTextureColorMod(entry.Texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(entry.Texture, 255);
  SDL_Vertex vertices[4];
  const SDL_FPoint uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (int i = 0; i < 4; ++i) vertices[i] = {{screen[i].x, screen[i].y}, color, uvs[i]};
  static const int indices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(_renderer, entry.Texture, vertices, 4, indices, 6);
}

void SdlText::Draw(const TextRun& run) {
  const Text& text = *run.Source;
  int pixelSize = std::max(1, static_cast<int>(std::lround(run.PixelSize)));
  float sx = std::max(run.LocalToScreen.ScaleX(), 1e-6f);
  int wrapWidth = text.Wrap() && run.LocalRect.width > 0 ? static_cast<int>(run.LocalRect.width * sx) : 0;
  if (wrapWidth > 0 && wrapWidth < pixelSize) wrapWidth = pixelSize;
  int align = HorizontalOf(text.Alignment());
  const Entry* fill = Rendered(text.String(), pixelSize, text.Bold(), 0, wrapWidth, align);
  if (fill == nullptr) return;
  Entry fillCopy = *fill;  // the cache may grow below
  float unit = run.LocalToScreen.ScaleY();
  if (text.Shadow().Enabled) {
    Color tint = text.Shadow().Tint;
    tint.a *= run.Tint.a;
    Vector2 offset{text.Shadow().Offset.x * sx, -text.Shadow().Offset.y * unit};
    DrawTexture(fillCopy, run, offset, tint, 0);
  }
  if (text.Outline().Enabled) {
    int outline = std::max(1, static_cast<int>(std::lround(text.Outline().Width * unit)));
    if (const Entry* stroke = Rendered(text.String(), pixelSize, text.Bold(), outline, wrapWidth, align)) {
      Color tint = text.Outline().Tint;
      tint.a *= run.Tint.a;
      DrawTexture(*stroke, run, {0, 0}, tint, outline);
    }
  }
  DrawTexture(fillCopy, run, {0, 0}, run.Tint, 0);
}

void SdlText::EndFrame() {
  ++_frame;
  for (auto it = _cache.begin(); it != _cache.end();) {
    if (_frame - it->second.LastFrame > kKeepFrames) {
      SDL_DestroyTexture(it->second.Texture);
      it = _cache.erase(it);
    } else {
      ++it;
    }
  }
}
