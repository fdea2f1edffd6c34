// Text: a UTF-8 string drawn in its node's RectTransform with the game's font (DejaVu Sans,
// regular or bold), FontSize canvas units high, aligned in the rect and wrapped at its width.
// Optional outline and drop shadow. Latin, Cyrillic and Vietnamese all render (the font covers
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
  bool Bold() const { return _bold; }
  void SetBold(bool bold) { _bold = bold; }
  TextAlign Alignment() const { return _alignment; }
  void SetAlignment(TextAlign alignment) { _alignment = alignment; }
  // Wraps lines at the rect's width (on by default).
  bool Wrap() const { return _wrap; }
  void SetWrap(bool wrap) { _wrap = wrap; }
  const TextOutline& Outline() const { return _outline; }
  void SetOutline(TextOutline outline) { _outline = outline; }
  const TextShadow& Shadow() const { return _shadow; }
  void SetShadow(TextShadow shadow) { _shadow = shadow; }

 private:
  std::string _text;
  float _fontSize = 36;
  bool _bold = false;
  TextAlign _alignment = TextAlign::MiddleCenter;
  bool _wrap = true;
  TextOutline _outline;
  TextShadow _shadow;
};
