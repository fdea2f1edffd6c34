// SdlScreenshot: renders the current frame headless with SDL's software renderer — the same draw
// list and renderer code the window uses, so the picture matches what a player sees — at the
// Screen size, and writes it as PNG. What the headless driver's `--screenshot FILE` and the
// script's `screenshot FILE` call. Nothing is drawn in headless runs unless a screenshot is
// asked for. The software renderer is kept between captures of the same size. Errors come back
// as text (and nothing is written). Main thread only.
#pragma once

#include "runtime/Picture.h"

#include <string>

class SdlScreenshot {
 public:
  // Renders the current frame into `out`. Answers "" or the reason it failed.
  static std::string Render(Picture& out);
  // Renders the current frame and writes it to `path` as PNG. Answers "" or the reason.
  static std::string Capture(const std::string& path);
  // Frees the kept software renderer (before SDL shuts down).
  static void Shutdown();
};
