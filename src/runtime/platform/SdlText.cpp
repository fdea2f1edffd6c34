#include "runtime/platform/SdlText.h"

#include "runtime/Check.h"
#include "runtime/Log.h"
#include "runtime/Text.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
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

// The shared open fonts: at most SdlText::MaxOpenFonts, each set to one pixel size and outline at
// a time. Every size is a font of its own to SDL_ttf (best fit tries several, a label scaled by a
// tween passes through many), and each holds its face, shaping tables, hinting data and glyph
// cache: kept open forever they held ~100 MB after a minute of play. So when all are in use the
// least recently used one of the same face is set to the new size instead, which is much cheaper
// than opening the file again. No caller keeps a font across a GetFont call, so that is safe.
// They are closed at exit; SDL_ttf is never shut down, so closing them then is still valid.
struct FontCache {
  struct Slot {
    TTF_Font* Font = nullptr;
    int PixelSize = 0;
    bool Bold = false;
    int Outline = 0;
    uint64_t LastUse = 0;
  };
  std::vector<Slot> Slots;
  uint64_t Uses = 0;
  bool Failed[2] = {false, false};  // the face could not be found or opened: not retried
  FontCache() = default;
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;
  ~FontCache() {
    for (Slot& slot : Slots) TTF_CloseFont(slot.Font);
  }
  Slot* Find(int pixelSize, bool bold, int outline) {
    for (Slot& slot : Slots) {
      if (slot.PixelSize == pixelSize && slot.Bold == bold && slot.Outline == outline) return &slot;
    }
    return nullptr;
  }
  // The least recently used slot, of face `bold` when there is one.
  Slot* Oldest(bool bold) {
    Slot* oldest = nullptr;
    for (Slot& slot : Slots) {
      const bool better = oldest == nullptr || (slot.Bold == bold && oldest->Bold != bold) ||
                          (slot.Bold == oldest->Bold && slot.LastUse < oldest->LastUse);
      if (better) oldest = &slot;
    }
    return oldest;
  }
};

