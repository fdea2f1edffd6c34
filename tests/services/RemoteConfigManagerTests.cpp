#include "runtime/Log.h"
#include "runtime/MainThreadQueue.h"
#include "services/RemoteConfigManager.h"
#include "services/RemoteConfigParam.h"
#include "services/ServiceSettings.h"
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <thread>

namespace {
class RemoteConfigManagerTest : public RuntimeTest {
 protected:
  // Default settings are put back so that one test's address or token cannot reach the next. The
  // queue is cleared last, which also drops anything queued while the base class was tearing down.
  void TearDown() override {
    ServiceSettings::SetCurrent(ServiceSettings{});
    RuntimeTest::TearDown();
    MainThreadQueue::Clear();
  }

  // Settings become current before Initialize runs, because the address and the time-out, in
  // seconds, reach the manager only that way. The returned pointer belongs to the new node, so the
  // caller never deletes it. A test that starts several managers destroys each node before
  // starting the next.
  RemoteConfigManager* StartManager(const std::string& url, double timeout = 5) {
    ServiceSettings settings;
    settings.RemoteConfigUrl = url;
    settings.RemoteConfigTimeoutSeconds = timeout;
    ServiceSettings::SetCurrent(settings);
    auto* manager = Root().CreateChild("Services")->AddComponent<RemoteConfigManager>();
    manager->StartRoutine(manager->Initialize());
    return manager;
  }

  // Steps frames (with a short real pause between them) until the fetch has answered.
  bool WaitForFetch(RemoteConfigManager* manager, double maxSeconds = 10) {
    // The limit is measured in real time on the steady clock, so neither the frame count nor a
    // change of the system time affects it.
    auto start = std::chrono::steady_clock::now();
    // The pause gives the fetch real time to answer and the step gives the manager a frame to go
    // on. The loop ends on Failure as well as on Success, so true means only that an answer came;
    // callers check which one. On running out of time it returns false instead of hanging.
    while (manager->GetLastFetchStatus() == LastFetchStatus::Pending) {
      if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(maxSeconds)) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      Step();
    }
    return true;
  }

  // Every getter equals the table's default.
  static void ExpectAllDefaults(const RemoteConfigManager& config) {
    using D = RemoteConfigParam::Defaults;
    EXPECT_EQ(config.ShowBannerDuringTutorial(), D::ShowBannerDuringTutorial);
    // From here on the expected values are written out instead of read from the table, so changing
    // a default there fails this check until it is changed here too.
    EXPECT_EQ(config.ClassicContinueThreshhold(), 100);
    EXPECT_EQ(config.AdsLoadRetryEnable(), true);
    EXPECT_EQ(config.AdsLoadRetryCount(), 500);
    EXPECT_EQ(config.AdsLoadRetryDelay(), 15);
    EXPECT_EQ(config.IsHighlyActiveUser(), false);
    EXPECT_EQ(config.RatePromptCycleInDays(), 7);
    EXPECT_EQ(config.ClassicContinueChances(), 2);
    EXPECT_EQ(config.ClassicAccumaltiveAwardTargetScore(), 500);
    EXPECT_EQ(config.AdsUsingAdaptiveBanner(), true);
    EXPECT_EQ(config.AdsInterstitialLoadOnNeed(), false);
    EXPECT_EQ(config.ClassicFirstReviveGoldCost(), 10);
    EXPECT_EQ(config.ClassicSecondReviveGoldCost(), 100);
    EXPECT_EQ(config.ClassicReviveHideInvalidGoldOption(), true);
    EXPECT_EQ(config.ClassicReviveHideInvalidAdsOption(), true);
    EXPECT_EQ(config.ClassicReviveShowCountdown(), true);
    EXPECT_EQ(config.ClassicReviveCountdownTicks(), 5);
    EXPECT_EQ(config.DailyReviveProgressThreshold(), 0.5);
    EXPECT_EQ(config.DailyReviveMaxCount(), 1);
    EXPECT_EQ(config.DailyBronzeTrophyRequiredCompletedCount(), 3);
    EXPECT_EQ(config.DailySilverTrophyRequiredCompletedCount(), 10);
    EXPECT_EQ(config.DailyGoldTrophyRequiredCompletedCount(), 24);
    EXPECT_EQ(config.ClassicPieceStrategy(), "v1");
    // This default comes from the current settings, not from the table, so the settings the
    // manager was started with must still be current when this runs.
    EXPECT_EQ(config.AdsInterstitialId(), ServiceSettings::Current().AdsAndroidInterstitialId);
  }
};
}  // namespace

