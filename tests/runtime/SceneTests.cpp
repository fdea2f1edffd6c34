/*
 * Checks how registered scene builders replace one another, by recording build and lifecycle calls
 * in one shared list and comparing their order. The fixture registers two small scenes whose nodes
 * carry a recording component; tests load them either at once or as a request that is served at
 * the end of the frame. The later tests cover what must outlast a change, such as nodes moved to
 * the persistent root and their routines, and what must not, such as the old scene's nodes and
 * pending destroy requests.
 */
#include "runtime/SceneManager.h"

#include "runtime/Component.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/RoutineScheduler.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shared by the builders and components of a test; SetUp clears it before the scenes are
// registered.
std::vector<std::string> calls;

class Recorder : public Component {
 public:
  // The label prefixes the entries: "logo" gives "logo.Awake".
  explicit Recorder(std::string label) : Label(std::move(label)) {}
  void Awake() override { calls.push_back(Label + ".Awake"); }
  void OnDisable() override { calls.push_back(Label + ".OnDisable"); }
  void OnDestroy() override { calls.push_back(Label + ".OnDestroy"); }
  std::string Label;
};

// Asks for a scene change from its Update, as the loading scene does when it is done.
class SceneSwitcher : public Component {
 public:
  explicit SceneSwitcher(std::string target) : _target(std::move(target)) {}
  void Update() override {
    SceneManager::LoadScene(_target);
    // Added after LoadScene has returned, so "asked" ahead of "build Play" proves that nothing was
    // built during Update.
    calls.push_back("asked");
  }

 private:
  std::string _target;
};

class SceneTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    calls.clear();
    // Registering only stores the builder; "build Loading" is recorded when the scene is loaded.
    SceneManager::Register("Loading", [](Node& root) {
      calls.push_back("build Loading");
      root.CreateChild("Logo")->AddComponent<Recorder>("logo");
    });
    SceneManager::Register("Play", [](Node& root) {
      calls.push_back("build Play");
      root.CreateChild("Board")->AddComponent<Recorder>("board");
    });
  }
};

using Calls = std::vector<std::string>;

TEST_F(SceneTest, LoadingReplacesTheActiveSceneOldOneFirst) {
  ASSERT_TRUE(SceneManager::LoadSceneNow("Loading"));
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Loading");
  ASSERT_TRUE(SceneManager::LoadSceneNow("Play"));
  // The old scene is disabled and destroyed before the new builder runs, so the two never exist
  // side by side.
  EXPECT_EQ(calls, (Calls{"build Loading", "logo.Awake", "logo.OnDisable", "logo.OnDestroy", "build Play",
                          "board.Awake"}));
  EXPECT_EQ(SceneManager::ActiveRoot().Find("Logo"), nullptr);
  EXPECT_NE(SceneManager::ActiveRoot().Find("Board"), nullptr);
  // Loading the same scene again builds it afresh.
  calls.clear();
  SceneManager::LoadSceneNow("Play");
  EXPECT_EQ(calls, (Calls{"board.OnDisable", "board.OnDestroy", "build Play", "board.Awake"}));
}

TEST_F(SceneTest, LoadSceneWaitsForTheEndOfTheFrame) {
  SceneManager::Register("Switching", [](Node& root) { root.CreateChild("S")->AddComponent<SceneSwitcher>("Play"); });
  SceneManager::LoadSceneNow("Switching");
  Step();
  EXPECT_EQ(calls, (Calls{"asked", "build Play", "board.Awake"}));
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Play");
}

TEST_F(SceneTest, UnknownSceneLogsAnErrorAndKeepsTheCurrentOne) {
  SceneManager::LoadSceneNow("Play");
  LogCapture log;
  EXPECT_FALSE(SceneManager::LoadSceneNow("Nowhere"));
  SceneManager::LoadScene("Nowhere");
  Step();
  // One error for each way of loading; the deferred request has had its frame by now.
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains("Scene 'Nowhere' couldn't be loaded"));
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Play");
  EXPECT_NE(SceneManager::ActiveRoot().Find("Board"), nullptr);
}

