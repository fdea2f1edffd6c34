#include "runtime/platform/SdlWindow.h"

#include "runtime/App.h"
#include "runtime/Input.h"
#include "runtime/Log.h"
#include "runtime/Screen.h"
#include "runtime/platform/RendererChoice.h"
#include "runtime/platform/SdlPictures.h"
#include "runtime/platform/SdlRenderer.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {
bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// Drivers that draw nowhere a player could see.
bool ShowsNothing(const std::string& driver) { return driver == "offscreen" || driver == "dummy" || driver == "evdev"; }
// The index of SDL's render driver of that name, else -1 for SDL's own choice.
int RendererIndex(const std::string& name) {
  for (int index = 0; index < SDL_GetNumRenderDrivers(); ++index) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(index, &info) == 0 && info.name != nullptr && info.name == name) return index;
  }
  return -1;
}

// SDL's software renderer, asked for by name: SDL then draws each call as it comes instead of
// queueing the frame for the present, which in software gains nothing (and keeps the frame
// statistics' split of drawing and presenting true).
SDL_Renderer* SoftwareRenderer(SDL_Window* window) {
  return SDL_CreateRenderer(window, RendererIndex("software"), SDL_RENDERER_SOFTWARE);
}
bool IsOpenGl(const SDL_RendererInfo& info) { return info.name != nullptr && std::string(info.name).rfind("opengl", 0) == 0; }

// GL_RENDERER of the current OpenGL context (the renderer's), or "" when it cannot be read.
std::string OpenGlRendererName() {
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* name = getString != nullptr ? getString(GL_RENDERER) : nullptr;
  return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}
}  // namespace

std::string SdlWindow::NoDisplayReason() {
  const char* forced = std::getenv("SDL_VIDEODRIVER");
  const std::string driver = forced != nullptr ? forced : "";
  if (!driver.empty() && ShowsNothing(driver)) return "SDL_VIDEODRIVER=" + driver + " shows nothing";
  const bool desktopDriver = driver.empty() || driver == "x11" || driver == "wayland";
  if (desktopDriver && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) return "neither DISPLAY nor WAYLAND_DISPLAY is set";
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("SDL found no video driver: ") + SDL_GetError();
  const char* current = SDL_GetCurrentVideoDriver();
  const std::string name = current != nullptr ? current : "";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (name.empty() || ShowsNothing(name)) return "SDL offers only its " + (name.empty() ? "unnamed" : name) + " video driver";
  return "";
}