TEST_F(RemoteConfigManagerTest, GettersAnswerDefaultsBeforeTheServiceStarts) {
  auto* manager = Root().CreateChild("Services")->AddComponent<RemoteConfigManager>();
  // The component exists but Initialize was never run, so no fetch can have supplied the values
  // checked next.
  EXPECT_FALSE(manager->IsStarted());
  ExpectAllDefaults(*manager);
}

TEST_F(RemoteConfigManagerTest, FetchedValuesAppearAfterActivationInTheSameRun) {
  LoopbackServer server;
  server.Server().Get("/config.json", [](const httplib::Request&, httplib::Response& res) {
    // The values go beyond plain matches: a number and a flag written as strings, integers wider
    // than 32 bits, and a key without a getter that holds an object.
    res.set_content(R"({
      "classic_continue_chances": 3,
      "classic_piece_strategy": "v3",
      "is_highly_active_user": true,
      "rate_prompt_cycle_in_days": "14",
      "ads_load_retry_enable": "false",
      "daily_revive_progress_threshold": 0.1,
      "ads_load_retry_count": 4294967301,
      "ads_load_retry_delay": 4294967295,
      "classic_continue_threshhold": 4294967301,
      "ads_android_interstitial_id": "unit-from-server",
      "unknown_key": {"nested": 1}
    })", "application/json");
  });
  // The capture has to exist before the manager starts, since the message checked next is logged
  // during the start.
  LogCapture log;
  auto* config = StartManager(server.Url("/config.json"));
  // The text is matched as it is logged, spelling included.
  EXPECT_TRUE(log.Contains("Remote Config Mananger: Set defaults done"));
  // The fetch has not answered yet: defaults.
  EXPECT_EQ(config->ClassicContinueChances(), 2);
  EXPECT_EQ(config->ClassicPieceStrategy(), "v1");
  ASSERT_TRUE(WaitForFetch(config));
  EXPECT_EQ(config->GetLastFetchStatus(), LastFetchStatus::Success);
  // No second start or reload comes between the fetch and these checks, so the fetched values must
  // become active in the run that fetched them.
  EXPECT_EQ(config->ClassicContinueChances(), 3);
  EXPECT_EQ(config->ClassicPieceStrategy(), "v3");
  EXPECT_TRUE(config->IsHighlyActiveUser());
  // The server sent the string "14"; text that holds a valid integer is accepted for an integer
  // getter.
  EXPECT_EQ(config->RatePromptCycleInDays(), 14);
  EXPECT_FALSE(config->AdsLoadRetryEnable());
  EXPECT_EQ(config->AdsInterstitialId(), "unit-from-server");
  // Single-precision rounding of the threshold, widened back to double.
  EXPECT_EQ(config->DailyReviveProgressThreshold(), static_cast<double>(0.1f));
  // 0.1f widened to double is about 0.1000000015, so this fails if the getter stops rounding to
  // single precision.
  EXPECT_NE(config->DailyReviveProgressThreshold(), 0.1);
  // Int getters keep the low 32 bits; the threshold getter all 64.
  EXPECT_EQ(config->AdsLoadRetryCount(), 5);
  // 4294967295 is 2^32 - 1: its low 32 bits are all ones, which reads as -1 in a signed int. The
  // count above is 2^32 + 5 and so leaves 5.
  EXPECT_EQ(config->AdsLoadRetryDelay(), -1);
  EXPECT_EQ(config->ClassicContinueThreshhold(), 4294967301LL);
  // An object is kept as compact JSON text, without the space the server sent after the colon.
  EXPECT_EQ(config->GetValue("unknown_key").AsString(), R"({"nested":1})");
  // Keys the server left out keep their defaults.
  EXPECT_EQ(config->ClassicReviveCountdownTicks(), 5);
  // Neither the unknown key nor the oversized integers count as errors.
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(RemoteConfigManagerTest, LocalConfigurationFileWorksThroughFileUrls) {
  TempDir dir;
  WriteFileText(dir.Path() / "dev.json", R"({"classic_first_revive_gold_cost": 1, "daily_revive_max_count": 4})");
  // An absolute POSIX path begins with a slash, so the finished address has three slashes after
  // "file:".
  auto* config = StartManager("file://" + (dir.Path() / "dev.json").string());
  ASSERT_TRUE(WaitForFetch(config));
  EXPECT_EQ(config->ClassicFirstReviveGoldCost(), 1);
  EXPECT_EQ(config->DailyReviveMaxCount(), 4);
}

