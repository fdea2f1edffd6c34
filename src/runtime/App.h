// App: the frame loop. One call of Iterate() runs one frame in a fixed order:
//   time -> failed background saves reported -> Input hooks (backends poll) -> pointer state -> component Start/Update -> routines -> Tween hooks ->
//   end-of-frame routines -> EndOfFrame hooks (deferred destruction, scene changes) -> Draw hooks.
// Platform backends and libraries (input, tweens, drawing) plug in as hooks of their stage, so the
// same loop runs in a window or headless. Application pause/resume/quit notifications reach every
// component. Main thread only; one App at a time (App::Current()).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class FrameStage { Input, Tweens, EndOfFrame, Draw };

class App {
 public:
  App();
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The live App; asserts that one exists.
  static App& Current();
  static bool Exists();

  // Runs one frame lasting `realSeconds`.
  void Iterate(double realSeconds);

  using Hook = std::function<void()>;
  // Adds a hook to a stage; hooks of a stage run in the order added. Returns an id for RemoveHook.
  uint64_t AddHook(FrameStage stage, Hook hook);
  void RemoveHook(uint64_t id);

  // Tells every component of every scene that the application went to the background or back;
  // going to the background then waits for pending saves (SaveWriter::Flush, bounded).
  void NotifyPause(bool paused);
  // Tells every component that the application quits, waits for pending saves (bounded), and
  // asks the loop to end.
  void NotifyQuit();
  void RequestQuit() { _quitRequested = true; }
  bool IsQuitRequested() const { return _quitRequested; }

 private:
  struct HookEntry {
    uint64_t Id;
    FrameStage Stage;
    Hook Run;
  };
  void RunHooks(FrameStage stage);
  void UpdateComponents();

  std::vector<HookEntry> _hooks;
  uint64_t _nextHookId = 1;
  bool _quitRequested = false;
  bool _quitNotified = false;
  std::vector<class Component*> _updateList;
};