double SdlWindow::RefreshRate() const {
  if (_window == nullptr) return 0;
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(_window);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

SdlWindow::SdlWindow() : _mainThread(SDL_ThreadID()) {}

SdlWindow::~SdlWindow() { Close(); }

std::string SdlWindow::Open(const WindowOptions& options) {
  if (_window != nullptr) return "";
  // Touches give touch events only once: no mouse events made up from them, and the other way round.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // SDL's software renderer shows its frames in the window directly rather than through a hidden
  // OpenGL renderer, which on X11 loads the GL library for nothing: under Xvfb 52 MB instead of
  // 148 MB idle, and a faster present.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    return std::string("cannot start SDL video: ") + SDL_GetError();
  }
  _videoStarted = true;
  _mainThread = SDL_ThreadID();
  if (std::string error = MakeWindow(options); !error.empty()) {
    Close();
    return error;
  }
  // Why this renderer, for the log.
  std::string why;
  const Uint32 rendererFlags = SDL_RENDERER_ACCELERATED | (options.VSync ? SDL_RENDERER_PRESENTVSYNC : 0);
  if (IsSet("SDL_RENDER_DRIVER")) {
    _sdlRenderer = SDL_CreateRenderer(_window, -1, rendererFlags);
    why = "chosen by SDL_RENDER_DRIVER";
  } else if (!RendererChoice::MayHaveGpu()) {
    _sdlRenderer = SoftwareRenderer(_window);
    why = "no GPU device, so OpenGL would draw in software too";
  } else if (!RendererChoice::DisplayMayReachGpu(_window)) {
    _sdlRenderer = SoftwareRenderer(_window);
    why = "the display offers OpenGL no GPU, so it would draw in software too";
  } else {
    // OpenGL ES 2 drew our frames faster than the desktop OpenGL renderer (WindowedPacingBenchmark).
    _sdlRenderer = SDL_CreateRenderer(_window, RendererIndex("opengles2"), rendererFlags);
    if (_sdlRenderer == nullptr) _sdlRenderer = SDL_CreateRenderer(_window, -1, rendererFlags);
    SDL_RendererInfo info;
    if (_sdlRenderer != nullptr && SDL_GetRendererInfo(_sdlRenderer, &info) == 0 && IsOpenGl(info)) {
      const std::string glRenderer = OpenGlRendererName();
      if (RendererChoice::IsSoftwareRasteriser(glRenderer)) {
        // A new window without OpenGL, so that its library is let go.
        SDL_DestroyRenderer(_sdlRenderer);
        _sdlRenderer = nullptr;
        SDL_DestroyWindow(_window);
        _window = nullptr;
        if (std::string error = MakeWindow(options); !error.empty()) {
          Close();
          return error;
        }
        _sdlRenderer = SoftwareRenderer(_window);
        why = "OpenGL here is " + glRenderer + ", a software rasteriser";
      } else if (!glRenderer.empty()) {
        why = "on " + glRenderer;
      }
    }
  }
  if (_sdlRenderer == nullptr) {
    Log::Warning("[SdlWindow] No accelerated renderer ({}); drawing in software", SDL_GetError());
    _sdlRenderer = SoftwareRenderer(_window);
  }
  if (_sdlRenderer == nullptr) {
    std::string error = std::string("cannot start a renderer: ") + SDL_GetError();
    Close();
    return error;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(_sdlRenderer, &info) == 0) {
    Log::Info("Window: {} video driver, {} renderer{}{}", SDL_GetCurrentVideoDriver(), info.name,
              (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 ? " with vsync" : "", why.empty() ? "" : " (" + why + ")");
  }
  _renderer = std::make_unique<SdlRenderer>(_sdlRenderer);
  SdlPictures::Install();
  UpdateScreenSize();
  SDL_SetEventFilter(&SdlWindow::EventFilter, this);
  return "";
}

std::string SdlWindow::MakeWindow(const WindowOptions& options) {
  int width = std::clamp(options.Width, 64, 8192);
  int height = std::clamp(options.Height, 64, 8192);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.Fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  _window = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (_window == nullptr) return std::string("cannot open the window: ") + SDL_GetError();
  return "";
}

void SdlWindow::Close() {
  Detach();
  if (_videoStarted) SDL_SetEventFilter(nullptr, nullptr);
  _renderer.reset();
  if (_sdlRenderer != nullptr) SDL_DestroyRenderer(_sdlRenderer);
  _sdlRenderer = nullptr;
  if (_window != nullptr) SDL_DestroyWindow(_window);
  _window = nullptr;
  if (_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  _videoStarted = false;
}

void SdlWindow::Attach(App& app) {
  Detach();
  _app = &app;
  _inputHook = app.AddHook(FrameStage::Input, [this] { PollEvents(); });
  _drawHook = app.AddHook(FrameStage::Draw, [this] { Present(); });
}

void SdlWindow::Detach() {
  if (_app != nullptr && App::Exists() && &App::Current() == _app) {
    _app->RemoveHook(_inputHook);
    _app->RemoveHook(_drawHook);
  }
  _app = nullptr;
}

void SdlWindow::UpdateScreenSize() {
  if (_window == nullptr || _sdlRenderer == nullptr) return;
  int windowWidth = 0, windowHeight = 0, pixelWidth = 0, pixelHeight = 0;
  SDL_GetWindowSize(_window, &windowWidth, &windowHeight);
  if (SDL_GetRendererOutputSize(_sdlRenderer, &pixelWidth, &pixelHeight) != 0) {
    pixelWidth = windowWidth;
    pixelHeight = windowHeight;
  }
  Screen::SetSize(pixelWidth, pixelHeight);
  _pixelScale = {windowWidth > 0 ? static_cast<float>(pixelWidth) / windowWidth : 1.0f,
                 windowHeight > 0 ? static_cast<float>(pixelHeight) / windowHeight : 1.0f};
}

void SdlWindow::PollEvents() {
  ApplyHeldLifecycle();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) HandleEvent(event);
  ApplyHeldLifecycle();
}

void SdlWindow::Present() {
  _lastPresentSeconds = 0;
  if (_renderer == nullptr) return;
  _drawList.CollectFrame();
  // A frame like the one on screen is not drawn again: an idle game then costs next to nothing
  // (software renderers spend most of a frame filling pixels).
  const uint64_t fingerprint = _drawList.Fingerprint();
  if (!_mustRedraw && fingerprint == _shownFingerprint) return;
  _renderer->Draw(_drawList);
  const auto presentStart = std::chrono::steady_clock::now();
  SDL_RenderPresent(_sdlRenderer);
  _lastPresentSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - presentStart).count();
  _shownFingerprint = fingerprint;
  _mustRedraw = false;
}