// Each case breaks the fetch in another way, and all must end alike: status Failure, defaults
// untouched, one known error text in the log. Where a body names classic_continue_chances it says
// 9, while the default is 2, so a manager that used the body of a failed fetch would be noticed.
TEST_F(RemoteConfigManagerTest, FailedFetchesKeepEveryDefaultAndLogTheFailure) {
  struct Case {
    std::string Name;
    std::function<std::string(LoopbackServer&)> Url;  // sets the server up and answers the address
    double Timeout = 5;
  };
  std::vector<Case> cases = {
      {"server down",
       [](LoopbackServer& server) {
         // The address is taken while the server is up and the server is stopped afterwards, so
         // the port is a real one that now refuses connections.
         std::string url = server.Url("/config.json");
         server.Stop();
         return url;
       }},
      {"slow past the time-out",
       [](LoopbackServer& server) {
         server.Server().Get("/config.json", [](const httplib::Request&, httplib::Response& res) {
           // The handler waits 1.2 seconds against this case's time-out of 0.2 seconds, so the
           // time-out passes well before the body is sent.
           std::this_thread::sleep_for(std::chrono::milliseconds(1200));
           res.set_content(R"({"classic_continue_chances": 9})", "application/json");
         });
         return server.Url("/config.json");
       },
       0.2},
      {"status 500",
       [](LoopbackServer& server) {
         server.Server().Get("/config.json", [](const httplib::Request&, httplib::Response& res) {
           // The body is valid JSON, so only the status can make this fetch fail.
           res.status = 500;
           res.set_content(R"({"classic_continue_chances": 9})", "application/json");
         });
         return server.Url("/config.json");
       }},
      {"status 404",
       [](LoopbackServer& server) { return server.Url("/missing.json"); }},
      {"garbage",
       [](LoopbackServer& server) {
         server.Server().Get("/config.json", [](const httplib::Request&, httplib::Response& res) {
           res.set_content("classic_continue_chances = 9 <html>", "text/plain");
         });
         return server.Url("/config.json");
       }},
      {"not an object",
       [](LoopbackServer& server) {
         server.Server().Get("/config.json", [](const httplib::Request&, httplib::Response& res) {
           // This parses as JSON, but its top level is an array, and the matching key inside it
           // must not be picked up.
           res.set_content(R"([{"classic_continue_chances": 9}])", "application/json");
         });
         return server.Url("/config.json");
       }},
      {"unsupported scheme", [](LoopbackServer&) { return std::string("ftp://127.0.0.1/config.json"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Server and log capture are made anew for each case, so routes and messages of an earlier
    // case cannot satisfy a later one.
    LoopbackServer server;
    std::string url = c.Url(server);
    LogCapture log;
    auto* config = StartManager(url, c.Timeout);
    ASSERT_TRUE(WaitForFetch(config));
    EXPECT_EQ(config->GetLastFetchStatus(), LastFetchStatus::Failure);
    ExpectAllDefaults(*config);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "FetchComplete was unsuccessful\nLastFetchStatus: Failure"));
    // Later frames change nothing: no retry, the defaults stay.
    Step(5);
    ExpectAllDefaults(*config);
    // The manager is removed, and a frame run, before the next case adds its own "Services" node.
    Node::Destroy(&config->GetNode());
    Step();
  }
}

TEST_F(RemoteConfigManagerTest, NoAddressKeepsTheDefaultsWithAnInfoLineAndNoError) {
  // An offline build sets no address: that is its normal state, so it must not read as a fault.
  LogCapture log;
  auto* config = StartManager("");
  // An empty address still has to end the Pending state, otherwise anything waiting for the fetch
  // would wait forever.
  ASSERT_TRUE(WaitForFetch(config));
  EXPECT_EQ(config->GetLastFetchStatus(), LastFetchStatus::Failure);
  ExpectAllDefaults(*config);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "no configuration address is set"));
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST_F(RemoteConfigManagerTest, ValuesOfTheWrongTypeKeepTheirDefaults) {
  LoopbackServer server;
  server.Server().Get("/config.json", [](const httplib::Request&, httplib::Response& res) {
    // Four values cannot be read as their getter's type and one can. Values are judged one by one,
    // so the fetch succeeds and the good value, 70, is used beside the rejected ones.
    res.set_content(R"({"classic_continue_chances": "many", "is_highly_active_user": "perhaps",
                        "daily_revive_progress_threshold": "half", "classic_revive_countdown_ticks": 2.5,
                        "classic_second_revive_gold_cost": 70})", "application/json");
  });
  LogCapture log;
  auto* config = StartManager(server.Url("/config.json"));
  ASSERT_TRUE(WaitForFetch(config));
  EXPECT_EQ(config->GetLastFetchStatus(), LastFetchStatus::Success);
  EXPECT_EQ(config->ClassicContinueChances(), 2);
  EXPECT_FALSE(config->IsHighlyActiveUser());
  EXPECT_EQ(config->DailyReviveProgressThreshold(), 0.5);
  // 2.5 is not cut down to 2: an integer getter refuses a fraction and keeps its default, 5.
  EXPECT_EQ(config->ClassicReviveCountdownTicks(), 5);
  EXPECT_EQ(config->ClassicSecondReviveGoldCost(), 70);
  // A rejected value is reported as a warning that names its key.
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "classic_continue_chances is not a valid integer"));
}

