// The loading scene: the progress bar steps by event, and the whole sequence from the logo to
// "Play" — with the installed pack, and with a pre-download that fails, after which the built-in
// definitions are still registered.
#include "content/RemoteAssetDownloader.h"
#include "content/RemoteAssetManager.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "runtime/StateDump.h"
#include "runtime/Text.h"
#include "services/ServiceSettings.h"
#include "support/TestSupport.h"
#include "ui/loading/LoadManager.h"
#include "ui/loading/LoadingProgress.h"

#include <gtest/gtest.h>

namespace {
const std::string InstalledPack = std::string(TESSERA_TEST_BINARY_DIR) + "/src/content";

class LoadingProgressTest : public RuntimeTest {};

class LoadManagerTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // The services sit under the persistent root so that the registry outlives the scene changes
    // and can be examined afterwards.
    Node* services = SceneManager::PersistentRoot().CreateChild("LoadServices");
    _registry = services->AddComponent<RemoteAssetManager>();
    services->AddComponent<RemoteAssetDownloader>();
    auto builtIn = std::make_shared<BlockSO>();
    // A recognisable id, so the tests can tell the built-in block from those of the pack.
    builtIn->Id = "00000000-0000-4000-8000-0000000b1111";
    _registry->LocalBlockSOList = {builtIn};
    SceneManager::Register(LoadManager::PlaySceneName, [](Node& root) { root.CreateChild("PlayRoot"); });
    LoadManager::Register(InstalledPack);
  }
  void TearDown() override {
    // Settings are global, so the defaults are put back for later tests.
    ServiceSettings::SetCurrent(ServiceSettings{});
    // A persistent node does not go away with a scene, so it is destroyed by hand, and a frame
    // passes before the base class tears down.
    Node::Destroy(SceneManager::PersistentRoot().FindChild("LoadServices"));
    Step();
    RuntimeTest::TearDown();
  }
  void UseSettings(nlohmann::json settings) {
    // The cache folder belongs to the test, so the first run starts empty while a second run in
    // the same test finds what the first one stored.
    settings["content_cache_dir"] = _cache.String();
    ServiceSettings::SetCurrent(ServiceSettings::FromJson(settings));
  }
  // Runs the loading scene until it has handed over to "Play".
  void RunLoading() {
    ASSERT_TRUE(SceneManager::LoadSceneNow(LoadManager::SceneName));
    // The limit of 300 frames turns a sequence that never ends into a failure of the check below.
    for (int frame = 0; frame < 300 && SceneManager::ActiveSceneName() != LoadManager::PlaySceneName; ++frame) Step();
    ASSERT_EQ(SceneManager::ActiveSceneName(), LoadManager::PlaySceneName);
  }
  std::vector<std::string> LoadLines(const LogCapture& capture) const {
    std::vector<std::string> lines;
    for (const LogLine& line : capture.Lines()) {
      if (line.Message.starts_with("[Load]")) lines.push_back(line.Message);
    }
    return lines;
  }

  TempDir _cache;
  RemoteAssetManager* _registry = nullptr;
};
}  // namespace

TEST_F(LoadingProgressTest, TenProgressEventsStepTheBarUpToEightTenths) {
  Node* widget = Root().CreateChild("Progress");
  auto* bar = widget->AddComponent<Image>();
  auto* progress = widget->AddComponent<LoadingProgress>();
  progress->_progressBar = bar;
  progress->_progressText = widget->CreateChild("Text")->AddComponent<Text>();
  LoadRemoteEvent::Trigger(LoadRemoteEventType::StartDownloading);
  // The bar is given 15 frames after each event to reach its new fill before it is read.
  Step(15);
  EXPECT_FLOAT_EQ(bar->FillAmount(), 0);
  std::vector<float> fills;
  for (int i = 0; i < 10; ++i) {
    LoadRemoteEvent::Trigger(LoadRemoteEventType::ProcessDownloading);
    Step(15);
    fills.push_back(bar->FillAmount());
  }
  // Each event adds a tenth, so the eighth brings 0.8; the ninth and tenth add nothing, and the
  // rest is left for the end of loading.
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(fills[i], 0.1f * (i + 1), 1e-4) << i;
  EXPECT_NEAR(fills[8], 0.8f, 1e-4);
  EXPECT_NEAR(fills[9], 0.8f, 1e-4);
  LoadRemoteEvent::Trigger(LoadRemoteEventType::EndLoadingAsset);
  Step(15);
  EXPECT_FLOAT_EQ(bar->FillAmount(), 1);
  LoadRemoteEvent::Trigger(LoadRemoteEventType::EndDownloadingFail);
  // Read without a frame in between: a failure empties the bar at once instead of sliding back.
  EXPECT_FLOAT_EQ(bar->FillAmount(), 0);
  EXPECT_FALSE(progress->_progressText->String().empty());
}

