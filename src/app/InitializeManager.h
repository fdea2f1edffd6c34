// InitializeManager: the start-up of the play scene. When it wakes it loads the classic statistics
// and game record; once the scene has started it runs one routine, in this order, each step
// waiting for the one before: the player's privacy consent (PrivacyPolicy; no time limit), the
// service check (FirebaseManager), remote configuration (its fetch goes on in the background), the
// leaderboard's silent sign-in (GooglePlayManager) and ad consent (AdmobUmpManager, which starts
// the ads when it allows them). Last it sets IsSdkReady and shows "menu" when the classic tutorial
// is finished, else "game" with a classic game that plays the tutorial. A missing service is
// skipped; a failing one is logged by its own manager and the sequence goes on.
// ApplyFirstScreenRule is the screen service's first-screen rule. Scene singleton; main thread.
#pragma once

#include "common/SingletonComponent.h"
#include "runtime/Routine.h"

#include <functional>

class ScreenManager;

class InitializeManager : public SingletonComponent<InitializeManager> {
 public:
  bool IsSdkReady = false;
  // Starts a classic game on "game" at the end of a first run (installed by the play scene).
  std::function<void()> startClassicGame;

  // Ends once IsSdkReady is true.
  Routine IsInitialized();

  // "consent" when a newer privacy policy is shipped; else "menu" when the classic tutorial is
  // finished; else no screen (the sequence opens one).
  static void ApplyFirstScreenRule(ScreenManager& screens);
  // Whether the stored classic statistics say the tutorial is finished.
  static bool IsTutorialFinished();

  void Awake() override;
  void Start() override;

 private:
  Routine Run();
};
