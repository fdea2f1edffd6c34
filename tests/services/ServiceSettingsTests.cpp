/*
 * Checks how ServiceSettings is filled: from its own defaults, from a JSON file through Load, from
 * a JSON object through FromJson, and from single key=value texts through ApplyOverride. The rule
 * behind most cases is that a refused value leaves its field as it was and is reported, through
 * the error list or a false result. Keys without a field of their own are read back with
 * GetString. Several tests also capture the log to make sure that secrets do not show up in
 * messages.
 */
#include "runtime/Log.h"
#include "services/ServiceSettings.h"
#include "support/TestSupport.h"

TEST(ServiceSettings, DefaultsWorkOffline) {
  ServiceSettings settings;
  EXPECT_TRUE(settings.ServicesEnabled);
  // Services are on by default, but with empty addresses there is nothing to contact.
  EXPECT_TRUE(settings.RemoteConfigUrl.empty());
  EXPECT_TRUE(settings.AnalyticsCollectorUrl.empty());
  // The remote configuration falls back to this id when the server sends none, so it must not be
  // empty.
  EXPECT_FALSE(settings.AdsAndroidInterstitialId.empty());
}

TEST(ServiceSettings, LoadsKnownKeysAndKeepsOthersInRaw) {
  TempDir dir;
  // All keys but content_url have a field; that one has to come back through GetString.
  WriteFileText(dir.Path() / "settings.json", R"({
    "remote_config_url": "https://config.example.org/tessera.json",
    "remote_config_timeout_seconds": 4.5,
    "analytics_collector_url": "http://127.0.0.1:9000/collect",
    "analytics_batch_size": 50,
    "ads_android_interstitial_id": "unit-7",
    "debug_rate_prompt": true,
    "content_url": "file:///opt/tessera/content"
  })");
  std::vector<std::string> errors;
  ServiceSettings settings = ServiceSettings::Load(dir.Path() / "settings.json", &errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(settings.RemoteConfigUrl, "https://config.example.org/tessera.json");
  EXPECT_EQ(settings.RemoteConfigTimeoutSeconds, 4.5);
  EXPECT_EQ(settings.AnalyticsCollectorUrl, "http://127.0.0.1:9000/collect");
  EXPECT_EQ(settings.AnalyticsBatchSize, 50);
  EXPECT_EQ(settings.AdsAndroidInterstitialId, "unit-7");
  EXPECT_TRUE(settings.DebugRatePrompt);
  EXPECT_EQ(settings.GetString("content_url"), "file:///opt/tessera/content");
  EXPECT_EQ(settings.GetString("absent", "fallback"), "fallback");
}

TEST(ServiceSettings, BadFilesAndValuesFallBackToDefaults) {
  struct Case {
    std::string Name;
    std::string Text;  // "" = no file at all
    // Number of bad values, not of bad files: a wrong type in three keys gives 3, while a file
    // that cannot be parsed as an object gives 1.
    size_t Errors;
  };
  // Besides wrong types, values of the right type can be out of range: a batch size of 0, a
  // time-out of -1 and one of 1e300 are each refused.
  for (const Case& c : std::vector<Case>{
           {"missing file", "", 1},
           {"not JSON", "{remote_config_url: ", 1},
           {"not an object", "[1, 2]", 1},
           {"wrong types", R"({"remote_config_url": 5, "services_enabled": "yes", "analytics_batch_size": 0})", 3},
           {"unsafe address", R"({"remote_config_url": "scp://host/etc/passwd", "analytics_collector_url": "/tmp/x"})", 2},
           {"file name leaving the data folder", R"({"analytics_file_name": "../../home/events.jsonl"})", 1},
           {"negative time-out", R"({"remote_config_timeout_seconds": -1})", 1},
           {"endless time-out", R"({"analytics_timeout_seconds": 1e300})", 1},
       }) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    // With no text the file is not written, so Load meets a path that does not exist.
    if (!c.Text.empty()) WriteFileText(dir.Path() / "settings.json", c.Text);
    std::vector<std::string> errors;
    LogCapture log;
    ServiceSettings settings = ServiceSettings::Load(dir.Path() / "settings.json", &errors);
    EXPECT_EQ(errors.size(), c.Errors);
    // Each problem appears twice, once in the caller's list and once in the log as an error, so
    // the two counts must agree.
    EXPECT_EQ(log.Count(LogLevel::Error), c.Errors);
    // Compared with fresh defaults instead of literals, so the test stays valid when a default
    // changes.
    ServiceSettings defaults;
    EXPECT_EQ(settings.RemoteConfigUrl, defaults.RemoteConfigUrl);
    EXPECT_EQ(settings.AnalyticsCollectorUrl, defaults.AnalyticsCollectorUrl);
    EXPECT_EQ(settings.ServicesEnabled, defaults.ServicesEnabled);
    EXPECT_EQ(settings.AnalyticsBatchSize, defaults.AnalyticsBatchSize);
    EXPECT_EQ(settings.AnalyticsFileName, defaults.AnalyticsFileName);
    EXPECT_EQ(settings.RemoteConfigTimeoutSeconds, defaults.RemoteConfigTimeoutSeconds);
  }
}

