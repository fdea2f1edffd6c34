// RendererChoice: the rules SdlWindow follows to pick its SDL renderer. OpenGL is the choice on a
// real GPU; where OpenGL itself would draw in software (Mesa's llvmpipe, softpipe or swrast, as
// on a virtual display or a machine without a GPU), SDL's own software renderer draws the same
// frames faster and without Mesa's libraries in memory (under Xvfb ~75 MB instead of ~150 MB).
// Where no GPU device exists, or the X server offers OpenGL no way to one, OpenGL is not even
// loaded; otherwise it is started, its renderer string read and, if that names a software
// rasteriser, put away again (its library then stays loaded). SDL_RENDER_DRIVER still decides
// when it is set.
#pragma once

#include <SDL.h>

#include <string>

class RendererChoice {
 public:
  // Whether an OpenGL GL_RENDERER string names a software rasteriser.
  static bool IsSoftwareRasteriser(const std::string& glRenderer);
  // Whether a GPU could be used from this machine: on Linux a DRM render or card node
  // (`devices`/dri/renderD*, card*), NVIDIA's own device or WSL's GPU device under `devices`.
  // Other systems always answer true (they are asked through OpenGL).
  static bool MayHaveGpu(const std::string& devices = "/dev");
  // Whether the window's display lets OpenGL reach a GPU. An X server must offer DRI3 or DRI2
  // (Mesa's drivers) or NV-GLX (NVIDIA's); Xvfb and forwarded displays offer none. Other
  // displays, or an X library that cannot be asked, answer true.
  static bool DisplayMayReachGpu(SDL_Window* window);
};
