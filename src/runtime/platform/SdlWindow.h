// SdlWindow: the game's window on SDL2 — a resizable portrait window (720 x 1280 by default,
// fullscreen on request), high-DPI aware (Screen gets the renderer's output size in pixels, and
// pointer positions are scaled to match). Attach() hooks it into the frame loop: the Input stage
// polls SDL's events, the Draw stage draws the scene's DrawList with SdlRenderer and presents.
// Events: mouse and touch become the one pointer of Input (mouse events SDL makes up from touches
// are dropped, so a tap counts once; only the first finger is followed); Escape and the platform
// back key reach Input::InjectBackKey; going to the background / foreground and quitting reach
// App::NotifyPause / App::NotifyQuit through SDL's event filter (events raised off the main
// thread are held until the next poll). Errors come back as text from Open; nothing throws.
#pragma once

#include "runtime/DrawList.h"
#include "runtime/Math.h"

#include <SDL.h>

#include <mutex>
#include <vector>
#include <cstdint>
#include <memory>
#include <string>

class App;
class SdlRenderer;

struct WindowOptions {
  int Width = 720;    // window size in window units (pixels without high-DPI scaling)
  int Height = 1280;
  bool Fullscreen = false;
  bool VSync = true;
  std::string Title = "Tessera";
};

class SdlWindow {
 public:
  SdlWindow();
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Why no window could be seen here, or "" when there is a display: no DISPLAY and no
  // WAYLAND_DISPLAY, or SDL offers only a driver that shows nothing (offscreen, dummy). A window
  // on those would run invisibly for ever.
  static std::string NoDisplayReason();

  // Opens the window and its renderer (picked as RendererChoice says, and named in one
  // "Window:" info line). Sizes are clamped to 64..8192. Answers "" or the reason.
  std::string Open(const WindowOptions& options);
  void Close();
  bool IsOpen() const { return _window != nullptr; }
  // The refresh rate of the window's display in Hz, 0 when the display does not tell.
  double RefreshRate() const;

  // Polls events in the Input stage and draws in the Draw stage of `app` until Detach / Close.
  void Attach(App& app);
  void Detach();

  // The Input stage: drains SDL's queue into Input and the App.
  void PollEvents();
  // The Draw stage: collects the frame, draws and presents it — unless it is the frame already
  // on screen and no window event (exposed, resized, shown) asked for a new one.
  void Present();
  // Seconds the last Present spent in SDL_RenderPresent (0 when it drew nothing): with a software
  // rasteriser that is where the pixels are filled and sent to the display.
  double LastPresentSeconds() const { return _lastPresentSeconds; }

  // Handles one event as PollEvents does (pointer, keys, window, quit). Public so the pointer
  // rules can be checked without a display.
  void HandleEvent(const SDL_Event& event);
  // Background / foreground / quit, as the event filter sees them. Answers true when handled.
  bool HandleLifecycle(const SDL_Event& event);
  // Window units to pixels (2 on a typical high-DPI laptop).
  Vector2 PixelScale() const { return _pixelScale; }
  // Reads the output size into Screen and the pixel scale.
  void UpdateScreenSize();

 private:
  static int EventFilter(void* self, SDL_Event* event);
  // Makes _window; answers "" or the reason.
  std::string MakeWindow(const WindowOptions& options);
  double _lastPresentSeconds = 0;
  void SetPaused(bool paused);
  void Quit();
  void ApplyHeldLifecycle();

  SDL_Window* _window = nullptr;
  SDL_Renderer* _sdlRenderer = nullptr;
  std::unique_ptr<SdlRenderer> _renderer;
  DrawList _drawList;
  Vector2 _pixelScale{1, 1};
  bool _videoStarted = false;
  bool _mouseHeld = false;
  bool _fingerHeld = false;
  SDL_FingerID _finger = 0;
  bool _paused = false;
  uint64_t _shownFingerprint = 0;
  bool _mustRedraw = true;
  SDL_threadID _mainThread = 0;
  // Lifecycle events raised on another thread wait here, in order, for the next poll.
  enum class Held { Background, Foreground, Quit };
  std::mutex _heldLock;
  std::vector<Held> _held;
  App* _app = nullptr;
  uint64_t _inputHook = 0;
  uint64_t _drawHook = 0;
};
