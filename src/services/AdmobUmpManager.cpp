/*
 * Refreshes the consent status, shows the form when one is required, and raises AdmobInitEvent
 * once ad requests are permitted. Initialize hands OnConsentCompletion to GatherConsent, so the
 * event fires only on the path without an error. The status is not cached: each check reads the
 * current consent service again.
 */
#include "services/AdmobUmpManager.h"

#include "runtime/Check.h"
#include "runtime/Log.h"
#include "services/AdmobInitEvent.h"

// With no service the status is Unknown, which CanRequestAds refuses, so a missing service means
// no ads.
ConsentStatus AdmobUmpManager::CurrentStatus() {
  ConsentService* service = ConsentService::Current();
  return service ? service->Status() : ConsentStatus::Unknown;
}

Routine AdmobUmpManager::Initialize() {
  if (_resetUmp) {
    Log::Info("[UMP] Reset consent ...");
    ResetConsent();
    // Lets a frame pass between the reset and the new consent request.
    co_await NextFrame();
  }
  GatherConsent([this](std::optional<std::string> error) { OnConsentCompletion(std::move(error)); });
  co_await NextFrame();
}

// The completion may be empty, so it is tested before each call. It receives an error text, or
// nullopt when ads may be requested.
void AdmobUmpManager::GatherConsent(Completion onConsentComplete) {
  Log::Info("[UMP] Consent start, status: {}", ConsentStatusName(CurrentStatus()));
  ConsentService* service = ConsentService::Current();
  if (service == nullptr) {
    Log::Error("[UMP] Consent Update error: no consent service");
    if (onConsentComplete) onConsentComplete(std::string("no consent service"));
    return;
  }
  service->Update([this, service, onConsentComplete](std::optional<std::string> updateError) {
    if (updateError) {
      Log::Error("[UMP] Consent Update error: {}", *updateError);
      if (onConsentComplete) onConsentComplete(updateError);
      return;
    }
    // Reached only after a successful refresh, since the form decision depends on the refreshed
    // status.
    service->LoadAndShowConsentFormIfRequired([this, onConsentComplete](std::optional<std::string> formError) {
      if (formError) {
        Log::Error("[UMP] Consent Load error: {}", *formError);
        Log::Error("{}", *formError);
        return;
      }
      // A form closed without an error does not prove consent, so the status is read again here.
      if (CanRequestAds() && onConsentComplete) onConsentComplete(std::nullopt);
    });
  });
}

void AdmobUmpManager::OnConsentCompletion(std::optional<std::string> error) {
  if (error) {
    Log::Error("[UMP] Consent error, stop ads....");
    Log::Error("{}", *error);
    Log::Info("[UMP] Consent completion, status: {}", ConsentStatusName(CurrentStatus()));
    return;
  }
  Log::Info("[UMP] Consent completion, status: {}", ConsentStatusName(CurrentStatus()));
  AdmobInitEvent::Trigger();
}

// Unknown and any status other than these two count as a refusal.
bool AdmobUmpManager::CanRequestAds() const {
  ConsentStatus status = CurrentStatus();
  return status == ConsentStatus::Obtained || status == ConsentStatus::NotRequired;
}

bool AdmobUmpManager::IsNotRequiredUser() const { return CurrentStatus() == ConsentStatus::NotRequired; }

void AdmobUmpManager::ShowPrivacyOptionsForm() {
  ConsentService* service = ConsentService::Current();
  CHECK_OR_RETURN_VOID(service != nullptr, "Error showing privacy options form with error: no consent service");
  service->ShowPrivacyOptionsForm([](std::optional<std::string> error) {
    if (error) Log::Error("Error showing privacy options form with error: {}", *error);
  });
}

void AdmobUmpManager::ResetConsent() {
  if (ConsentService* service = ConsentService::Current()) service->Reset();
}
