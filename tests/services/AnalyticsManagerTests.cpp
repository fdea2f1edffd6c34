/*
 * Drives the analytics manager the way the game does, by calling its send methods, and checks what
 * comes out at the far end: JSON lines in a temporary folder, log lines, or batches posted to a
 * local HTTP server. The save folder, the clock, the service settings and the main thread queue
 * are process-wide, so the fixture sets the first two before a test and resets the last three
 * after it. File output can be read straight after a send, while posted batches need frames to be
 * stepped until the sink's counters move.
 */
#include "runtime/Clock.h"
#include "runtime/Log.h"
#include "runtime/MainThreadQueue.h"
#include "runtime/SaveFile.h"
#include "services/AnalyticsManager.h"
#include "services/ServiceSettings.h"
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <mutex>
#include <sstream>
#include <thread>

namespace {
class AnalyticsManagerTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    SaveFile::SetBaseFolder(_dir.Path());
    // A fixed time makes the "time" field of written events predictable: these fields come out as
    // "2025-03-05 18:04:00".
    Clock::Set(*Clock::FromFields(2025, 3, 5, 18, 4, 0));
  }
  void TearDown() override {
    // The base teardown goes first, so the scene and its components are gone before the
    // process-wide state they use is reset.
    RuntimeTest::TearDown();
    Clock::Reset();
    ServiceSettings::SetCurrent(ServiceSettings{});
    MainThreadQueue::Clear();
  }

  // The returned pointer belongs to the node tree, so tests must not delete it. Events are dropped
  // while the manager is disabled, which is why it is switched on here unless a test wants to see
  // the time before the start.
  AnalyticsManager* AddManager(bool enabled = true) {
    auto* manager = Root().CreateChild("Analytics")->AddComponent<AnalyticsManager>();
    manager->SetFirebaseEnabled(enabled);
    return manager;
  }

  // Reads the file again on each call, so a test can call it after further events. The result is
  // in file order, which the tests rely on when they index it.
  std::vector<nlohmann::json> Lines() const {
    std::vector<nlohmann::json> lines;
    std::istringstream in(ReadFileText(_dir.Path() / "analytics.jsonl"));
    // The newline after the last record gives no extra entry, because getline fails at the end of
    // the text. A damaged record makes parse throw, which fails the test.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

  // Polls a condition that depends on work outside this thread. It checks before the first step,
  // so a condition that already holds costs no frame, and it gives up with false after ten
  // seconds. The limit is measured with steady_clock, so the time set through Clock plays no part
  // in it.
  bool StepUntil(const std::function<bool()>& done) {
    auto start = std::chrono::steady_clock::now();
    while (!done()) {
      if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      Step();
    }
    return true;
  }

  // As a member of the fixture, the folder exists before SetUp and is removed only after TearDown.
  // GoogleTest builds a new fixture for each test, so no file carries over.
  TempDir _dir;
};

// Builds one expected parameter. The type text matters on its own, because nlohmann::json treats
// the integer 10 and the double 10.0 as equal. The order of the keys inside an object makes no
// difference to the comparison, but the order of parameters in the surrounding array does.
nlohmann::json Param(const std::string& name, const std::string& type, nlohmann::json value) {
  return {{"name", name}, {"type", type}, {"value", std::move(value)}};
}
}  // namespace

TEST_F(AnalyticsManagerTest, NothingIsSentOrQueuedBeforeTheServicesStart) {
  AnalyticsManager* analytics = AddManager(false);
  analytics->SendEventClassicLevelEnd(120, 60);
  analytics->SendEventClassicPostScore(120);
  analytics->SendEventRateSelection(true);
  // The file must not exist at all, not merely be empty: a disabled manager does not even create
  // it.
  EXPECT_FALSE(std::filesystem::exists(_dir.Path() / "analytics.jsonl"));
  analytics->SetFirebaseEnabled(true);
  analytics->SendEventClassicPostScore(7);
  ASSERT_EQ(Lines().size(), 1u);  // the earlier events were dropped, not held back
  EXPECT_EQ(Lines()[0]["name"], "post_score");
}

