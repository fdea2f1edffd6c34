/*
 * Checks the order of stages within one App frame, when hooks, destruction, pause and quit take
 * effect, and what is left after the App is replaced. The Staged component and the hooks append
 * labels to one shared list, and most checks compare that list with an expected sequence. The
 * fixture empties it before each test, and some tests empty it again after warm-up frames.
 */
#include "runtime/App.h"

#include "runtime/Component.h"
#include "runtime/Node.h"
#include "runtime/Routine.h"
#include "runtime/Time.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> calls;

class Staged : public Component {
 public:
  explicit Staged(std::string label) : Label(std::move(label)) {}
  void Start() override {
    // The label is passed as a parameter because a coroutine copies its parameters into its own
    // frame. A capture would stay in the lambda object, which is gone once this statement ends,
    // while the routine runs on.
    StartRoutine([](std::string label) -> Routine {
      for (;;) {
        // The first wait comes before any logging, so starting the routine adds nothing to the
        // list.
        co_await NextFrame();
        calls.push_back(label + ".routine");
        co_await EndOfFrame();
        calls.push_back(label + ".endOfFrame");
      }
    }(Label));
  }
  void Update() override { calls.push_back(Label + ".Update"); }
  void OnApplicationPause(bool paused) override { calls.push_back(Label + (paused ? ".Pause" : ".Resume")); }
  void OnApplicationQuit() override { calls.push_back(Label + ".Quit"); }
  std::string Label;
};

class AppTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    calls.clear();
  }
};

using Calls = std::vector<std::string>;

TEST_F(AppTest, OneFrameRunsItsStagesInAFixedOrder) {
  Root().CreateChild("S")->AddComponent<Staged>("s");
  // Hooks are added in the reverse of the expected stage order, so the result cannot come from
  // registration order. Only the two Input hooks share a stage, and they keep the order they were
  // added in.
  _app->AddHook(FrameStage::Draw, [] { calls.push_back("Draw"); });
  _app->AddHook(FrameStage::EndOfFrame, [] { calls.push_back("EndHook"); });
  _app->AddHook(FrameStage::Tweens, [] { calls.push_back("Tweens"); });
  _app->AddHook(FrameStage::Input, [] { calls.push_back("Input"); });
  _app->AddHook(FrameStage::Input, [] { calls.push_back("Input2"); });
  Step();  // Start runs the routine to its first wait
  calls.clear();
  Step();
  EXPECT_EQ(calls, (Calls{"Input", "Input2", "s.Update", "s.routine", "Tweens", "s.endOfFrame", "EndHook", "Draw"}));
}

TEST_F(AppTest, RemovedHooksStopAndHooksAddedByHooksRunTheSameFrame) {
  uint64_t id = _app->AddHook(FrameStage::Tweens, [] { calls.push_back("removed"); });
  _app->AddHook(FrameStage::Tweens, [this] {
    calls.push_back("adder");
    // The list holds one entry only on the first call, which stops the hook from adding another
    // one every time it runs.
    if (calls.size() == 1) _app->AddHook(FrameStage::Tweens, [] { calls.push_back("added"); });
  });
  _app->RemoveHook(id);
  Step();
  EXPECT_EQ(calls, (Calls{"adder", "added"}));
}

TEST_F(AppTest, DestructionIsAppliedBeforeDrawing) {
  Node* doomed = Root().CreateChild("Doomed");
  NodeRef ref(doomed);
  // Starts as true so that the test also fails if the Draw hook never runs. The NodeRef can be
  // asked after the node is gone, where the raw pointer could not.
  bool aliveAtDraw = true;
  _app->AddHook(FrameStage::Draw, [&] { aliveAtDraw = ref.IsAlive(); });
  Node::Destroy(doomed);
  Step();
  EXPECT_FALSE(aliveAtDraw);
}

TEST_F(AppTest, TimeAdvancesPerFrameAndPauseStopsGameTimeOnly) {
  Step(2, 0.5);
  EXPECT_EQ(Time::FrameCount(), 2u);
  EXPECT_DOUBLE_EQ(Time::GameTime(), 1.0);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.5f);
  Time::SetPaused(true);
  Step(1, 0.5);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.0f);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.5f);
  EXPECT_DOUBLE_EQ(Time::GameTime(), 1.0);
  EXPECT_DOUBLE_EQ(Time::RealTime(), 1.5);
  Time::SetPaused(false);
  // At scale 2 a frame of 0.25 s adds 0.5 s of game time, from 1.0 to 1.5, while real time goes
  // from 1.5 to 1.75. The negative scale set next is held at 0.
  Time::SetTimeScale(2);
  Step(1, 0.25);
  EXPECT_DOUBLE_EQ(Time::GameTime(), 1.5);
  Time::SetTimeScale(-3);
  EXPECT_FLOAT_EQ(Time::TimeScale(), 0.0f);
  Step(1, -1.0);  // a clock going backwards counts as no time
  EXPECT_DOUBLE_EQ(Time::RealTime(), 1.75);
}

TEST_F(AppTest, PauseResumeAndQuitReachActiveComponentsEverywhere) {
  Root().CreateChild("Scene")->AddComponent<Staged>("scene");
  Node* persistent = SceneManager::PersistentRoot().CreateChild("Keeper");
  persistent->AddComponent<Staged>("keeper");
  Node* off = Root().CreateChild("Off");
  off->AddComponent<Staged>("off");
  off->SetActive(false);
  auto* disabled = Root().CreateChild("Disabled")->AddComponent<Staged>("disabled");
  disabled->SetEnabled(false);

  // No frame has run since the components were added, so these calls do not wait for Start. The
  // persistent root is told before the scene, although its component was added later.
  _app->NotifyPause(true);
  _app->NotifyPause(false);
  EXPECT_EQ(calls, (Calls{"keeper.Pause", "scene.Pause", "keeper.Resume", "scene.Resume"}));
  calls.clear();
  EXPECT_FALSE(_app->IsQuitRequested());
  _app->NotifyQuit();
  _app->NotifyQuit();
  EXPECT_EQ(calls, (Calls{"keeper.Quit", "scene.Quit"})) << "quit is told once";
  EXPECT_TRUE(_app->IsQuitRequested());
}

TEST_F(AppTest, ANewAppStartsFromAClearState) {
  Root().CreateChild("Old")->AddComponent<Staged>("old");
  Step(3);
  // The old App is destroyed first; assigning the new one directly would construct it while the
  // old one still existed.
  _app.reset();
  EXPECT_FALSE(App::Exists());
  _app = std::make_unique<App>();
  EXPECT_TRUE(App::Exists());
  EXPECT_EQ(&App::Current(), _app.get());
  EXPECT_EQ(Time::FrameCount(), 0u);
  EXPECT_EQ(Root().ChildCount(), 0u);
  calls.clear();
  Step();
  EXPECT_TRUE(calls.empty()) << "nothing of the old run survives, routines included";
}

}  // namespace
