// Camera: the orthographic view of the world space. Its node's position is the centre of the
// view; OrthographicSize is half the visible height in world units (tiles are one unit apart),
// the visible width follows the screen's aspect. World y points up; screen pixels have their
// origin at the top-left corner. The first enabled camera is Camera::Main(); drawing and hit
// tests use it. Its BackgroundColor clears the frame.
#pragma once

#include "runtime/Component.h"
#include "runtime/Math.h"

class Camera : public Component {
 public:
  Camera() = default;
  Camera(const Camera& other);
  ~Camera() override;

  // The first enabled camera of the running scenes, or nullptr.
  static Camera* Main();

  float OrthographicSize() const { return _orthographicSize; }
  // Sizes of 0 or below are ignored (the view would collapse).
  void SetOrthographicSize(float size);
  // World units of half the visible height per unit of OrthographicSize (1 by default). Screen
  // fits that size the camera by a formula in other units set it; values of 0 or below are ignored.
  float ViewScale() const { return _viewScale; }
  void SetViewScale(float scale);
  Color BackgroundColor() const { return _backgroundColor; }
  void SetBackgroundColor(Color color) { _backgroundColor = color; }

  // Screen pixels per world unit at the current screen size.
  float PixelsPerUnit() const;
  // The visible world rectangle.
  Rect ViewRect() const;
  Vector2 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector2 screen) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  float _orthographicSize = 5;
  float _viewScale = 1;
  Color _backgroundColor = Color::Hex(0x1D2540);
};
