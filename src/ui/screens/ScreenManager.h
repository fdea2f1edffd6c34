// ScreenManager: the screen service of the play scene. It knows every screen of the scene
// (`screens`), shows one at a time (`currentScreen`) and keeps a back stack of the ids left going
// forward (each id at most once, oldest first). Listeners hear OnSwitchingScreens(current, next)
// when one screen gives way to another and OnShowingScreen(id) after each screen shown. The
// platform back key quits the game only on "menu".
// At Start every configured screen gets its CanvasGroup, is initialised, activated and hidden at
// once (or at the first Show, when that comes first); no screen is shown until the first-screen rule (FirstScreenRule, run right after) or a
// caller picks one. An unknown id is logged and changes nothing; Back on an empty stack is a
// warning. Scene singleton; main thread only; never throws.
#pragma once

#include "common/SingletonComponent.h"
#include "common/Notification.h"

#include <functional>
#include <string>
#include <vector>

class UIScreen;

class ScreenManager : public SingletonComponent<ScreenManager> {
 public:
  std::string homeScreenId = "menu";
  std::vector<UIScreen*> screens;
  std::vector<std::string> backStack;
  UIScreen* currentScreen = nullptr;
  Notification<const std::string&, const std::string&> OnSwitchingScreens;
  Notification<const std::string&> OnShowingScreen;
  // Runs once at the end of Start to pick the first screen (may be empty).
  std::function<void(ScreenManager&)> FirstScreenRule;

  // Forward to a screen; nothing when it already is the current one.
  void Show(const std::string& screenId);
  void Show(const std::string& screenId, bool back, bool immediate);
  // Back to the named screen, dropping the newest back-stack entry.
  void Back(const std::string& screenId);
  // Back to the home screen with an empty back stack.
  void Home();
  void ClearBackStack() { backStack.clear(); }

  std::string CurrentScreenId() const;
  bool MainScreen() const { return CurrentScreenId() == "menu"; }
  const std::string& HomeScreenId() const { return homeScreenId; }
  // The screen with that id, or nullptr (logged).
  UIScreen* GetScreenById(const std::string& id) const;
  // A screen object going away: it leaves the list, and stops being current.
  void ForgetScreen(UIScreen* screen);
  // Whether Start has prepared the screens.
  bool IsStarted() const { return _started; }
  // Gets every screen ready and hidden, once (Start, or the first Show if that comes earlier).
  void Prepare();

  void Start() override;
  void Update() override;

 private:
  bool _started = false;
};
