/*
 * Checks how SystemManager keeps its record and when it allows the rate prompt. The record is JSON
 * text under "SystemData" in PreferenceStore; it is loaded when the component is added and written
 * back when the player answers. The prompt decision combines that record, the time from Clock and
 * two remote configuration values. Tests therefore store the record and fetch the configuration
 * before adding the manager, and set the clock before each check that depends on time.
 */
#include "runtime/Clock.h"
#include "runtime/Log.h"
#include "runtime/MainThreadQueue.h"
#include "runtime/PreferenceStore.h"
#include "runtime/SaveFile.h"
#include "services/RemoteConfigManager.h"
#include "services/ServiceSettings.h"
#include "services/SystemManager.h"
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

namespace {
class SystemManagerTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // Save files go to this test's own temporary folder, which has to be in place before a manager
    // is added.
    SaveFile::SetBaseFolder(_dir.Path());
  }
  void TearDown() override {
    RuntimeTest::TearDown();
    // A time set by one test would otherwise stay in force for the next.
    Clock::Reset();
    ServiceSettings::SetCurrent(ServiceSettings{});
    MainThreadQueue::Clear();
  }

  // Adding the component already loads or creates the record, so a test that needs a stored one
  // calls StoreRecord first.
  SystemManager* AddManager() { return Root().CreateChild("System")->AddComponent<SystemManager>(); }

  // A started remote configuration whose fetched document is `json` (read from a file://).
  RemoteConfigManager* AddRemoteConfig(const std::string& json) {
    // The document must be on disk before the routine starts, since the fetch reads it from there.
    WriteFileText(_dir.Path() / "remote.json", json);
    ServiceSettings settings;
    settings.RemoteConfigUrl = "file://" + (_dir.Path() / "remote.json").string();
    ServiceSettings::SetCurrent(settings);
    auto* config = Root().CreateChild("Remote")->AddComponent<RemoteConfigManager>();
    config->StartRoutine(config->Initialize());
    // The wait uses the real steady clock, because Clock may be set to a fixed time.
    auto start = std::chrono::steady_clock::now();
    while (config->GetLastFetchStatus() == LastFetchStatus::Pending &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      Step();
    }
    // GoogleTest's ASSERT macros need a function that returns void, so this one uses EXPECT. After
    // a wait that ran out, the status is still Pending and fails here.
    EXPECT_EQ(config->GetLastFetchStatus(), LastFetchStatus::Success);
    return config;
  }

  // A failed ASSERT leaves only this helper; the calling test is marked as failed but goes on.
  static void StoreRecord(const std::string& text) { ASSERT_TRUE(PreferenceStore::SetString("SystemData", text).IsOk()); }

  // As a member it outlives TearDown, so the folder still exists while nodes are being destroyed.
  TempDir _dir;
};
}  // namespace

TEST_F(SystemManagerTest, FirstRunSavesTheDefaultRecordAtOnce) {
  ASSERT_FALSE(PreferenceStore::HasKey("SystemData"));
  LogCapture log;
  AddManager();
  EXPECT_TRUE(log.Contains("Default System Data: "));
  // Comparing parsed JSON makes key order and spacing irrelevant, while a missing or extra field
  // still fails.
  nlohmann::json stored = nlohmann::json::parse(PreferenceStore::GetString("SystemData"));
  EXPECT_EQ(stored, nlohmann::json({{"PreviousAppVersion", ""},
                                    {"PrivacyPolicyVersion", 0},
                                    {"HasFirstOpened", false},
                                    {"FirstOpenDateTime", ""},
                                    {"LastOpenDateTime", ""},
                                    {"HasRated", false},
                                    {"LastRatedSelection", ""}}));
}

TEST_F(SystemManagerTest, StoredRecordIsLoadedAndUnwrittenFieldsSurviveAnAnswer) {
  StoreRecord(R"({"PreviousAppVersion":"2.0.3","PrivacyPolicyVersion":1,"HasRated":false,
                  "LastRatedSelection":"2025-01-01 10:00:00"})");
  LogCapture log;
  SystemManager* manager = AddManager();
  EXPECT_TRUE(log.Contains("Loaded System Data: "));
  EXPECT_EQ(manager->Data().LastRatedSelection, "2025-01-01 10:00:00");
  // A fixed time lets the stamp written by SetRated be compared to the second.
  Clock::Set(At(2025, 3, 4, 12, 30, 15));
  manager->SetRated(true);
  nlohmann::json stored = nlohmann::json::parse(PreferenceStore::GetString("SystemData"));
  EXPECT_EQ(stored["HasRated"], true);
  EXPECT_EQ(stored["LastRatedSelection"], "2025-03-04 12:30:15");
  // SetRated writes the whole record, so fields it does not change must be carried over from what
  // was loaded.
  EXPECT_EQ(stored["PreviousAppVersion"], "2.0.3");
  EXPECT_EQ(stored["PrivacyPolicyVersion"], 1);
}

