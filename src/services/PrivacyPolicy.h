// PrivacyPolicy: the privacy gate of the play scene. The player must accept the policy version
// shipped with this build before any outside service starts; the accepted version is kept as an
// int under the preference key "policy" (0 when absent), so raising policyVersion in a later build
// asks every player again. The two documents open in the system browser (UrlOpener; addresses are
// settings). A failed write of the answer is logged; consent still counts for this run.
// Scene singleton; main thread only.
#pragma once

#include "common/SingletonComponent.h"
#include "runtime/Routine.h"

#include <string>
#include <string_view>

class PrivacyPolicy : public SingletonComponent<PrivacyPolicy> {
 public:
  static constexpr std::string_view PreferenceKey = "policy";

  PrivacyPolicy();

  std::string privacyPolicyUrl;
  std::string termsOfServiceUrl;
  // The policy version this build ships.
  int policyVersion = 1;

  // True when the stored accepted version is lower than policyVersion; false also marks consent
  // as confirmed.
  bool NewPrivacyPolicyInApk();
  // Logs, then waits until consent is confirmed.
  Routine CheckAndWaitUserConsent();
  // Stores policyVersion under "policy".
  void UpdateLocalPolicyVersion();
  void UserConsented();
  int GetCurrentPolicy() const { return policyVersion; }
  bool IsConsentConfirmed() const { return _isConsentConfirmed; }
  // Open the documents in the system browser.
  void OpenPrivacyPolicy();
  void OpenTermsOfService();

 private:
  bool _isConsentConfirmed = false;
};
