/*
 * Drives the ad manager and its two full-screen controllers against a local ad network, from
 * start-up to closing an ad. StartAds builds them on one node and triggers the event that consent
 * would send; the tests then show, watch or close ads through the network and count which
 * continuations ran. Loads and ad callbacks need frames to arrive, so Settle comes between an
 * action and the checks on its result. A test that depends on remote configuration fetches it
 * before StartAds, because the choice to load at start-up is made there.
 */
#include "runtime/Audio.h"
#include "runtime/Log.h"
#include "runtime/MainThreadQueue.h"
#include "runtime/Screen.h"
#include "services/AdmobInitEvent.h"
#include "services/AdmobManager.h"
#include "services/InterstitialAdController.h"
#include "services/LocalAdNetwork.h"
#include "services/RemoteConfigManager.h"
#include "services/RewardedAdController.h"
#include "services/ServiceSettings.h"
#include "support/TestSupport.h"

#include <chrono>
#include <string>
#include <thread>

namespace {
class AdsTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    MainThreadQueue::Install();
  }
  // Audio, settings, queue and screen are static and would leak into the next test. The queue is
  // cleared after the base teardown, so anything queued during that goes too.
  void TearDown() override {
    Audio::SetPaused(false);
    RuntimeTest::TearDown();
    ServiceSettings::SetCurrent(ServiceSettings{});
    MainThreadQueue::Clear();
    Screen::Reset();
  }

  // The remote configuration the ad classes read, from a fetched document.
  void UseRemoteConfig(const std::string& json) {
    WriteFileText(_dir.Path() / "remote.json", json);
    ServiceSettings settings;
    settings.RemoteConfigUrl = "file://" + (_dir.Path() / "remote.json").string();
    ServiceSettings::SetCurrent(settings);
    auto* config = Root().CreateChild("Remote")->AddComponent<RemoteConfigManager>();
    config->StartRoutine(config->Initialize());
    auto start = std::chrono::steady_clock::now();
    // The fetch takes real time while its result is picked up in frames, so the loop both sleeps
    // and steps. The limit of ten seconds turns a stuck fetch into a failed assertion instead of a
    // hang.
    while (config->GetLastFetchStatus() == LastFetchStatus::Pending &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      Step();
    }
    ASSERT_EQ(config->GetLastFetchStatus(), LastFetchStatus::Success);
  }

  // The ad classes on a local network with the given settings, started as consent would.
  void StartAds(LocalAdSettings settings = {}) {
    Node* node = Root().CreateChild("Ads");
    _network = node->AddComponent<LocalAdNetwork>(settings);
    // The network is made current before the manager and controllers are added, and the event goes
    // out only once all of them exist.
    AdNetwork::SetCurrent(_network);
    _manager = node->AddComponent<AdmobManager>();
    _interstitial = node->AddComponent<InterstitialAdController>();
    _rewarded = node->AddComponent<RewardedAdController>();
    AdmobInitEvent::Trigger();
    Settle();
  }

  // Lets loads (0.4 s) and queued ad callbacks finish.
  void Settle() { Step(40); }

  TempDir _dir;
  // Set by StartAds and null before it. The components belong to the node, so these pointers are
  // not for deleting.
  LocalAdNetwork* _network = nullptr;
  AdmobManager* _manager = nullptr;
  InterstitialAdController* _interstitial = nullptr;
  RewardedAdController* _rewarded = nullptr;
};
}  // namespace

TEST_F(AdsTest, StartLoadsBothFullScreenAdsAndShowsTheBanner) {
  // Opened before StartAds, because the lines checked here are written during it.
  LogCapture log;
  StartAds();
  EXPECT_TRUE(log.Contains("Admob Manager: Start initializing..."));
  EXPECT_TRUE(log.Contains("Adapter LocalHouseAds is Ready"));
  EXPECT_TRUE(log.Contains("Load Interstitial Ad on start up."));
  EXPECT_TRUE(log.Contains("Admob Manager: End initializing..."));
  EXPECT_TRUE(_interstitial->IsAdReady());
  EXPECT_TRUE(_manager->CheckRewardBasedVideo());
  EXPECT_TRUE(_manager->IsBannerShown());
  EXPECT_TRUE(_network->IsBannerVisible());
}

// The same parts as in StartAds but without the event, so the load count must stay at zero however
// many frames pass.
TEST_F(AdsTest, NothingLoadsBeforeConsentAllowsIt) {
  Node* node = Root().CreateChild("Ads");
  _network = node->AddComponent<LocalAdNetwork>(LocalAdSettings{});
  AdNetwork::SetCurrent(_network);
  node->AddComponent<AdmobManager>();
  node->AddComponent<InterstitialAdController>();
  node->AddComponent<RewardedAdController>();
  Settle();
  EXPECT_EQ(_network->LoadCount(), 0);
}