TEST_F(SystemManagerTest, UnreadableRecordIsLoggedAndKeptUntilTheNextAnswer) {
  // The text is cut off in the middle of "true", so it cannot be parsed.
  StoreRecord("{\"HasRated\": tru");
  LogCapture log;
  SystemManager* manager = AddManager();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "System Data could not be read"));
  EXPECT_FALSE(manager->Data().HasRated);
  // The manager works with defaults in memory, but loading does not overwrite the damaged text.
  EXPECT_EQ(PreferenceStore::GetString("SystemData"), "{\"HasRated\": tru");
}

TEST_F(SystemManagerTest, RatePromptNeedsAHighlyActivePlayer) {
  SystemManager* manager = AddManager();  // no remote configuration: its default (false) applies
  LogCapture log;
  EXPECT_FALSE(manager->RatePromptConditionCheck());
  EXPECT_TRUE(log.Contains("RemoteConfig Data[IsHighlyActiveUser]: False"));
  // The debug switch lets the prompt through although the player is not highly active.
  manager->SetDebugRate(true);
  EXPECT_TRUE(manager->RatePromptConditionCheck());
}

TEST_F(SystemManagerTest, RatePromptCycle) {
  // The document sets no cycle length, so the default of 7 days applies to the cases below.
  AddRemoteConfig(R"({"is_highly_active_user": true})");
  SystemManager* manager = AddManager();
  const DateTime answered = At(2025, 3, 1, 9, 0, 0);
  struct Case {
    std::string Name;
    std::string Stored;  // the record before the check
    DateTime Now;
    bool Expected;
  };
  auto record = [](bool rated, const std::string& when) {
    return nlohmann::json({{"HasRated", rated}, {"LastRatedSelection", when}}).dump();
  };
  // The wait must be longer than the cycle: exactly seven days is still too early, one second more
  // is enough. From 25 February 23:00 to 5 March 00:00 in 2025 is seven days and one hour. An
  // answer time that cannot be read does not block the prompt.
  std::vector<Case> cases = {
      {"never answered", record(false, ""), answered, true},
      {"rated is final", record(true, "2025-03-01 09:00:00"), At(2026, 3, 1), false},
      {"later, three days on", record(false, "2025-03-01 09:00:00"), At(2025, 3, 4, 9, 0, 0), false},
      {"later, exactly seven days on", record(false, "2025-03-01 09:00:00"), At(2025, 3, 8, 9, 0, 0), false},
      {"later, seven days and a second on", record(false, "2025-03-01 09:00:00"), At(2025, 3, 8, 9, 0, 1), true},
      {"later, across a month end", record(false, "2025-02-25 23:00:00"), At(2025, 3, 5, 0, 0, 0), true},
      {"answer time in another format", record(false, "03/01/2025 9:00"), answered, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    StoreRecord(c.Stored);
    // One manager serves all cases, so it has to reload; otherwise it would judge by the record of
    // the case before.
    manager->LoadSystemData();
    Clock::Set(c.Now);
    EXPECT_EQ(manager->RatePromptConditionCheck(), c.Expected);
  }
}

TEST_F(SystemManagerTest, LaterAnswerComesBackAfterTheConfiguredCycle) {
  AddRemoteConfig(R"({"is_highly_active_user": true, "rate_prompt_cycle_in_days": 2})");
  SystemManager* manager = AddManager();
  Clock::Set(At(2025, 6, 10, 20, 0, 0));
  manager->SetRated(false);
  EXPECT_EQ(manager->Data().LastRatedSelection, "2025-06-10 20:00:00");
  // Exactly 48 hours after the answer, which is not yet past the two-day cycle; the check one
  // second later is.
  Clock::Set(At(2025, 6, 12, 20, 0, 0));
  EXPECT_FALSE(manager->RatePromptConditionCheck());
  Clock::Set(At(2025, 6, 12, 20, 0, 1));
  LogCapture log;
  EXPECT_TRUE(manager->RatePromptConditionCheck());
  EXPECT_TRUE(log.Contains("Diff from last rate: "));
  manager->SetRated(true);
  // Years later the prompt stays away, because a given rating ends the cycle for good.
  Clock::Set(At(2030, 1, 1));
  EXPECT_FALSE(manager->RatePromptConditionCheck());
}
