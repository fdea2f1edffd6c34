/*
 * Runs the start-up routine of the Firebase manager frame by frame and checks whether it switches
 * on the analytics manager on the same node. The outcome depends on the process-wide
 * ServiceSettings: usable settings give an app and enabled analytics, while unusable ones log an
 * error and leave both off. In either case the routine has to reach its end, so start-up is not
 * held up.
 */
#include "runtime/Log.h"
#include "runtime/MainThreadQueue.h"
#include "runtime/SaveFile.h"
#include "services/AnalyticsManager.h"
#include "services/FirebaseManager.h"
#include "services/ServiceSettings.h"
#include "support/TestSupport.h"

#include <chrono>
#include <thread>

namespace {
class FirebaseManagerTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    SaveFile::SetBaseFolder(_dir.Path());
  }
  void TearDown() override {
    RuntimeTest::TearDown();
    // One test installs unusable settings, so the defaults are put back for whichever test runs
    // next.
    ServiceSettings::SetCurrent(ServiceSettings{});
    MainThreadQueue::Clear();
  }

  // Runs the start as the start-up sequence does and waits for it to end.
  void RunStart(FirebaseManager* firebase) {
    RoutineId id = firebase->StartRoutine(firebase->Initialize());
    auto start = std::chrono::steady_clock::now();
    // The ten second limit turns a routine that hangs into a failure instead of an endless loop.
    while (firebase->IsRoutineRunning(id) && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Step();
    }
    // A failed ASSERT only leaves this helper, so the calling test carries on with its own checks.
    ASSERT_FALSE(firebase->IsRoutineRunning(id));
  }

  TempDir _dir;
};
}  // namespace

TEST_F(FirebaseManagerTest, ConfiguredServicesEnableAnalytics) {
  Node* services = Root().CreateChild("Services");
  auto* analytics = services->AddComponent<AnalyticsManager>();
  auto* firebase = services->AddComponent<FirebaseManager>();
  LogCapture log;
  RunStart(firebase);
  EXPECT_TRUE(firebase->IsCheckFinished());
  EXPECT_TRUE(firebase->App().has_value());
  EXPECT_TRUE(analytics->FirebaseEnabled());
  std::vector<std::string> messages;
  for (const LogLine& line : log.Lines()) messages.push_back(line.Message);
  // The full list is compared, so an additional or reordered log line fails the test too.
  EXPECT_EQ(messages, (std::vector<std::string>{"Firebase: Start initializing", "Firebase: check and fix dependencies done.",
                                                "Firebase: End initializing"}));
}

TEST_F(FirebaseManagerTest, UnavailableServicesLeaveAnalyticsOff) {
  struct Case {
    std::string Name;
    ServiceSettings Settings;
    std::string Status;
  };
  ServiceSettings disabled;
  disabled.ServicesEnabled = false;
  ServiceSettings badAddress;
  badAddress.AnalyticsCollectorUrl = "ftp://collector.example/";
  for (const Case& c : std::vector<Case>{{"switched off", disabled, "UnavailableDisabled"},
                                         {"unsupported address", badAddress, "UnavailableInvalid"}}) {
    SCOPED_TRACE(c.Name);
    // Has to come before the start, which reads the current settings.
    ServiceSettings::SetCurrent(c.Settings);
    Node* services = Root().CreateChild("Services");
    auto* analytics = services->AddComponent<AnalyticsManager>();
    auto* firebase = services->AddComponent<FirebaseManager>();
    LogCapture log;
    RunStart(firebase);
    EXPECT_TRUE(firebase->IsCheckFinished());
    EXPECT_FALSE(firebase->App().has_value());
    EXPECT_FALSE(analytics->FirebaseEnabled());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Could not resolve all Firebase dependencies: " + c.Status));
    EXPECT_TRUE(log.Contains("Firebase: End initializing"));
    // Removes this case's managers, and steps a frame, before the next case adds its own pair.
    Node::Destroy(services);
    Step();
  }
}