TEST_F(RemoteConfigManagerTest, TokenIsSentAsBearerAndNeverLogged) {
  LoopbackServer server;
  std::string seen;
  server.Server().Get("/config.json", [&](const httplib::Request& req, httplib::Response& res) {
    seen = req.get_header_value("Authorization");
    // Refusing the request makes the fetch fail, so the search below also covers what is logged
    // about a failure.
    res.status = 403;
  });
  // The settings are built here because StartManager takes no token.
  ServiceSettings settings;
  settings.RemoteConfigUrl = server.Url("/config.json?key=query-secret");
  settings.RemoteConfigToken = "token-secret";
  ServiceSettings::SetCurrent(settings);
  LogCapture log;
  auto* config = Root().CreateChild("Services")->AddComponent<RemoteConfigManager>();
  config->StartRoutine(config->Initialize());
  ASSERT_TRUE(WaitForFetch(config));
  EXPECT_EQ(seen, "Bearer token-secret");
  // Both secrets are looked for in every captured line: the token from the header and the key from
  // the address's query.
  for (const LogLine& line : log.Lines()) {
    EXPECT_EQ(line.Message.find("token-secret"), std::string::npos) << line.Message;
    EXPECT_EQ(line.Message.find("query-secret"), std::string::npos) << line.Message;
  }
}