// Who gets called when a rewarded ad ends, by how it ended and which continuations were given.
TEST_F(AdsTest, RewardedAdRunsExactlyOneContinuationByHowItEnded) {
  struct Case {
    const char* name;
    bool watchedToEnd;
    bool withClose;
    int rewards;
    int closes;
  } cases[] = {
      {"watched, with close", true, true, 1, 0},
      {"closed early, with close", false, true, 0, 1},
      // With no close continuation the reward continuation runs even for an early close.
      {"closed early, no close", false, false, 1, 0},
  };
  StartAds();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases use one start-up, so this also checks that the ad shown in the case before was
    // replaced by a newly loaded one.
    ASSERT_TRUE(_rewarded->IsAdReady());
    int rewards = 0;
    int closes = 0;
    // Stays null when the case gives no close continuation, which is what the third case is about.
    RewardedAdController::Action close = nullptr;
    if (c.withClose) close = [&closes] { ++closes; };
    _manager->ShowRewardBasedVideo([&rewards] { ++rewards; }, close);
    // Checked before any frame is stepped: the audio has to stop within the show call itself.
    EXPECT_TRUE(Audio::IsPaused());
    ASSERT_TRUE(_network->IsShowingFullScreen());
    if (c.watchedToEnd) {
      _network->WatchShowingAdToEnd();
    } else {
      _network->CloseShowingAd();
    }
    Settle();
    EXPECT_EQ(rewards, c.rewards);
    EXPECT_EQ(closes, c.closes);
    EXPECT_FALSE(Audio::IsPaused());
  }
}

TEST_F(AdsTest, MissingRewardedAdRunsTheCloseContinuationAtOnce) {
  // A fill rate of 0 means no load brings an ad, so none is ready to show.
  StartAds(LocalAdSettings{.FillRate = 0});
  int rewards = 0;
  int closes = 0;
  _manager->ShowRewardBasedVideo([&rewards] { ++rewards; }, [&closes] { ++closes; });
  // No frames are stepped after the call, so the close continuation must have run inside it.
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(closes, 1);
}

TEST_F(AdsTest, InterstitialThatFailsToShowRunsItsContinuationOnceAndLeavesAudioPlaying) {
  LocalAdSettings settings;
  // Loading still works, as the assertion below shows, and only the showing fails. The caller's
  // continuation has to run all the same, or the game would wait for an ad that never appeared.
  settings.ShowFailRate = 1;
  settings.ShowErrorCode = 7;
  settings.ShowErrorMessage = "Surface lost";
  StartAds(settings);
  ASSERT_TRUE(_interstitial->IsAdReady());
  LogCapture log;
  int runs = 0;
  _manager->ShowInterstitial([&runs] { ++runs; });
  Settle();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(Audio::IsPaused());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Interstitial ad failed to load: Code - 7(Message: Surface lost)"));
  // The next ad is loaded, and closing nothing later does not run the continuation again.
  EXPECT_TRUE(_interstitial->IsAdReady());
  // False says that no ad was showing, so there was nothing to close.
  EXPECT_FALSE(_network->CloseShowingAd());
  Settle();
  EXPECT_EQ(runs, 1);
}

TEST_F(AdsTest, InterstitialClosedResumesAudioAndLoadsTheNext) {
  StartAds();
  int runs = 0;
  _manager->ShowInterstitial([&runs] { ++runs; });
  EXPECT_TRUE(Audio::IsPaused());
  // While the ad is open the continuation waits; it runs once the ad is closed and the callbacks
  // have been delivered.
  EXPECT_EQ(runs, 0);
  _network->CloseShowingAd();
  Settle();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(Audio::IsPaused());
  EXPECT_TRUE(_interstitial->IsAdReady());
}

// With loading on need, an interstitial comes only from an explicit LoadAd. The test asks for one,
// waits for the load event to report success, shows it and then finds none ready, where the
// default setting would have loaded the next.
TEST_F(AdsTest, LoadOnNeedLoadsNoInterstitialAtStartNorAfterAShowing) {
  UseRemoteConfig(R"({"ads_interstitial_load_on_need": true})");
  StartAds();
  EXPECT_FALSE(_interstitial->IsAdReady());
  bool loaded = false;
  _interstitial->LoadEvent.Add([&loaded](bool result) { loaded = result; });
  _interstitial->LoadAd();
  Settle();
  ASSERT_TRUE(loaded);
  int runs = 0;
  _manager->ShowInterstitial([&runs] { ++runs; });
  _network->CloseShowingAd();
  Settle();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(_interstitial->IsAdReady());
}

