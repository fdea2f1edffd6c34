#include "runtime/platform/RendererChoice.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

bool RendererChoice::IsSoftwareRasteriser(const std::string& glRenderer) {
  std::string name = glRenderer;
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  // Mesa's three (llvmpipe, softpipe, the old swrast "Software Rasterizer"), Google's
  // SwiftShader, Windows' built-in "GDI Generic" and Apple's fallback.
  for (const char* word : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader", "gdi generic",
                           "apple software renderer"}) {
    if (name.find(word) != std::string::npos) return true;
  }
  return false;
}

bool RendererChoice::MayHaveGpu(const std::string& devices) {
#ifdef __linux__
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path root(devices);
  for (const char* device : {"nvidia0", "nvidiactl", "dxg"}) {
    if (fs::exists(root / device, error)) return true;
  }
  for (fs::directory_iterator it(root / "dri", error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
  }
  return false;
#else
  (void)devices;
  return true;
#endif
}
