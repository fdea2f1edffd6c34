/*
 * Compares the stored policy version with the shipped one and holds a waiting routine until
 * _isConsentConfirmed is set, by that check or by UserConsented. UserConsented changes memory
 * only; UpdateLocalPolicyVersion must also be called for the answer to last beyond this run.
 */
#include "services/PrivacyPolicy.h"

#include "runtime/Log.h"
#include "runtime/PreferenceStore.h"
#include "runtime/UrlOpener.h"
#include "services/ServiceSettings.h"

PrivacyPolicy::PrivacyPolicy()
    : privacyPolicyUrl(ServiceSettings::Current().PrivacyPolicyUrl),
      termsOfServiceUrl(ServiceSettings::Current().TermsOfServiceUrl) {}

bool PrivacyPolicy::NewPrivacyPolicyInApk() {
  int accepted = PreferenceStore::GetInt(PreferenceKey, 0);
  // With policyVersion 1, an absent key reads as 0 and asks the player; a stored 1 passes.
  if (accepted < policyVersion) return true;
  _isConsentConfirmed = true;
  return false;
}

Routine PrivacyPolicy::CheckAndWaitUserConsent() {
  Log::Info("check and wait for User Consent...");
  std::function<bool()> confirmed = [this] { return _isConsentConfirmed; };
  co_await WaitUntil(confirmed);
}

void PrivacyPolicy::UpdateLocalPolicyVersion() {
  StorageResult result = PreferenceStore::SetInt(PreferenceKey, policyVersion);
  if (!result.IsOk()) Log::Error("{}", StorageErrorMessage(result));
}

void PrivacyPolicy::UserConsented() { _isConsentConfirmed = true; }

void PrivacyPolicy::OpenPrivacyPolicy() { UrlOpener::Open(privacyPolicyUrl); }

void PrivacyPolicy::OpenTermsOfService() { UrlOpener::Open(termsOfServiceUrl); }