TEST_F(SceneTest, PersistentNodesSurviveSceneChanges) {
  SceneManager::LoadSceneNow("Loading");
  Node* keeper = SceneManager::ActiveRoot().CreateChild("Keeper");
  Node* inner = keeper->CreateChild("Inner");
  inner->AddComponent<Recorder>("keeper");
  SceneManager::DontDestroyOnLoad(inner);  // moves the whole top-level object
  EXPECT_EQ(keeper->Parent(), &SceneManager::PersistentRoot());
  EXPECT_TRUE(inner->IsActiveInHierarchy());
  SceneManager::DontDestroyOnLoad(keeper);  // a second call changes nothing
  SceneManager::DontDestroyOnLoad(nullptr);
  NodeRef ref(inner);
  // Forgets the entries from loading, so that the list below holds only the scene change. A
  // "keeper" entry in it would mean that the persistent component was touched.
  calls.clear();

  SceneManager::LoadScene("Play");
  Step();
  EXPECT_TRUE(ref.IsAlive());
  EXPECT_EQ(calls, (Calls{"logo.OnDisable", "logo.OnDestroy", "build Play", "board.Awake"}))
      << "persistent components are not disabled by the change";
  EXPECT_EQ(SceneManager::PersistentRoot().Find("Keeper/Inner"), inner);
}

TEST_F(SceneTest, RoutinesOfPersistentNodesGoOnAcrossTheChange) {
  class Ticker : public Component {
   public:
    void Start() override {
      // The component is passed as a parameter because the coroutine frame keeps parameters, while
      // a capture would vanish with the lambda.
      StartRoutine([](Ticker* self) -> Routine {
        for (;;) {
          co_await NextFrame();
          ++self->Ticks;
        }
      }(this));
    }
    int Ticks = 0;
  };
  SceneManager::LoadSceneNow("Loading");
  auto* kept = SceneManager::ActiveRoot().CreateChild("Kept")->AddComponent<Ticker>();
  SceneManager::DontDestroyOnLoad(&kept->GetNode());
  SceneManager::ActiveRoot().CreateChild("Lost")->AddComponent<Ticker>();
  Step(2);
  // The routine reaches its first wait in the first frame and ticks in the second: two frames, one
  // tick.
  EXPECT_EQ(kept->Ticks, 1);
  SceneManager::LoadScene("Play");
  Step(3);
  // One tick for each of the three frames, including the one in which the scene changed.
  EXPECT_EQ(kept->Ticks, 4);
  EXPECT_EQ(RoutineScheduler::RunningCount(), 1u) << "the scene's routine ended with its node";
}

TEST_F(SceneTest, ABuilderMayRegisterScenes) {
  SceneManager::Register("Boot", [](Node&) {
    // The registry changes while one of its own builders is running, which must neither disturb
    // that builder nor lose the new scene.
    SceneManager::Register("Late", [](Node& root) { root.CreateChild("LateNode"); });
  });
  SceneManager::LoadSceneNow("Boot");
  EXPECT_TRUE(SceneManager::IsRegistered("Late"));
  EXPECT_TRUE(SceneManager::LoadSceneNow("Late"));
  EXPECT_NE(SceneManager::ActiveRoot().Find("LateNode"), nullptr);
}

TEST_F(SceneTest, DestroyRequestsOfTheOldSceneDoNotLeakIntoTheNew) {
  SceneManager::LoadSceneNow("Loading");
  // The request is still open when the scene is replaced. Two frames follow, so that a late
  // destroy would show up as a missing Board.
  Node::Destroy(SceneManager::ActiveRoot().Find("Logo"));
  SceneManager::LoadScene("Play");
  Step();
  EXPECT_NE(SceneManager::ActiveRoot().Find("Board"), nullptr);
  Step();
  EXPECT_NE(SceneManager::ActiveRoot().Find("Board"), nullptr);
}

}  // namespace