// An override arrives as plain text, so its key decides the type: "false" becomes a bool and "5" a
// number, while the id "12345" stays a string although it looks like a number.
TEST(ServiceSettings, CommandLineOverrides) {
  ServiceSettings settings;
  EXPECT_TRUE(settings.ApplyOverride("remote_config_url=file:///tmp/dev.json"));
  EXPECT_TRUE(settings.ApplyOverride("services_enabled=false"));
  EXPECT_TRUE(settings.ApplyOverride("analytics_batch_size=5"));
  EXPECT_TRUE(settings.ApplyOverride("ads_android_interstitial_id=12345"));
  // A key without a field is accepted as well and kept for GetString.
  EXPECT_TRUE(settings.ApplyOverride("leaderboard_id=board-1"));
  EXPECT_EQ(settings.RemoteConfigUrl, "file:///tmp/dev.json");
  EXPECT_FALSE(settings.ServicesEnabled);
  EXPECT_EQ(settings.AnalyticsBatchSize, 5);
  EXPECT_EQ(settings.AdsAndroidInterstitialId, "12345");
  EXPECT_EQ(settings.GetString("leaderboard_id"), "board-1");
  LogCapture log;
  EXPECT_FALSE(settings.ApplyOverride("no equals sign"));
  EXPECT_FALSE(settings.ApplyOverride("remote_config_url=ftp://x/"));
  // A refused override keeps the value set before it, here the file address from the first
  // override; it does not go back to the default.
  EXPECT_EQ(settings.RemoteConfigUrl, "file:///tmp/dev.json");
}

TEST(ServiceSettings, WebPagesMustBeWebAddresses) {
  std::vector<std::string> errors;
  // nlohmann::json turns a list of pairs that each start with a string into an object, so this
  // stands for a parsed file with three keys.
  ServiceSettings settings = ServiceSettings::FromJson(
      {{"store_page_url", "https://store.example/tessera"},
       {"privacy_policy_url", "file:///etc/passwd"},
       {"terms_of_service_url", "javascript:alert(1)"}},
      &errors);
  EXPECT_EQ(settings.StorePageUrl, "https://store.example/tessera");
  // The file: address is refused here although remote_config_url accepts that scheme; pages have
  // stricter rules than service addresses.
  EXPECT_EQ(settings.PrivacyPolicyUrl, ServiceSettings{}.PrivacyPolicyUrl);
  EXPECT_EQ(settings.TermsOfServiceUrl, ServiceSettings{}.TermsOfServiceUrl);
  EXPECT_EQ(errors.size(), 2u);
  // A web scheme is not enough: the blank in the host makes the address invalid.
  EXPECT_FALSE(settings.ApplyOverride("store_page_url=https://a b"));
  EXPECT_TRUE(settings.ApplyOverride("store_page_url=https://other.example"));
  EXPECT_EQ(settings.StorePageUrl, "https://other.example");
}

TEST(ServiceSettings, RejectedValuesAreEchoedWithoutTheirSecrets) {
  struct Case {
    std::string Assignment;
    std::string Shown;
  };
  // Addresses lose their user name, password, query and fragment, even when the scheme is unknown.
  // A token is replaced as a whole, and a plain number is shown as given.
  for (const Case& c : std::vector<Case>{
           {"remote_config_url=htp://x/?token=abc123", "remote_config_url=htp://x/"},
           {"remote_config_url=htp://me:pw123@x/p#frag", "remote_config_url=htp://x/p"},
           {"analytics_collector_token=abc123", "analytics_collector_token=<redacted>"},
           {"remote_config_timeout_seconds=-4", "remote_config_timeout_seconds=-4"},
       }) {
    EXPECT_EQ(ServiceSettings::RedactAssignment(c.Assignment), c.Shown);
  }
  // The message of a refused address from a file never holds its query either.
  std::vector<std::string> errors;
  LogCapture log;
  ServiceSettings::FromJson({{"analytics_collector_url", "ftp://u:pw123@h/p?key=abc123"}}, &errors);
  // This must stop the test on failure, because errors[0] is read next.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].find("abc123"), std::string::npos) << errors[0];
  EXPECT_EQ(errors[0].find("pw123"), std::string::npos) << errors[0];
  EXPECT_FALSE(log.Contains("abc123"));
}

TEST(ServiceSettings, AnalyticsFileCannotBeOneOfTheGamesOwnFiles) {
  // The refused names include backup copies, the lock file, a bare "Classic" and a temporary name
  // with a numbered ending, not just the two main files.
  for (std::string name : {"SaveFile.sav", "preferences.json", "preferences.json.bak", "SaveFile.sav.bak", ".lock",
                                  "Classic", "SaveFile.sav.tmp-12-3"}) {
    ServiceSettings settings;
    LogCapture log;
    EXPECT_FALSE(settings.ApplyOverride("analytics_file_name=" + name)) << name;
    EXPECT_EQ(settings.AnalyticsFileName, ServiceSettings{}.AnalyticsFileName) << name;
  }
  ServiceSettings settings;
  // An ordinary name still passes, so the refusals above come from the names and not from the key.
  EXPECT_TRUE(settings.ApplyOverride("analytics_file_name=events.jsonl"));
  EXPECT_EQ(settings.AnalyticsFileName, "events.jsonl");
}

TEST(ServiceSettings, TheContentTokenIsNeverTakenFromTheCommandLine) {
  LogCapture capture;
  ServiceSettings settings;
  // Refusing is not enough: the value must be neither stored nor repeated in the message about the
  // refusal.
  EXPECT_FALSE(settings.ApplyOverride("content_token=cmdline-secret-42"));
  EXPECT_EQ(settings.GetString("content_token"), "");
  for (const LogLine& line : capture.Lines()) EXPECT_EQ(line.Message.find("cmdline-secret-42"), std::string::npos);
  // The same key is accepted from JSON, so the rule concerns the source and not the key.
  ServiceSettings fromFile = ServiceSettings::FromJson({{"content_token", "file-secret"}});
  EXPECT_EQ(fromFile.GetString("content_token"), "file-secret");
}
