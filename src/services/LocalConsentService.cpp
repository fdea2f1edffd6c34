/*
 * Keeps a consent status in memory and mirrors the player's answer to the preference store. Update
 * works out the status from the deployment flag and the stored text; the two form methods then
 * change it through Store when the presenter reports an answer. The status starts as Unknown and
 * the first-run form opens only on Required, so Update normally has to run first.
 */
#include "services/LocalConsentService.h"

#include "runtime/Log.h"
#include "runtime/PreferenceStore.h"
#include "services/ServiceSettings.h"

const char* ConsentStatusName(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown: return "Unknown";
    case ConsentStatus::NotRequired: return "NotRequired";
    case ConsentStatus::Required: return "Required";
    case ConsentStatus::Obtained: return "Obtained";
  }
  return "Unknown";
}

LocalConsentService::LocalConsentService(bool required, std::string updateError)
    : _required(required), _updateError(std::move(updateError)) {}

namespace {
bool RequiredSetting(const ServiceSettings& settings) {
  auto found = settings.Raw().find("consent_required");
  if (found == settings.Raw().end()) return false;
  if (found->is_boolean()) return found->get<bool>();
  Log::Error("[Consent] setting \"consent_required\" must be true or false; keeping false");
  return false;
}
}  // namespace

LocalConsentService::LocalConsentService(const ServiceSettings& settings)
    : LocalConsentService(RequiredSetting(settings), settings.GetString("consent_update_error")) {}

void LocalConsentService::Update(Done done) {
  // This returns before _status is touched, so a failed refresh leaves the earlier status in
  // force.
  if (!_updateError.empty()) {
    if (done) done(_updateError);
    return;
  }
  if (!_required) {
    _status = ConsentStatus::NotRequired;
  } else {
    // Only the exact text "Obtained" counts as an answer; any other text, including a stored
    // "Required", makes the form due again.
    _status = PreferenceStore::GetString(StoreKey) == "Obtained" ? ConsentStatus::Obtained : ConsentStatus::Required;
  }
  if (done) done(std::nullopt);
}

void LocalConsentService::LoadAndShowConsentFormIfRequired(Done done) {
  if (_status != ConsentStatus::Required) {
    if (done) done(std::nullopt);
    return;
  }
  if (_presenter == nullptr) {
    if (done) done(std::string("The consent form cannot be shown: no window to show it in."));
    return;
  }
  // The callback keeps a plain this, so the service must outlive the open form. A dismissal stores
  // nothing and still reports no error, so callers must read Status() for the outcome.
  _presenter->ShowConsentForm(false, [this, done](bool consented) {
    if (consented) Store(ConsentStatus::Obtained);
    if (done) done(std::nullopt);
  });
}

void LocalConsentService::ShowPrivacyOptionsForm(Done done) {
  if (_presenter == nullptr) {
    if (done) done(std::string("The privacy options form cannot be shown: no window to show it in."));
    return;
  }
  _presenter->ShowConsentForm(true, [this, done](bool consented) {
    // With no requirement the answer is dropped, which keeps NotRequired intact. Otherwise a
    // refusal overwrites a saved "Obtained", and the next Update yields Required.
    if (_required) Store(consented ? ConsentStatus::Obtained : ConsentStatus::Required);
    if (done) done(std::nullopt);
  });
}

void LocalConsentService::Reset() {
  PreferenceStore::DeleteKey(StoreKey);
  _status = ConsentStatus::Unknown;
}

void LocalConsentService::Store(ConsentStatus status) {
  // Memory is set before the write, so the answer holds for this run even if saving fails.
  _status = status;
  StorageResult result = PreferenceStore::SetString(StoreKey, ConsentStatusName(status));
  if (!result.IsOk()) Log::Error("[Consent] the answer could not be saved: {}", StorageErrorMessage(result));
}