TEST_F(AdsTest, RetriesStopWhenTheAllowanceRunsOut) {
  UseRemoteConfig(R"({"ads_load_retry_count": 2, "ads_load_retry_delay": 1})");
  LocalAdSettings settings;
  settings.FillRate = 0;
  // Hundreds of retries would flood stderr. The capture still receives the lines, and the output
  // is switched back on before the checks.
  Log::SetStderrEnabled(false);
  LogCapture log;
  StartAds(settings);
  // 500 retries before a first success, one second apart.
  auto bothGaveUp = [&log] {
    return log.Contains("Interstital retry counts is zero, never try again until next cold boot") &&
           log.Contains("Rewarded retry counts is zero, never try again until next cold boot");
  };
  // Ends as soon as both controllers have given up. The cap of 3000 turns, two frames each, makes
  // a controller that never stops retrying fail the checks below instead of looping forever.
  for (int i = 0; i < 3000 && !bothGaveUp(); ++i) Step(2, 0.6);
  Log::SetStderrEnabled(true);
  EXPECT_TRUE(log.Contains("Interstital retry counts is zero, never try again until next cold boot"));
  EXPECT_TRUE(log.Contains("Rewarded retry counts is zero, never try again until next cold boot"));
  // The 1 in this line is the delay from the remote document.
  EXPECT_TRUE(log.Contains("Interstitial load retry will start in 1 seconds."));
  // The count is taken after both gave up; sixty more frames must not add a load.
  int loads = _network->LoadCount();
  Step(60, 1);
  EXPECT_EQ(_network->LoadCount(), loads);
}

TEST_F(AdsTest, BannerHidesOnTheCalendarAndComesBackOnTheMenu) {
  StartAds();
  ASSERT_TRUE(_network->IsBannerVisible());
  // The arguments are the screen left and the screen entered. Entering the calendar both hides the
  // banner and turns off the manager's own enabled flag.
  _manager->OnScreenChanged("menu", "DailyChallengeCalendar");
  EXPECT_FALSE(_network->IsBannerVisible());
  EXPECT_FALSE(_manager->IsBannerEnabled());
  _manager->OnScreenChanged("DailyChallengeCalendar", "menu");
  EXPECT_TRUE(_network->IsBannerVisible());
  // A fresh banner after a resume keeps the screen's rule.
  _manager->OnScreenChanged("menu", "consent");
  // False means the application resumes. The manager then has a banner again, but it must stay
  // hidden because the consent screen is still the current one.
  _manager->OnApplicationPause(false);
  Settle();
  EXPECT_TRUE(_manager->HasBanner());
  EXPECT_FALSE(_network->IsBannerVisible());
}

TEST_F(AdsTest, TallScreenBannerPosition) {
  // 1080 x 2400 at 3 pixels per unit: 160 units beyond 16:9, a sixth of it (26) lifts the banner.
  auto standard = AdmobManager::TallScreenBannerPosition(1080, 2400, 3, true, false, 150);
  EXPECT_EQ(standard.X, 20);
  EXPECT_EQ(standard.Y, 800 - 50 - 26);
  auto adaptive = AdmobManager::TallScreenBannerPosition(1080, 2400, 3, true, true, 150);
  EXPECT_EQ(adaptive.X, 0);
  EXPECT_EQ(adaptive.Y, 800 - 50 - 26);
}

TEST_F(AdsTest, PaidEventsReachTheAttributionLog) {
  LogCapture log;
  StartAds();
  // No continuation is passed, so closing the ad also goes through the path with nothing to call.
  _manager->ShowInterstitial(nullptr);
  // The revenue line is expected while the ad is still open, not after it is closed.
  EXPECT_TRUE(log.Contains("[Attribution] ad revenue: source admob_sdk, amount 0.0015, currency USD"));
  _network->CloseShowingAd();
  Settle();
}

TEST_F(AdsTest, BadNetworkSettingsAreLoggedAndKeepTheirDefaults) {
  // One value is out of range and the other has the wrong type; each must be reported and replaced
  // on its own.
  ServiceSettings settings = ServiceSettings::FromJson(nlohmann::json{{"ads_fill_rate", 2}, {"ads_load_latency_seconds", "x"}});
  // The capture starts after FromJson, so the errors found below come from LocalAdSettings::From.
  LogCapture log;
  LocalAdSettings local = LocalAdSettings::From(settings);
  EXPECT_EQ(local.FillRate, 1);
  EXPECT_EQ(local.LoadLatencySeconds, 0.4);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"ads_fill_rate\""));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"ads_load_latency_seconds\""));
}
