#include "app/ServicesStartup.h"

#include "services/AdmobUmpManager.h"
#include "services/FirebaseManager.h"
#include "services/GooglePlayManager.h"
#include "services/RemoteConfigManager.h"

void ServicesStartup::Start() { StartRoutine(Run()); }

Routine ServicesStartup::Run() {
  if (FirebaseManager* firebase = FirebaseManager::Instance()) co_await firebase->Initialize();
  if (RemoteConfigManager* config = RemoteConfigManager::Instance()) co_await config->Initialize();
  // The leaderboard's silent sign-in, then ad consent, which starts the ads when it allows them.
  if (GooglePlayManager* play = GooglePlayManager::Instance()) co_await play->Initialize();
  if (AdmobUmpManager* consent = AdmobUmpManager::Instance()) co_await consent->Initialize();
  _finished = true;
}
