// Graphic: base of everything drawn with a colour — sprites, UI images, texts. It carries the
// colour (alpha included), the fill amount of filled images and whether the graphic takes part
// in hit tests. Tweens fade, recolour and fill any Graphic through this interface.
#pragma once

#include "runtime/Component.h"
#include "runtime/Math.h"

class Graphic : public Component {
 public:
  Color GetColor() const { return _color; }
  virtual void SetColor(Color color) { _color = color; }
  float Alpha() const { return _color.a; }
  void SetAlpha(float alpha) { SetColor(_color.WithAlpha(alpha)); }

  // 0..1 share shown of a filled image (1 for graphics without fill).
  virtual float FillAmount() const { return 1.0f; }
  virtual void SetFillAmount(float /*amount*/) {}

  // Whether pointer hits on this graphic count (UI buttons read it).
  bool IsRaycastTarget() const { return _raycastTarget; }
  void SetRaycastTarget(bool target) { _raycastTarget = target; }

 protected:
  Color _color = Color::White();
  bool _raycastTarget = true;
};
