// Consent and games platforms the tests steer: a consent status set by the test, with counts of
// the calls made, and a games service that records what it was asked to show.
#pragma once

#include "services/ConsentService.h"
#include "services/GamesService.h"

#include <string>
#include <vector>

class FakeConsentService : public ConsentService {
 public:
  explicit FakeConsentService(ConsentStatus status) : status(status) {}
  ConsentStatus Status() const override { return status; }
  void Update(Done done) override {
    ++updates;
    done(std::nullopt);
  }
  void LoadAndShowConsentFormIfRequired(Done done) override { done(std::nullopt); }
  void ShowPrivacyOptionsForm(Done done) override {
    ++privacyForms;
    done(std::nullopt);
  }
  void Reset() override {}

  ConsentStatus status;
  int updates = 0;
  int privacyForms = 0;
};

class FakeGamesService : public GamesService {
 public:
  bool IsAuthenticated() const override { return signedIn; }
  void Authenticate(bool /*allowPrompt*/, std::function<void(SignInStatus)> done) override {
    ++signIns;
    signedIn = true;
    done(SignInStatus::Success);
  }
  void SubmitScore(const std::string& /*leaderboardId*/, long long /*score*/, std::function<void(bool)> done) override {
    if (done) done(true);
  }
  void ShowLeaderboard(const std::string& leaderboardId) override { shownBoards.push_back(leaderboardId); }

  bool signedIn = false;
  int signIns = 0;
  std::vector<std::string> shownBoards;
};