void SdlWindow::HandleEvent(const SDL_Event& event) {
  if (HandleLifecycle(event)) return;
  switch (event.type) {
    case SDL_QUIT:
      Quit();
      break;
    case SDL_WINDOWEVENT:
      // Exposed, resized, shown again: what was on screen may be gone.
      _mustRedraw = true;
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED) {
        UpdateScreenSize();
      } else if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        SetPaused(true);  // a minimised desktop window is the desktop's "background"
      } else if (event.window.event == SDL_WINDOWEVENT_RESTORED) {
        SetPaused(false);
      }
      break;
    case SDL_KEYDOWN:
      if (event.key.repeat == 0 && (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)) {
        Input::InjectBackKey();
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Mouse events made up from a touch would count a tap twice.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || _fingerHeld) break;
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        _mouseHeld = true;
        Input::InjectPointer(PointerPhase::Down, {event.button.x * _pixelScale.x, event.button.y * _pixelScale.y});
      } else if (_mouseHeld) {
        _mouseHeld = false;
        Input::InjectPointer(PointerPhase::Up, {event.button.x * _pixelScale.x, event.button.y * _pixelScale.y});
      }
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID || !_mouseHeld) break;
      Input::InjectPointer(PointerPhase::Move, {event.motion.x * _pixelScale.x, event.motion.y * _pixelScale.y});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Touch positions are 0..1 across the window; one finger drives the pointer.
      Vector2 position{event.tfinger.x * Screen::Width(), event.tfinger.y * Screen::Height()};
      if (event.type == SDL_FINGERDOWN) {
        if (_fingerHeld || _mouseHeld) break;
        _fingerHeld = true;
        _finger = event.tfinger.fingerId;
        Input::InjectPointer(PointerPhase::Down, position);
      } else if (_fingerHeld && event.tfinger.fingerId == _finger) {
        if (event.type == SDL_FINGERMOTION) {
          Input::InjectPointer(PointerPhase::Move, position);
        } else {
          _fingerHeld = false;
          Input::InjectPointer(PointerPhase::Up, position);
        }
      }
      break;
    }
    default:
      break;
  }
}

bool SdlWindow::HandleLifecycle(const SDL_Event& event) {
  bool onMain = SDL_ThreadID() == _mainThread;
  switch (event.type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERFOREGROUND: {
      bool background = event.type == SDL_APP_WILLENTERBACKGROUND;
      if (onMain) {
        SetPaused(background);
      } else {
        std::lock_guard<std::mutex> lock(_heldLock);
        _held.push_back(background ? Held::Background : Held::Foreground);
      }
      return true;
    }
    case SDL_APP_TERMINATING:
      if (onMain) {
        Quit();
      } else {
        std::lock_guard<std::mutex> lock(_heldLock);
        _held.push_back(Held::Quit);
      }
      return true;
    case SDL_APP_DIDENTERBACKGROUND:
    case SDL_APP_WILLENTERFOREGROUND:
      return true;  // the matching will/did event did the work
    default:
      return false;
  }
}

int SdlWindow::EventFilter(void* self, SDL_Event* event) {
  // Lifecycle events must be handled as they happen (a phone may stop the process right after).
  return static_cast<SdlWindow*>(self)->HandleLifecycle(*event) ? 0 : 1;
}

void SdlWindow::ApplyHeldLifecycle() {
  std::vector<Held> held;
  {
    std::lock_guard<std::mutex> lock(_heldLock);
    held.swap(_held);
  }
  for (Held event : held) {
    if (event == Held::Quit) {
      Quit();
    } else {
      SetPaused(event == Held::Background);
    }
  }
}

void SdlWindow::SetPaused(bool paused) {
  if (paused == _paused || !App::Exists()) return;
  _paused = paused;
  App::Current().NotifyPause(paused);
}

void SdlWindow::Quit() {
  if (App::Exists()) App::Current().NotifyQuit();
}
