// SdlText: draws the draw list's text runs with SDL_ttf. Fonts (DejaVu Sans regular and bold,
// which cover Latin, Cyrillic and Vietnamese) are found at run time: a folder set with
// SetFontFolder, the program's own "fonts" folder, then the system font folders. A missing font
// is logged once ("[SdlText] Font ... not found ...") and texts are then skipped, never a crash.
// Each distinct string, size and style is rendered once into a texture and reused while it keeps
// being drawn; textures unused for a few seconds of frames are dropped. One instance per
// SDL_Renderer (textures belong to a renderer); fonts are shared. Main thread only.
#pragma once

#include "runtime/DrawList.h"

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
  // Ends a frame: forgets textures not drawn for a while.
  void EndFrame();
  size_t CachedCount() const { return _cache.size(); }

  // A folder searched first for DejaVuSans.ttf and DejaVuSans-Bold.ttf.
  static void SetFontFolder(const std::string& folder);
  // The path of the regular or bold font, or "" when none is found.
  static std::string FindFontPath(bool bold);
  // An open font of that pixel size and style (shared), or nullptr when the font is missing.
  static TTF_Font* GetFont(int pixelSize, bool bold, int outline);
  // `text` broken into lines no wider than `width` pixels (at the last space that fits, else
  // inside the word), joined by newlines. Each measure sees a window of at most `width`
  // characters (no glyph is narrower than a pixel), so the layout is linear in the text's length;
  // long texts are drawn this way rather than with the font library's own wrapping.
  static std::string BreakLines(TTF_Font* font, const std::string& text, int width);
  // Renders newline-separated lines one by one onto one surface (white, aligned 0 left, 1 centre,
  // 2 right), in time linear in the text's length. nullptr when SDL cannot make the surface.
  static SDL_Surface* RenderLines(TTF_Font* font, const std::string& lines, int align);

 private:
  struct Entry {
    SDL_Texture* Texture = nullptr;
    int Width = 0;
    int Height = 0;
    uint64_t LastFrame = 0;
  };
  const Entry* Rendered(const std::string& text, int pixelSize, bool bold, int outline, int wrapWidth, int align);
  void DrawTexture(const Entry& entry, const TextRun& run, Vector2 offsetPixels, Color tint, int grow);

  SDL_Renderer* _renderer;
  std::unordered_map<std::string, Entry> _cache;
  uint64_t _frame = 0;
  std::string _key;
};