TEST_F(LoadManagerTest, TheInstalledPackLoadsAndThePlaySceneFollows) {
  UseSettings(nlohmann::json::object());
  LogCapture capture;
  RunLoading();
  std::vector<std::string> lines = LoadLines(capture);
  // Must be an assertion that stops the test, because the lines below index into the list.
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines.front(), "[Load] Start");
  EXPECT_EQ(lines[1], "[Load] Show logo");
  EXPECT_EQ(lines.back(), "[Load] Entering Play scene -----------------------------------------------------------");
  EXPECT_TRUE(capture.Contains("Downloader: Predownload status Succeeded"));
  // The built-in block first, then the pack's blocks.
  ASSERT_GT(_registry->BlockSOList().size(), 1u);
  EXPECT_EQ(_registry->BlockSOList()[0]->Id, "00000000-0000-4000-8000-0000000b1111");
  EXPECT_NE(_registry->GetRemoteContentVersion(), "");

  // A second start finds everything cached: no update, so no progress widget.
  capture.Clear();
  RunLoading();
  EXPECT_TRUE(capture.Contains("Downloader: Predownload cached already"));
}

TEST_F(LoadManagerTest, AFailedPreDownloadStillRegistersTheBuiltInsAndEntersPlay) {
  UseSettings({{"content_base_url", "http://127.0.0.1:1"}, {"content_timeout_seconds", 0.5}});
  // Starts from an empty registry, so the single block found at the end was registered by this
  // run.
  _registry->UnloadAllRemoteAsset();
  LogCapture capture;
  RunLoading();
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Downloader: the content catalogue did not start"));
  // After a failed pre-download the remote step is skipped, yet the sequence still goes on to
  // "Play".
  EXPECT_FALSE(capture.Contains("[Load] Start loading remote asset"));
  ASSERT_EQ(_registry->BlockSOList().size(), 1u);
  EXPECT_EQ(_registry->BlockSOList()[0]->Id, "00000000-0000-4000-8000-0000000b1111");
}

TEST_F(LoadManagerTest, TheAppsFirstScreenIsAskedForWhenLoadingEnds) {
  UseSettings(nlohmann::json::object());
  // No scene has this name, so reading the answer too early, at registration, would not lead to
  // "Menu".
  std::string firstScreen = "NotYetDecided";
  SceneManager::Register("Menu", [](Node& root) { root.CreateChild("MenuRoot"); });
  // Registers the loading scene again, this time with a function that names the first screen, in
  // place of the plain registration from SetUp.
  LoadManager::Register(InstalledPack, [&firstScreen] { return firstScreen; });
  // Decided after the scene was registered, as a consent gate would.
  firstScreen = "Menu";
  ASSERT_TRUE(SceneManager::LoadSceneNow(LoadManager::SceneName));
  Step();
  // While it loads the state dump says so; the section goes with the scene.
  ASSERT_TRUE(StateDump::Collect().contains("loading"));
  EXPECT_EQ(StateDump::Collect()["loading"]["enteringPlay"], false);
  // Stops on leaving the loading scene, whatever comes next, so that a wrong target shows in the
  // check and not as a timeout.
  for (int frame = 0; frame < 300 && SceneManager::ActiveSceneName() == LoadManager::SceneName; ++frame) Step();
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Menu");
  // One more frame lets the old scene go before its section is looked for.
  Step();
  EXPECT_FALSE(StateDump::Collect().contains("loading"));

  // No answer falls back to "Play".
  firstScreen.clear();
  ASSERT_TRUE(SceneManager::LoadSceneNow(LoadManager::SceneName));
  for (int frame = 0; frame < 300 && SceneManager::ActiveSceneName() == LoadManager::SceneName; ++frame) Step();
  EXPECT_EQ(SceneManager::ActiveSceneName(), LoadManager::PlaySceneName);
}
