/*
 * Three independent tests that tell whether OpenGL is likely to run on real hardware: by renderer
 * name, by device files and by the X server's extensions. The two probes lean towards true when
 * they cannot tell, except that unreadable device paths count as absent.
 */
#include "runtime/platform/RendererChoice.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#if defined(__linux__) && defined(SDL_VIDEO_DRIVER_X11)
#include <dlfcn.h>
#endif

bool RendererChoice::IsSoftwareRasteriser(const std::string& glRenderer) {
  std::string name = glRenderer;
  // Lower-cased because the words below are matched in lower case anywhere in the name.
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
  // A missing dri directory sets the error and ends the loop at once instead of throwing.
  for (fs::directory_iterator it(root / "dri", error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    // Tests for a prefix: "renderD128" and "card0" count, "by-path" does not.
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
  }
  return false;
#else
  (void)devices;
  return true;
#endif
}

bool RendererChoice::DisplayMayReachGpu(SDL_Window* window) {
#if defined(__linux__) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  // SDL has loaded the X library already; asking it directly keeps the game from linking it.
  void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (library == nullptr) return true;
  using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
  auto query = reinterpret_cast<QueryExtension>(dlsym(library, "XQueryExtension"));
  // Without the function the answer is true, and that also keeps the loop from calling a null
  // pointer.
  bool reaches = query == nullptr;
  for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
    int opcode = 0, event = 0, error = 0;
    if (!reaches && query(info.info.x11.display, extension, &opcode, &event, &error) != 0) reaches = true;
  }
  // Gives back only the reference taken by dlopen here; SDL's own keeps the library loaded.
  dlclose(library);
  return reaches;
#else
  (void)window;
  return true;
#endif
}