FontCache& Fonts() {
  static FontCache fonts;
  return fonts;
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
  FontCache& fonts = Fonts();
  if (FontCache::Slot* slot = fonts.Find(pixelSize, bold, outline)) {
    slot->LastUse = ++fonts.Uses;
    return slot->Font;
  }
  if (fonts.Failed[bold]) return nullptr;
  if (fonts.Slots.size() >= MaxOpenFonts) {
    FontCache::Slot* slot = fonts.Oldest(bold);
    if (slot->Bold == bold && TTF_SetFontSize(slot->Font, pixelSize) == 0) {
      TTF_SetFontOutline(slot->Font, outline);
      *slot = {slot->Font, pixelSize, bold, outline, ++fonts.Uses};
      return slot->Font;
    }
    TTF_CloseFont(slot->Font);
    fonts.Slots.erase(fonts.Slots.begin() + (slot - fonts.Slots.data()));
  }
  std::string path = FindFontPath(bold);
  TTF_Font* font = nullptr;
  if (path.empty()) {
    Log::Error("[SdlText] Font {} not found (install fonts-dejavu-core or set a font folder); texts are not drawn",
               bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
  } else {
    font = TTF_OpenFont(path.c_str(), pixelSize);
    if (font == nullptr) Log::Error("[SdlText] Font {} could not be opened: {}", path, TTF_GetError());
  }
  if (font == nullptr) {
    fonts.Failed[bold] = true;  // reported once, not retried every frame
    return nullptr;
  }
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  if (outline > 0) TTF_SetFontOutline(font, outline);
  fonts.Slots.push_back({font, pixelSize, bold, outline, ++fonts.Uses});
  return font;
}

size_t SdlText::OpenFontCount() { return Fonts().Slots.size(); }

namespace {
// Widths and heights from the open fonts.
class FontMetrics : public TextMeasure {
 public:
  float Width(std::string_view run, int pixelSize, bool bold) override {
    TTF_Font* font = SdlText::GetFont(pixelSize, bold, 0);
    if (font == nullptr || run.empty()) return 0;
    _scratch.assign(run);
    int width = 0, height = 0;
    if (TTF_SizeUTF8(font, _scratch.c_str(), &width, &height) != 0) return 0;
    return static_cast<float>(width);
  }
  float LineHeight(int pixelSize, bool bold) override {
    TTF_Font* font = SdlText::GetFont(pixelSize, bold, 0);
    return font != nullptr ? static_cast<float>(TTF_FontHeight(font)) : 0;
  }
  float LineSkip(int pixelSize, bool bold) override {
    TTF_Font* font = SdlText::GetFont(pixelSize, bold, 0);
    return font != nullptr ? static_cast<float>(TTF_FontLineSkip(font)) : 0;
  }

 private:
  std::string _scratch;  // SDL_ttf wants a terminated string
};

// Where a line starts in the block, from the layout alone so fill and outline agree.
int LineLeft(const TextLayoutResult& layout, const TextLine& line, int align) {
  float room = layout.Width - line.Width;
  return static_cast<int>(std::lround(align == 0 ? 0.0f : (align == 2 ? room : room / 2)));
}

// The layout's lines in one surface, white on transparent white (so the edges stay white when
// lines are blended in), each line where the layout puts it; an outline font's lines are
// `outline` wider on each side and the block grows by as much.
SDL_Surface* RenderLines(TTF_Font* font, const std::string& text, const TextLayoutResult& layout, int outline,
                         int align) {
  int width = static_cast<int>(std::ceil(layout.Width)) + 2 * outline;
  int height = static_cast<int>(std::ceil(layout.Height)) + 2 * outline;
  if (width <= 0 || height <= 0) return nullptr;
  SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (block == nullptr) return nullptr;
  SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 255, 255, 255, 0));
  SDL_Color white{255, 255, 255, 255};
  std::string part;
  for (size_t i = 0; i < layout.Lines.size(); ++i) {
    const TextLine& line = layout.Lines[i];
    if (line.End <= line.Begin) continue;
    part.assign(text, line.Begin, line.End - line.Begin);
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, part.c_str(), white);
    if (surface == nullptr) continue;
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
    SDL_Rect at{LineLeft(layout, line, align), static_cast<int>(std::lround(static_cast<float>(i) * layout.LineSkip)),
                surface->w, surface->h};
    SDL_BlitSurface(surface, nullptr, block, &at);
    SDL_FreeSurface(surface);
  }
  return block;
}
}  // namespace

TextMeasure& SdlText::FontMeasure() {
  static FontMetrics metrics;
  return metrics;
}

TextLayoutResult SdlText::Layout(const Text& text, Vector2 boxPixels, float pixelsPerUnit) {
  TextLayoutRequest request;
  request.Text = text.String();
  request.PixelSize = std::max(1, static_cast<int>(std::lround(text.ShownFontSize() * pixelsPerUnit)));
  request.MinPixelSize = std::max(1, static_cast<int>(std::lround(text.MinFontSize() * pixelsPerUnit)));
  request.Bold = text.Bold();
  request.Wrap = text.Wrap();
  request.BestFit = text.BestFit();
  request.BoxWidth = boxPixels.x;
  request.BoxHeight = boxPixels.y;
  if (GetFont(request.PixelSize, request.Bold, 0) == nullptr) return {};
  return TextLayout::Lay(request, FontMeasure());
}

