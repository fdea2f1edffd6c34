// The classic play scene as the game builds it (ClassicGameScreen), on the game's content, with a
// wallet, analytics, a leaderboard that counts what it is sent, optional remote values and ads on
// the local network, and recording stand-ins for the revive and game-over popups (they keep
// their in-data and answer when the test says).
#pragma once

#include "ClassicSceneFixture.h"
#include "classic/ClassicDataManager.h"
#include "classic/ClassicGameManager.h"
#include "classic/ClassicGameScreen.h"
#include "runtime/MainThreadQueue.h"
#include "services/AdmobInitEvent.h"
#include "services/AdmobManager.h"
#include "services/AnalyticsManager.h"
#include "services/CurrencyManager.h"
#include "services/GamesService.h"
#include "services/GooglePlayManager.h"
#include "services/LocalAdNetwork.h"
#include "services/RemoteConfigManager.h"
#include "services/RewardedAdController.h"
#include "services/ServiceSettings.h"
#include "ui/popups/Popup.h"
#include "ui/popups/PopupManager.h"
#include "support/RemoteConfigTestSupport.h"

#include <chrono>
#include <thread>

class RecordingPopup : public Popup {
 public:
  std::vector<PopupData> Shown;
  void OnShowing(const PopupData* inData) override {
    Shown.push_back(inData != nullptr ? *inData : PopupData{});
    Popup::OnShowing(inData);
  }
  void Answer(bool cancelled, PopupData outData) { Hide(cancelled, &outData); }
};

class CountingGamesService : public GamesService {
 public:
  std::vector<long long> Submitted;
  bool IsAuthenticated() const override { return true; }
  void Authenticate(bool, std::function<void(SignInStatus)> done) override {
    if (done) done(SignInStatus::Success);
  }
  void SubmitScore(const std::string&, long long score, std::function<void(bool)> done) override {
    Submitted.push_back(score);
    if (done) done(true);
  }
  void ShowLeaderboard(const std::string&) override {}
};

class ClassicFlowTest : public ClassicContentTest {
 protected:
  void SetUp() override {
    ClassicContentTest::SetUp();
    MainThreadQueue::Install();
    Node* services = Root().CreateChild("Services");
    auto gold = std::make_shared<CurrencySO>();
    gold->Type = CurrencyType::GoldCoin;
    gold->AccountInitialAmount = 100;
    gold->AccountUpperLimitAmount = 999999;
    _wallet = services->AddComponent<CurrencyManager>(std::vector<std::shared_ptr<CurrencySO>>{gold});
    services->AddComponent<AnalyticsManager>()->SetFirebaseEnabled(true);
    services->AddComponent<GooglePlayManager>();
    GamesService::SetCurrent(&_games);
    ClassicDataManager::SetApplicationVersion("test");
  }
  void TearDown() override {
    GamesService::SetCurrent(nullptr);
    AdNetwork::SetCurrent(nullptr);
    ClassicContentTest::TearDown();
    ServiceSettings::SetCurrent(ServiceSettings{});
    MainThreadQueue::Clear();
  }

  // Remote values as a fetched document.
  void UseRemoteConfig(const std::string& json) {
    UseRemoteConfigDocument(Root(), _dir.Path(), json, [this] { Step(); });
  }

  // Rewarded ads on the local network, loaded.
  void StartAds(LocalAdSettings settings = {}) {
    Node* node = Root().CreateChild("Ads");
    _network = node->AddComponent<LocalAdNetwork>(settings);
    AdNetwork::SetCurrent(_network);
    node->AddComponent<AdmobManager>();
    node->AddComponent<RewardedAdController>();
    AdmobInitEvent::Trigger();
    Step(40);
  }

  // The scene, started (the first screen starts the classic game).
  // With `recordingPopups` the revive and game-over popups are the recording stand-ins.
  void BuildScene(int tutorialIndex = -1, bool recordingPopups = true) {
    ClassicDataManager::Initialize();
    ClassicGameStatistics statistics = ClassicDataManager::GetStatistics().value_or(ClassicGameStatistics());
    statistics.TutorialIndex = tutorialIndex;
    ClassicDataManager::SaveStatistics(statistics);
    _screen = ClassicGameScreen::Build(Root());
    Node* layer = Root().CreateChild("TestPopups");
    _revive = layer->CreateChild("Revive")->AddComponent<RecordingPopup>();
    _gameOver = layer->CreateChild("GameOver")->AddComponent<RecordingPopup>();
    Step(2);
    if (recordingPopups) {
      for (PopupInfo& info : PopupManager::Instance()->popupInfos) {
        if (info.popupId == PopupName::SECOND_CHANCE_CONTINUE) info.popup = _revive;
        if (info.popupId == PopupName::GAME_OVER) info.popup = _gameOver;
      }
    }
    _manager = _screen->Manager();
    ASSERT_TRUE(_manager->IsRunning());
  }

  // Steps game time in frames of 1/60 s.
  void StepSeconds(double seconds) { Step(static_cast<int>(seconds * 60.0 + 0.5)); }

  TempDir _dir;
  CurrencyManager* _wallet = nullptr;
  CountingGamesService _games;
  LocalAdNetwork* _network = nullptr;
  ClassicGameScreen* _screen = nullptr;
  ClassicGameManager* _manager = nullptr;
  RecordingPopup* _revive = nullptr;
  RecordingPopup* _gameOver = nullptr;
};
