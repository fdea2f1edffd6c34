/*
 * Switches between the scene's screens and records where the player came from. Prepare initialises
 * and hides the listed screens once, from Start or from the first Show. Back and Home go through
 * the three-argument Show, which hides the old screen, updates the stack and notifies listeners
 * around the change. Both then compare the current id with the requested one before touching the
 * stack, because Show reports failure only in the log.
 */
#include "ui/screens/ScreenManager.h"

#include "runtime/App.h"
#include "runtime/Check.h"
#include "runtime/Input.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "ui/screens/UIScreen.h"

#include <algorithm>

void ScreenManager::Start() {
  // Read before Prepare sets the flag. If an earlier Show already prepared the screens, the
  // first-screen rule is skipped and does not replace that caller's choice.
  const bool first = !_started;
  Prepare();
  if (first && FirstScreenRule) FirstScreenRule(*this);
}

void ScreenManager::Prepare() {
  if (_started) return;
  // Set before the loop, so a Show called from a screen's Initialize does not start the
  // preparation again.
  _started = true;
  backStack.clear();
  for (UIScreen* screen : screens) {
    if (screen == nullptr) continue;
    screen->Initialize();
    screen->GetNode().SetActive(true);
    screen->Hide(false, true);
  }
}

void ScreenManager::Update() {
  if (Input::GetBackKeyDown() && CurrentScreenId() == "menu") {
    Log::Info("Quit Game");
    if (App::Exists()) App::Current().RequestQuit();
  }
}

std::string ScreenManager::CurrentScreenId() const { return currentScreen != nullptr ? currentScreen->id : ""; }

UIScreen* ScreenManager::GetScreenById(const std::string& id) const {
  for (UIScreen* screen : screens) {
    if (screen != nullptr && screen->id == id) return screen;
  }
  Log::Error("[ScreenTransitionController] No Screen exists with the id {}", id);
  return nullptr;
}

void ScreenManager::Show(const std::string& screenId) {
  if (currentScreen != nullptr && currentScreen->id == screenId) return;
  Show(screenId, false, false);
}

void ScreenManager::Show(const std::string& screenId, bool back, bool immediate) {
  // A caller that runs before our Start (another component's Start) must not have its screen
  // hidden again by the preparation afterwards.
  Prepare();
  // The target is looked up before anything is hidden, so an unknown id leaves the current screen
  // and the stack alone.
  UIScreen* next = GetScreenById(screenId);
  CHECK_OR_RETURN_VOID(next != nullptr,
                       "[ScreenController] Could not find screen with the given screenId: {}", screenId);
  if (currentScreen != nullptr) {
    const std::string currentId = currentScreen->id;
    currentScreen->Hide(back, immediate);
    // Going menu, game, menu, game leaves the stack as menu, game: an id already present is
    // neither added again nor moved to the end.
    if (!back && std::find(backStack.begin(), backStack.end(), currentId) == backStack.end()) {
      backStack.push_back(currentId);
    }
    // Listeners run here with currentScreen still the old, already hidden screen; OnShowingScreen
    // fires once it is the new one.
    OnSwitchingScreens.Invoke(currentId, screenId);
  }
  next->Show(back, immediate);
  currentScreen = next;
  OnShowingScreen.Invoke(screenId);
}

void ScreenManager::Back(const std::string& screenId) {
  CHECK_WARN_OR_RETURN_VOID(!backStack.empty(),
                            "[ScreenController] There is no screen on the back stack to go back to.");
  if (screenId.empty()) return;
  Show(screenId, true, false);
  // The caller names the screen; the newest entry goes whatever it is. An unknown id left the
  // stack as it was.
  if (currentScreen != nullptr && currentScreen->id == screenId && !backStack.empty()) backStack.pop_back();
}

void ScreenManager::Home() {
  if (CurrentScreenId() == homeScreenId) return;
  Show(homeScreenId, true, false);
  // An unknown home id changed nothing, so the stack stays too.
  if (CurrentScreenId() == homeScreenId) backStack.clear();
}

// The list holds raw pointers, so a screen has to be removed before it is destroyed, or later
// lookups would read freed memory.
void ScreenManager::ForgetScreen(UIScreen* screen) {
  std::erase(screens, screen);
  if (currentScreen == screen) currentScreen = nullptr;
}