const SdlText::Entry* SdlText::Rendered(const std::string& text, const TextLayoutResult& layout, bool bold, int outline,
                                        int align) {
  // _key holds the layout's key; the texture's adds the outline and the alignment.
  std::string key = _key;
  key += '#';
  key += std::to_string(outline);
  key += static_cast<char>('0' + align);
  auto found = _cache.find(key);
  if (found != _cache.end()) {
    found->second.LastFrame = _frame;
    return &found->second;
  }
  TTF_Font* font = GetFont(layout.PixelSize, bold, outline);
  if (font == nullptr) return nullptr;
  SDL_Surface* surface = RenderLines(font, text, layout, outline, align);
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
  _cachedPixels += static_cast<size_t>(entry.Width) * static_cast<size_t>(entry.Height);
  return &_cache.emplace(std::move(key), entry).first->second;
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
  float sx = std::max(run.LocalToScreen.ScaleX(), 1e-6f);
  float unit = run.LocalToScreen.ScaleY();
  Vector2 box{run.LocalRect.width * sx, run.LocalRect.height * unit};
  int align = HorizontalOf(text.Alignment());
  _key.clear();
  _key += std::to_string(std::lround(run.PixelSize));
  _key += text.BestFit() ? 'f' : 'n';
  _key += std::to_string(std::lround(text.MinFontSize() * unit));
  _key += text.Bold() ? 'b' : 'r';
  _key += text.Wrap() ? 'w' : 'n';
  _key += std::to_string(std::lround(box.x));
  _key += 'x';
  _key += std::to_string(std::lround(box.y));
  _key += '|';
  _key += text.String();
  auto laid = _layouts.find(_key);
  if (laid == _layouts.end()) {
    TextLayoutResult layout = Layout(text, box, unit);
    if (layout.PixelSize == 0) return;  // no font
    laid = _layouts.emplace(_key, LaidOut{std::move(layout), _frame}).first;
  }
  laid->second.LastFrame = _frame;
  const TextLayoutResult& layout = laid->second.Layout;
  if (layout.Lines.empty()) return;
  const Entry* fill = Rendered(text.String(), layout, text.Bold(), 0, align);
  if (fill == nullptr) return;
  Entry fillCopy = *fill;  // the cache may grow below
  if (text.Shadow().Enabled) {
    Color tint = text.Shadow().Tint;
    tint.a *= run.Tint.a;
    Vector2 offset{text.Shadow().Offset.x * sx, -text.Shadow().Offset.y * unit};
    DrawTexture(fillCopy, run, offset, tint, 0);
  }
  if (text.Outline().Enabled) {
    int outline = std::max(1, static_cast<int>(std::lround(text.Outline().Width * unit)));
    if (const Entry* stroke = Rendered(text.String(), layout, text.Bold(), outline, align)) {
      Color tint = text.Outline().Tint;
      tint.a *= run.Tint.a;
      DrawTexture(*stroke, run, {0, 0}, tint, outline);
    }
  }
  DrawTexture(fillCopy, run, {0, 0}, run.Tint, 0);
}

void SdlText::Forget(std::unordered_map<std::string, Entry>::iterator it) {
  SDL_DestroyTexture(it->second.Texture);
  _cachedPixels -= static_cast<size_t>(it->second.Width) * static_cast<size_t>(it->second.Height);
  _cache.erase(it);
}

void SdlText::EndFrame() {
  const uint64_t drawnFrame = _frame;
  ++_frame;
  for (auto it = _cache.begin(); it != _cache.end();) {
    auto next = std::next(it);
    if (_frame - it->second.LastFrame > kKeepFrames) Forget(it);
    it = next;
  }
  if (_cachedPixels > MaxCachedPixels) {
    // Oldest first; what this frame drew stays.
    std::vector<std::pair<uint64_t, std::unordered_map<std::string, Entry>::iterator>> old;
    for (auto it = _cache.begin(); it != _cache.end(); ++it) {
      if (it->second.LastFrame < drawnFrame) old.emplace_back(it->second.LastFrame, it);
    }
    std::sort(old.begin(), old.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [lastFrame, it] : old) {
      if (_cachedPixels <= MaxCachedPixels) break;
      Forget(it);
    }
  }
  for (auto it = _layouts.begin(); it != _layouts.end();) {
    it = _frame - it->second.LastFrame > kKeepFrames ? _layouts.erase(it) : std::next(it);
  }
}
