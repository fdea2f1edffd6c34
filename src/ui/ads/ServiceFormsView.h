// ServiceFormsView: draws the forms of the local consent and games services — the ad consent form
// (and its privacy-options form), the games sign-in prompt and the leaderboard — as popups of the
// active scene. The popups are built on first use in each scene and registered with the scene's
// popup service when it has one (so they count as open popups), else shown on their own.
// Component on the persistent services node; main thread.
#pragma once

#include "runtime/Component.h"
#include "runtime/Node.h"
#include "services/LocalConsentService.h"
#include "services/LocalGamesService.h"
#include "ui/popups/PopupData.h"
#include "ui/popups/PopupName.h"

class Popup;

class ServiceFormsView : public Component, public ConsentFormPresenter, public GamesServicePresenter {
 public:
  void ShowConsentForm(bool privacyOptions, Answer answer) override;
  void ShowSignInPrompt(const std::string& playerName, std::function<void(bool accepted)> answer) override;
  void ShowLeaderboard(const std::string& playerName, const std::vector<LeaderboardEntry>& entries) override;

 private:
  Popup* PopupFor(PopupName name);
  void Open(PopupName name, const PopupData& data, PopupClosed closed);

  NodeRef _layer;
  Popup* _consent = nullptr;
  Popup* _signIn = nullptr;
  Popup* _leaderboard = nullptr;
};
