#include "app/ServicesStartup.h"

#include "services/FirebaseManager.h"
#include "services/RemoteConfigManager.h"

void ServicesStartup::Start() { StartRoutine(Run()); }

Routine ServicesStartup::Run() {
  if (FirebaseManager* firebase = FirebaseManager::Instance()) co_await firebase->Initialize();
  if (RemoteConfigManager* config = RemoteConfigManager::Instance()) co_await config->Initialize();
  _finished = true;
}
