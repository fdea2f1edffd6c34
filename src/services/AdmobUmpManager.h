// AdmobUmpManager: gathers the player's advertising consent before any ad is requested and starts
// the ads (AdmobInitEvent) only when requests are allowed — consent obtained, or not required for
// this player. A refresh error, a form error or consent withheld leaves the run without ads. Also
// answers whether the player is outside the consent requirement (the settings popup then shows the
// leaderboard button instead of the privacy options). Scene singleton; main thread.
#pragma once

#include "common/SingletonComponent.h"
#include "runtime/Routine.h"
#include "services/ConsentService.h"

#include <functional>
#include <optional>
#include <string>

class AdmobUmpManager : public SingletonComponent<AdmobUmpManager> {
 public:
  using Completion = std::function<void(std::optional<std::string> error)>;

  // Development switch: forget the stored consent at start.
  bool _resetUmp = false;

  Routine Initialize();
  void GatherConsent(Completion onConsentComplete);
  void OnConsentCompletion(std::optional<std::string> error);
  bool CanRequestAds() const;
  bool IsNotRequiredUser() const;
  void ShowPrivacyOptionsForm();
  void ResetConsent();

 private:
  static ConsentStatus CurrentStatus();
};
