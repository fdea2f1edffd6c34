// Screen: the size of the drawing surface in pixels (the renderer's output size, so high-DPI
// windows report their real pixels). The window backend sets it; headless runs keep the default
// 720 x 1280 unless the command line asks for another size. Cameras and canvases read it.
#pragma once

class Screen {
 public:
  static int Width() { return _width; }
  static int Height() { return _height; }
  // Height divided by width (2.0 for a 1080 x 2160 phone).
  static float Aspect() { return static_cast<float>(_height) / static_cast<float>(_width); }
  // Sizes below 1 pixel are raised to 1 so nothing divides by zero.
  static void SetSize(int width, int height) {
    _width = width < 1 ? 1 : width;
    _height = height < 1 ? 1 : height;
  }
  static void Reset() { SetSize(720, 1280); }

 private:
  static inline int _width = 720;
  static inline int _height = 1280;
};