TEST(RemoteConfigReading, IntGettersKeepTheLowThirtyTwoBits) {
  struct Case {
    int64_t Value;
    int Expected;
  };
  // The result is the low half of the 64-bit pattern read as a signed int. 2147483648 is 2^31, so
  // only the sign bit is set and the result is -2147483648. -4294967297 is -2^32 - 1, whose low
  // half is all ones, giving -1. INT64_MIN has only its top bit set, so 0 is left.
  for (const Case& c : std::vector<Case>{{0, 0},
                                         {2147483647, 2147483647},
                                         {2147483648LL, -2147483648},
                                         {4294967296LL, 0},
                                         {4294967301LL, 5},
                                         {-1, -1},
                                         {-4294967297LL, -1},
                                         {INT64_MIN, 0}}) {
    EXPECT_EQ(RemoteConfigManager::LowBits(c.Value), c.Expected) << c.Value;
  }
}

TEST(RemoteConfigReading, ValueTextReadsLikeTheService) {
  struct BoolCase {
    std::string Text;
    bool Expected;
    // Whether ParseBool recognises the text at all. AsBool answers false both for "off" and for
    // "perhaps"; only ParseBool tells a written false from unreadable text. Empty text counts as a
    // recognised false.
    bool Strict;
  };
  for (const BoolCase& c : std::vector<BoolCase>{{"true", true, true},   {"TRUE", true, true}, {"1", true, true},
                                                 {"yes", true, true},    {"on", true, true},   {"false", false, true},
                                                 {"0", false, true},     {"", false, true},    {"off", false, true},
                                                 {"perhaps", false, false}}) {
    RemoteConfigValue value{c.Text};
    EXPECT_EQ(value.AsBool(), c.Expected) << c.Text;
    EXPECT_EQ(RemoteConfigValue::ParseBool(c.Text).has_value(), c.Strict) << c.Text;
  }
  EXPECT_EQ(RemoteConfigValue{"9223372036854775807"}.AsLong(), INT64_MAX);
  // Blanks around the number are ignored.
  EXPECT_EQ(RemoteConfigValue{" -12 "}.AsLong(), -12);
  EXPECT_EQ(RemoteConfigValue{"9223372036854775808"}.AsLong(), 0);  // out of range: not a 64-bit integer
  // A fraction is not truncated to 12; the text is no integer, so the result is 0.
  EXPECT_EQ(RemoteConfigValue{"12.5"}.AsLong(), 0);
  EXPECT_EQ(RemoteConfigValue{"0.25"}.AsDouble(), 0.25);
  // 1e400 is beyond the largest double, about 1.8e308, and reads as 0 instead of infinity.
  EXPECT_EQ(RemoteConfigValue{"1e400"}.AsDouble(), 0.0);
  EXPECT_EQ(RemoteConfigValue{"abc"}.AsDouble(), 0.0);
}

TEST_F(RemoteConfigManagerTest, StrategyIsComparedExactly) {
  struct Case {
    std::string Value;
    int Version;
  };
  // Case, blanks and unknown names all matter: "V2", " v3", "v4" and empty text match no strategy
  // and give version 1.
  for (const Case& c : std::vector<Case>{{"v1", 1}, {"v2", 2}, {"v3", 3}, {"", 1}, {"V2", 1}, {" v3", 1}, {"v4", 1}}) {
    SCOPED_TRACE(c.Value);
    TempDir dir;
    WriteFileText(dir.Path() / "c.json", nlohmann::json({{"classic_piece_strategy", c.Value}}).dump());
    auto* config = StartManager("file://" + (dir.Path() / "c.json").string());
    ASSERT_TRUE(WaitForFetch(config));
    // The text getter hands back the fetched value unchanged even when it is unknown; only the
    // version number falls back.
    EXPECT_EQ(config->ClassicPieceStrategy(), c.Value);
    EXPECT_EQ(config->ClassicPieceStrategyVersion(), c.Version);
    Node::Destroy(&config->GetNode());
    Step();
  }
}