// A paid revive is reported by two separate calls, and the lines must keep the order of those
// calls. The continue event carries no amount; the coins appear only in the spend event.
TEST_F(AnalyticsManagerTest, GoldReviveWritesTheContinueAndTheSpendLines) {
  AnalyticsManager* analytics = AddManager();
  LogCapture log;
  analytics->SendEventClassicGameContinue(AnalyticsManager::GameContinueSelection::Gold,
                                          AnalyticsManager::BestRecordType::None);
  analytics->SendEventSpendGoldCoinsOnClassicGameContinue(10);
  std::vector<nlohmann::json> lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["name"], "game_continue");
  EXPECT_EQ(lines[0]["params"], nlohmann::json::array({Param("em_level_type", "string", "classic"),
                                                       Param("em_best_record_type", "string", "none"),
                                                       Param("em_game_continue_method", "string", "gold")}));
  EXPECT_EQ(lines[0]["time"], "2025-03-05 18:04:00");
  EXPECT_EQ(lines[1]["name"], "spend_virtual_currency");
  EXPECT_EQ(lines[1]["params"], nlohmann::json::array({Param("value", "int", 10),
                                                       Param("origin", "string", "ClassicGameContinue"),
                                                       Param("virtual_currency_name", "string", "GoldCoins")}));
  // Each event is logged once.
  EXPECT_TRUE(log.Contains("Analytics: game_continue"));
  EXPECT_TRUE(log.Contains("Analytics: spend_virtual_currency"));
}

TEST_F(AnalyticsManagerTest, EventsCarryTheirNamesParametersAndTypes) {
  AnalyticsManager* analytics = AddManager();
  analytics->SendEventClassicLevelEnd(345, 81);
  // The arguments are the level's date, the score, the start date and the play duration. The first
  // one comes back as level_name, and the duration is written last.
  analytics->SendEventDailyChallengeLevelEnd("2025-03-05", 57, "2025-03-04", 30);
  // The false says that the offered continue was not taken, and it is written as the text "no"
  // instead of a JSON boolean.
  analytics->SendEventClassicGameContinueByAds("today", false);
  analytics->SendEventClassicNewBest(AnalyticsManager::BestRecordType::Week, 900);
  analytics->SendEventRewardAdLoadFailure(3, "No fill");
  analytics->SendEventAdImpressionRevenue("rewarded", "house", 0.0125, "USD", "estimated");
  analytics->SendEventLogin("em_login_type", "google");
  analytics->SendEventTutorialBegin();
  std::vector<nlohmann::json> lines = Lines();
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0]["name"], "level_end");
  EXPECT_EQ(lines[0]["params"], nlohmann::json::array({Param("em_level_type", "string", "classic"),
                                                       Param("score", "int", 345),
                                                       Param("em_play_duration", "int", 81)}));
  EXPECT_EQ(lines[1]["params"], nlohmann::json::array({Param("em_level_type", "string", "daily"),
                                                       Param("score", "int", 57),
                                                       Param("level_name", "string", "2025-03-05"),
                                                       Param("start_date", "string", "2025-03-04"),
                                                       Param("end_date", "string", "2025-03-05"),
                                                       Param("em_play_duration", "int", 30)}));
  EXPECT_EQ(lines[2]["params"], nlohmann::json::array({Param("em_level_type", "string", "classic"),
                                                       Param("em_best_record_type", "string", "today"),
                                                       Param("em_game_continue_is_selected", "string", "no"),
                                                       Param("em_game_continue_method", "string", "advertisement")}));
  EXPECT_EQ(lines[3]["name"], "new_best");
  EXPECT_EQ(lines[3]["params"][1], Param("em_best_record_type", "string", "week"));
  EXPECT_EQ(lines[4]["name"], "reward_ad_load_failed");
  EXPECT_EQ(lines[4]["params"], nlohmann::json::array({Param("em_ad_error_code", "int", 3),
                                                       Param("em_ad_error_msg", "string", "No fill")}));
  EXPECT_EQ(lines[5]["name"], "ad_impression_revenue");
  EXPECT_EQ(lines[5]["params"][2], Param("value", "double", 0.0125));
  // The platform name depends on the build, so the expected value is taken from the manager itself
  // instead of being spelled out.
  EXPECT_EQ(lines[5]["params"][3], Param("source_platform", "string", std::string(AnalyticsManager::SourcePlatform())));
  EXPECT_EQ(lines[5]["params"][5], Param("precisionType", "string", "estimated"));
  EXPECT_EQ(lines[6]["name"], "login");
  EXPECT_EQ(lines[6]["params"], nlohmann::json::array({Param("em_login_type", "string", "google")}));
  // An event without parameters still writes an empty array. If the key were missing, the lookup
  // would give null, which does not equal an empty array.
  EXPECT_EQ(lines[7]["params"], nlohmann::json::array());
}

