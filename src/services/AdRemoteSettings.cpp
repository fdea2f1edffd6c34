/*
 * Each getter asks for the manager anew and stores nothing, so an answer can change from the
 * built-in default to the configured value as soon as a manager exists. Callers should therefore
 * read a setting when they need it and not keep an early copy.
 */
#include "services/AdRemoteSettings.h"

#include "services/RemoteConfigManager.h"
#include "services/RemoteConfigParam.h"

using Defaults = RemoteConfigParam::Defaults;

bool AdRemoteSettings::RetryEnabled() {
  auto* config = RemoteConfigManager::Instance();
  return config ? config->AdsLoadRetryEnable() : Defaults::AdsLoadRetryEnable;
}
int AdRemoteSettings::RetryCount() {
  auto* config = RemoteConfigManager::Instance();
  return config ? config->AdsLoadRetryCount() : Defaults::AdsLoadRetryCount;
}
int AdRemoteSettings::RetryDelay() {
  auto* config = RemoteConfigManager::Instance();
  return config ? config->AdsLoadRetryDelay() : Defaults::AdsLoadRetryDelay;
}
bool AdRemoteSettings::InterstitialLoadOnNeed() {
  auto* config = RemoteConfigManager::Instance();
  return config ? config->AdsInterstitialLoadOnNeed() : Defaults::AdsInterstitialLoadOnNeed;
}
bool AdRemoteSettings::UsingAdaptiveBanner() {
  auto* config = RemoteConfigManager::Instance();
  return config ? config->AdsUsingAdaptiveBanner() : Defaults::AdsUsingAdaptiveBanner;
}
// Unlike the others this has no entry in Defaults; the empty text itself tells the caller that no
// unit is configured.
std::string AdRemoteSettings::InterstitialUnitId() {
  auto* config = RemoteConfigManager::Instance();
  return config ? config->AdsInterstitialId() : std::string();
}
