// Image: a UI picture filling its node's RectTransform. Simple stretches the picture; Sliced
// keeps the picture's border corners unscaled (rounded panels of any size); Filled shows only a
// share of it, horizontally, vertically or as a radial sweep (progress bars, countdown rings).
// With no picture name it draws a plain rectangle in its colour. Colour, alpha and fill amount
// come from Graphic so tweens can drive them. Main thread only.
#pragma once

#include "runtime/Graphic.h"

#include <string>
#include <utility>

class Picture;

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal fills grow from Left or Right, vertical ones from Bottom or Top; radial sweeps
// start at the given side's midpoint direction (Top = twelve o'clock).
enum class FillOrigin { Left, Right, Bottom, Top };

class Image : public Graphic {
 public:
  explicit Image(std::string pictureName = "") : _pictureName(std::move(pictureName)) {}

  const std::string& PictureName() const { return _pictureName; }
  void SetPicture(const std::string& pictureName) { _pictureName = pictureName; }
  // The picture from the library, or nullptr (plain rectangle, or a missing name).
  const Picture* GetPicture() const;

  ImageType Type() const { return _type; }
  void SetType(ImageType type) { _type = type; }
  FillMethod Method() const { return _fillMethod; }
  void SetFillMethod(FillMethod method) { _fillMethod = method; }
  FillOrigin Origin() const { return _fillOrigin; }
  void SetFillOrigin(FillOrigin origin) { _fillOrigin = origin; }
  bool Clockwise() const { return _clockwise; }
  void SetClockwise(bool clockwise) { _clockwise = clockwise; }
  // 0..1; values outside are clamped.
  float FillAmount() const override { return _fillAmount; }
  void SetFillAmount(float amount) override { _fillAmount = amount < 0 ? 0 : (amount > 1 ? 1 : amount); }
  // Keeps the picture's proportions inside the rect (Simple and Filled).
  bool PreserveAspect() const { return _preserveAspect; }
  void SetPreserveAspect(bool preserve) { _preserveAspect = preserve; }
  // Canvas units per picture pixel for a sliced image's border.
  float SliceScale() const { return _sliceScale; }
  void SetSliceScale(float scale) { _sliceScale = scale; }

 private:
  std::string _pictureName;
  ImageType _type = ImageType::Simple;
  FillMethod _fillMethod = FillMethod::Horizontal;
  FillOrigin _fillOrigin = FillOrigin::Left;
  bool _clockwise = true;
  float _fillAmount = 1;
  bool _preserveAspect = false;
  float _sliceScale = 1;
};
