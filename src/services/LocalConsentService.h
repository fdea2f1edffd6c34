// LocalConsentService: the consent platform the game ships with. Whether this player falls under
// the consent requirement is a deployment setting ("consent_required", default false);
// "consent_update_error" (a message) makes every refresh fail, as with no network. The player's
// answer is kept in the preference store under "AdConsentStatus" between runs. The forms are drawn
// by the UI (ConsentFormPresenter): the consent form asks once and stores Obtained (accepted) or
// leaves Required (dismissed); the privacy options form lets the player change the answer.
// Component on the persistent services node; main thread.
#pragma once

#include "services/ConsentService.h"

#include "runtime/Component.h"

#include <functional>
#include <string>

struct ServiceSettings;

class ConsentFormPresenter {
 public:
  using Answer = std::function<void(bool consented)>;
  virtual ~ConsentFormPresenter() = default;
  // privacyOptions: the form reached from the settings, not the first-run form.
  virtual void ShowConsentForm(bool privacyOptions, Answer answer) = 0;
};

class LocalConsentService : public Component, public ConsentService {
 public:
  static constexpr const char* StoreKey = "AdConsentStatus";

  LocalConsentService(bool required, std::string updateError);
  // From the deployment settings ("consent_required", "consent_update_error").
  explicit LocalConsentService(const ServiceSettings& settings);

  ConsentStatus Status() const override { return _status; }
  // The consent refresh; the component's per-frame Update stays as it is.
  using Component::Update;
  void Update(Done done) override;
  void LoadAndShowConsentFormIfRequired(Done done) override;
  void ShowPrivacyOptionsForm(Done done) override;
  void Reset() override;

  void SetPresenter(ConsentFormPresenter* presenter) { _presenter = presenter; }
  bool IsRequired() const { return _required; }

 private:
  void Store(ConsentStatus status);

  bool _required;
  std::string _updateError;
  ConsentStatus _status = ConsentStatus::Unknown;
  ConsentFormPresenter* _presenter = nullptr;
};
