// SdlText: draws the draw list's text runs with SDL_ttf. Fonts (DejaVu Sans regular and bold,
// which cover Latin, Cyrillic and Vietnamese) are found at run time: a folder set with
// SetFontFolder, the program's own "fonts" folder, then the system font folders. A missing font
// is logged once ("[SdlText] Font ... not found ...") and texts are then skipped, never a crash.
// A text is laid out once (TextLayout: size, line breaks) and its fill and outline are drawn
// line by line from that one layout, so they always match. Each distinct string, box, size and
// style is rendered once into textures and reused while it keeps being drawn; textures and
// layouts unused for a few seconds of frames are dropped. One instance per SDL_Renderer
// (textures belong to a renderer); fonts are shared. Main thread only.
#pragma once

#include "runtime/DrawList.h"
#include "runtime/TextLayout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <string>
#include <unordered_map>

class SdlText {
 public:
  explicit SdlText(SDL_Renderer* renderer);
  ~SdlText();
  SdlText(const SdlText&) = delete;
  SdlText& operator=(const SdlText&) = delete;

  // Draws one run: shadow, then outline, then the text itself.
  void Draw(const TextRun& run);
  // The layout Draw uses for `text` in a box of `boxPixels` at `pixelsPerUnit` screen pixels
  // per canvas unit. With the font missing the result is empty (size 0).
  static TextLayoutResult Layout(const Text& text, Vector2 boxPixels, float pixelsPerUnit);
  // Metrics of the real font, for layouts made elsewhere.
  static TextMeasure& FontMeasure();
  // Ends a frame: forgets textures not drawn for a while, and past MaxCachedPixels the least
  // recently drawn ones (never one drawn in this frame).
  void EndFrame();
  size_t CachedCount() const { return _cache.size(); }
  // Pixels of all cached textures.
  size_t CachedPixels() const { return _cachedPixels; }
  // A counting score makes a new texture every frame, each kept for a few seconds: without a
  // bound they held ~7 million pixels (28 MB) in a played game. One million (4 MB) hold every
  // label of a screen several times over.
  static constexpr size_t MaxCachedPixels = 1'000'000;

  // A folder searched first for DejaVuSans.ttf and DejaVuSans-Bold.ttf.
  static void SetFontFolder(const std::string& folder);
  // The path of the regular or bold font, or "" when none is found.
  static std::string FindFontPath(bool bold);
  // An open font of that pixel size and style (shared), or nullptr when the font is missing.
  // Valid until the next GetFont: past MaxOpenFonts the least recently used font is set to
  // another size.
  static TTF_Font* GetFont(int pixelSize, bool bold, int outline);
  // Fonts open now. A font costs ~0.5-1 MB (face, shaping tables, glyph cache); a screen uses
  // a dozen sizes or so, and a layout's best fit a few more.
  static size_t OpenFontCount();
  static constexpr size_t MaxOpenFonts = 24;

 private:
  struct Entry {
    SDL_Texture* Texture = nullptr;
    int Width = 0;
    int Height = 0;
    uint64_t LastFrame = 0;
  };
  // Fill (outline 0) or outline of one layout, rendered or found in the cache.
  const Entry* Rendered(const std::string& text, const TextLayoutResult& layout, bool bold, int outline, int align);
  void DrawTexture(const Entry& entry, const TextRun& run, Vector2 offsetPixels, Color tint, int grow);

  SDL_Renderer* _renderer;
  std::unordered_map<std::string, Entry> _cache;
  size_t _cachedPixels = 0;
  void Forget(std::unordered_map<std::string, Entry>::iterator it);
  struct LaidOut {
    TextLayoutResult Layout;
    uint64_t LastFrame = 0;
  };
  std::unordered_map<std::string, LaidOut> _layouts;
  uint64_t _frame = 0;
  std::string _key;
};
