// Text: a UTF-8 string drawn in its node's RectTransform with the game's font (DejaVu Sans,
// regular or bold), FontSize canvas units high, aligned in the rect and wrapped at its width
// (at spaces only, never inside a word). With best fit on, the size shrinks toward MinFontSize
// until the text fits its rect on one line, and only then wraps. Optional outline and drop
// shadow, both laid out exactly like the fill (TextLayout). Latin, Cyrillic and Vietnamese all render (the font covers
// them). Drawing itself happens in the platform renderer; when the font is missing the renderer
// logs it once and draws no text. Main thread only.
#pragma once

#include "runtime/Graphic.h"

#include <string>
#include <utility>

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct TextOutline {
  bool Enabled = false;
  Color Tint = Color(0, 0, 0, 0.8f);
  float Width = 2;  // canvas units
};

struct TextShadow {
  bool Enabled = false;
  Color Tint = Color(0, 0, 0, 0.5f);
  Vector2 Offset{2, -3};  // canvas units, y up
};

class Text : public Graphic {
 public:
  // Longer texts are cut (at a character boundary, with "…") so one label can never cost a
  // frame: a level name or string-table entry comes from outside the program.
  static constexpr size_t MaxBytes = 4096;

  explicit Text(std::string text = "") : _text(Bounded(std::move(text))) {}

  const std::string& String() const { return _text; }
  void SetText(std::string text) { _text = Bounded(std::move(text)); }
  // `text` cut to at most MaxBytes bytes, never inside a UTF-8 sequence.
  static std::string Bounded(std::string text);
  float FontSize() const { return _fontSize; }
  void SetFontSize(float size) { _fontSize = size > 1 ? size : 1; }
  // The size drawn before best fit: labels that fit their box (best fit on) grow by the shared
  // scale, the player's larger-text setting; their box still bounds them. Others keep their size.
  float ShownFontSize() const { return _bestFit ? _fontSize * _sharedScale : _fontSize; }
  static float SharedScale() { return _sharedScale; }
  // 1 to 2; anything else (NaN included) is 1.
  static void SetSharedScale(float scale) { _sharedScale = scale >= 1 && scale <= 2 ? scale : 1; }
  bool Bold() const { return _bold; }
  void SetBold(bool bold) { _bold = bold; }
  TextAlign Alignment() const { return _alignment; }
  void SetAlignment(TextAlign alignment) { _alignment = alignment; }
  // Wraps lines at the rect's width, at spaces only (on by default).
  bool Wrap() const { return _wrap; }
  void SetWrap(bool wrap) { _wrap = wrap; }
  // Best fit: the drawn size is the largest between MinFontSize and FontSize that fits the rect
  // (off by default). A text too long even at the minimum is drawn at the minimum and overflows.
  bool BestFit() const { return _bestFit; }
  void SetBestFit(bool bestFit) { _bestFit = bestFit; }
  float MinFontSize() const { return _minFontSize; }
  void SetMinFontSize(float size) { _minFontSize = size > 1 ? size : 1; }
  // Best fit down to `minFontSize`, the usual set-up of labels that must fit a box.
  void EnableBestFit(float minFontSize) {
    _bestFit = true;
    SetMinFontSize(minFontSize);
  }
  const TextOutline& Outline() const { return _outline; }
  void SetOutline(TextOutline outline) { _outline = outline; }
  const TextShadow& Shadow() const { return _shadow; }
  void SetShadow(TextShadow shadow) { _shadow = shadow; }

 private:
  std::string _text;
  static inline float _sharedScale = 1;
  float _fontSize = 36;
  bool _bold = false;
  TextAlign _alignment = TextAlign::MiddleCenter;
  bool _wrap = true;
  bool _bestFit = false;
  float _minFontSize = 12;
  TextOutline _outline;
  TextShadow _shadow;
};
