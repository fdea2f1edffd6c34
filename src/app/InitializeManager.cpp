/*
 * Takes the play scene from waking to its first playable screen. Awake and Start both stop on an
 * instance that is not the registered one, so a single Run does the start-up. Run raises
 * IsSdkReady before it opens a screen, which releases whoever waits in IsInitialized.
 * ApplyFirstScreenRule and the end of Run each pick a screen, both from the stored tutorial state.
 */
#include "app/InitializeManager.h"

#include "classic/ClassicDataManager.h"
#include "classic/ClassicGameManager.h"
#include "runtime/Log.h"
#include "services/AdmobUmpManager.h"
#include "services/FirebaseManager.h"
#include "services/GooglePlayManager.h"
#include "services/PrivacyPolicy.h"
#include "services/RemoteConfigManager.h"
#include "ui/screens/ScreenManager.h"

Routine InitializeManager::IsInitialized() {
  // The test reads the member through this, so the component must outlive the wait.
  std::function<bool()> ready = [this] { return IsSdkReady; };
  co_await WaitUntil(ready);
}

bool InitializeManager::IsTutorialFinished() {
  std::optional<ClassicGameStatistics> statistics = ClassicDataManager::GetStatistics();
  // No stored statistics counts as unfinished, and so does index 0 or above; -1 means finished.
  return statistics.has_value() && statistics->TutorialIndex < 0;
}

void InitializeManager::ApplyFirstScreenRule(ScreenManager& screens) {
  PrivacyPolicy* policy = PrivacyPolicy::Instance();
  // Consent is tested first, so a player with a finished tutorial still meets a new policy before
  // the home screen.
  if (policy != nullptr && policy->NewPrivacyPolicyInApk()) {
    screens.Show("consent", false, true);
  } else if (IsTutorialFinished()) {
    screens.Show(screens.HomeScreenId(), false, true);
  }
}

void InitializeManager::Awake() {
  SingletonComponent<InitializeManager>::Awake();
  if (!IsRegisteredInstance()) return;
  // Read once here so the first frame finds the save file ready (older records imported).
  ClassicDataManager::GetStatistics();
  ClassicDataManager::GetGameInstance();
}

void InitializeManager::Start() {
  if (!IsRegisteredInstance()) return;
  Log::Info("Initialize Manager started...");
  StartRoutine(Run());
}

Routine InitializeManager::Run() {
  if (PrivacyPolicy* policy = PrivacyPolicy::Instance()) co_await policy->CheckAndWaitUserConsent();
  if (FirebaseManager* firebase = FirebaseManager::Instance()) co_await firebase->Initialize();
  if (RemoteConfigManager* config = RemoteConfigManager::Instance()) co_await config->Initialize();
  if (GooglePlayManager* play = GooglePlayManager::Instance()) co_await play->Initialize();
  if (AdmobUmpManager* consent = AdmobUmpManager::Instance()) co_await consent->Initialize();
  Log::Info("Initialize Manager finished...");
  IsSdkReady = true;
  ScreenManager* screens = ScreenManager::Instance();
  // A game code from the command line opens straight on its game.
  if (IsTutorialFinished() && !ClassicGameManager::HasCodeForNextStart()) {
    if (screens != nullptr) screens->Show("menu");
  } else {
    if (screens != nullptr) screens->Show("game");
    // Runs after "game" is shown; calling an empty std::function would throw.
    if (startClassicGame) startClassicGame();
  }
  // The consent screen is behind the player for good: Back never returns to it.
  if (screens != nullptr) screens->ClearBackStack();
}