TEST(AnalyticsDailyScore, WholePercentOfProgressAndHundredWhenComplete) {
  struct Case {
    float Progress;
    bool Completed;
    int Expected;
  };
  // The fraction is cut, not rounded: 0.579 is 57.9 percent and gives 57, and 0.999 gives 99.
  // Completion overrides the progress, so 0.3 with the flag set gives 100. Without the flag the
  // result is held within 0 and 100, so 1.5 gives 100 and -0.2 gives 0. NaN has to be caught
  // before the conversion, since turning it into an int is undefined in C++.
  for (const Case& c : std::vector<Case>{{0.579f, false, 57},
                                         {0.0f, false, 0},
                                         {0.999f, false, 99},
                                         {1.0f, true, 100},
                                         {1.004f, true, 100},
                                         {0.3f, true, 100},
                                         {1.5f, false, 100},
                                         {-0.2f, false, 0},
                                         {std::nanf(""), false, 0}}) {
    EXPECT_EQ(AnalyticsManager::DailyLevelScore(c.Progress, c.Completed), c.Expected) << c.Progress;
  }
}

TEST_F(AnalyticsManagerTest, CollectorReceivesBatchesByPost) {
  LoopbackServer server;
  // The handler runs on a thread of the HTTP server, so this mutex guards both batches and
  // contentType.
  std::mutex mutex;
  std::vector<nlohmann::json> batches;
  std::string contentType;
  server.Server().Post("/collect", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    batches.push_back(nlohmann::json::parse(req.body));
    contentType = req.get_header_value("Content-Type");
    res.status = 204;
  });
  AnalyticsManager* analytics = AddManager();
  AnalyticsSinkOptions options;
  options.File = _dir.Path() / "analytics.jsonl";
  options.CollectorUrl = server.Url("/collect");
  options.BatchSize = 2;
  // Far longer than the test can wait, so only a full batch or the explicit Flush sends anything.
  options.FlushSeconds = 1000;
  analytics->SetSinkOptions(options);
  analytics->SendEventClassicPostScore(1);
  analytics->SendEventClassicPostScore(2);  // a full batch goes at once
  analytics->SendEventClassicPostScore(3);
  // Waiting here before the flush fixes the order of arrival: events 1 and 2 are already delivered
  // as the first batch, and only event 3 is left for the second.
  ASSERT_TRUE(StepUntil([&] { return analytics->Sink().SentBatches() == 1; }));
  analytics->Sink().Flush();
  ASSERT_TRUE(StepUntil([&] { return analytics->Sink().SentBatches() == 2; }));
  std::lock_guard lock(mutex);
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(contentType, "application/json");
  ASSERT_EQ(batches[0]["events"].size(), 2u);
  EXPECT_EQ(batches[0]["events"][1]["params"][0]["value"], 2);
  ASSERT_EQ(batches[1]["events"].size(), 1u);
  EXPECT_EQ(batches[1]["events"][0]["params"][0]["value"], 3);
  // The file receives each event whether or not it has been posted, so it holds three lines for
  // the two batches.
  EXPECT_EQ(Lines().size(), 3u);
}

TEST_F(AnalyticsManagerTest, FailingCollectorOrFileNeverStopsTheGame) {
  LoopbackServer server;
  server.Server().Post("/collect", [](const httplib::Request&, httplib::Response& res) { res.status = 503; });
  AnalyticsManager* analytics = AddManager();
  AnalyticsSinkOptions options;
  // The parent folder does not exist, so writing the file fails while the collector answers each
  // post with 503. Both outputs fail at the same time.
  options.File = _dir.Path() / "no-such-folder" / "analytics.jsonl";
  options.CollectorUrl = server.Url("/collect");
  // With one event per batch, the two events below make two failed posts.
  options.BatchSize = 1;
  analytics->SetSinkOptions(options);
  LogCapture log;
  analytics->SendEventClassicPostScore(1);
  analytics->SendEventClassicPostScore(2);
  ASSERT_TRUE(StepUntil([&] { return analytics->Sink().FailedBatches() == 2; }));
  EXPECT_EQ(analytics->Sink().SentBatches(), 0);
  // One warning per kind of failure, not one per event.
  size_t warnings = 0;
  // The comparison adds 1 for a warning and 0 for other levels. Two events failing in two ways
  // make four failures, yet only two warnings may appear.
  for (const LogLine& line : log.Lines()) warnings += line.Level == LogLevel::Warning;
  EXPECT_EQ(warnings, 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "refused a batch"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot be written"));
}
