// Reduced motion: every celebration's quiet form against the figures in QuietMotion, sampled
// frame by frame through the tween library, and the full forms left as they were.
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/TweenManager.h"
#include "samples/TweenAnimationSamples.h"
#include "support/MotionTrace.h"
#include "support/TestSupport.h"
#include "ui/animations/AnimationArt.h"
#include "ui/animations/FlyingCurrencyArrivedEvent.h"
#include "ui/animations/LightSweep.h"
#include "ui/animations/QuietMotion.h"
#include "ui/animations/StarsSurroundTargetBoard.h"
#include "ui/animations/TweenAnimationManager.h"
#include "ui/sounds/GameSetting.h"
#include "ui/sounds/SoundManager.h"

#include <string>
#include <vector>

namespace {
constexpr double Frame = 1.0 / 60.0;
// One frame's worth of slack on the rate, for a fade that ends inside a frame.
constexpr float RateSlack = 1.05f;

class ReducedMotionTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    TweenManager::Install(*_app);
    _manager = TweenAnimationManager::Create(&Root());
    Root().CreateChild("Sounds")->AddComponent<SoundManager>()->soundClipInfors = SoundManager::DefaultTable();
    Step();
  }
  void TearDown() override {
    GameSetting::Reset();  // the loaded copy outlives the test
    RuntimeTest::TearDown();
  }
  // Runs frames until `node` is gone or `seconds` have passed, sampling each; answers the seconds run.
  double Run(MotionTrace& trace, const NodeRef& node, double seconds) {
    double run = 0;
    while (run < seconds && node.IsAlive()) {
      Step(1, Frame);
      run += Frame;
      trace.Sample(Frame);
    }
    return run;
  }

  TweenAnimationManager* _manager = nullptr;
};
}  // namespace

// Every celebration of the catalogue, quiet: it fades in and out once (never a strobe), no part
// brightens faster than a fifth-of-a-second fade, nothing spins, pops, bursts or flies, and it is
// over in QuietMotion::MaxSeconds (or, for those a popup keeps, still after its fade-in).
TEST_F(ReducedMotionTest, EveryCelebrationFadesSoftlyOnceAndEndsSoon) {
  ASSERT_TRUE(GameSetting::SetReducedMotion(true));
  LogCapture capture;
  int checked = 0;
  for (const std::string& id : TweenAnimationSamples::Ids()) {
    if (id == "HandMove") continue;  // the tutorial's gesture, below
    SCOPED_TRACE(id);
    int calls = 0;
    TweenAnimation* copy = _manager->Play(id, TweenAnimationSamples::Sample(id), [&calls] { ++calls; });
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsQuiet());
    EXPECT_FLOAT_EQ(copy->Pace(), 1);
    NodeRef node(&copy->GetNode());
    MotionTrace trace(&copy->GetNode());
    trace.Sample(0);
    EXPECT_FALSE(trace.ShowsAnything()) << "appears at once";
    const double ran = Run(trace, node, 4.0);
    const bool lasts = node.IsAlive();
    if (lasts) {
      // Kept by its popup: shown, still, and the same from frame to frame.
      EXPECT_TRUE(trace.ShowsAnything(0.3f));
      EXPECT_EQ(trace.MaxReversals(), 0);
      EXPECT_EQ(calls, 0);
      _manager->Destroy(id);
    } else {
      EXPECT_LE(ran, QuietMotion::MaxSeconds);
      EXPECT_GE(ran, QuietMotion::FadeInSeconds + QuietMotion::FadeOutSeconds) << "too short to be seen";
      EXPECT_EQ(trace.MaxReversals(), 1);
      EXPECT_EQ(calls, 1);
    }
    EXPECT_GT(trace.PeakAlpha(), 0.2f) << "never shown";
    EXPECT_LE(trace.MaxAlphaRate(), QuietMotion::MaxAlphaPerSecond * RateSlack);
    EXPECT_FALSE(trace.HasMoved());
    EXPECT_FALSE(trace.HasNewNodes()) << "bursts or fireworks";
    EXPECT_FALSE(_manager->IsAnimationPlaying(id));
    ++checked;
  }
  EXPECT_EQ(checked, 15);
  EXPECT_FALSE(capture.Contains("No such sound name found"));
}

// With the setting off each celebration plays its full form as before: at its own pace, and with
// the movement the quiet form leaves out (which the same trace sees, so it can tell them apart).
TEST_F(ReducedMotionTest, TheFullFormsStayAsTheyWere) {
  ASSERT_FALSE(GameSetting::ReducedMotion());
  for (const std::string& id : TweenAnimationSamples::Ids()) {
    SCOPED_TRACE(id);
    TweenAnimation* copy = _manager->Play(id, TweenAnimationSamples::Sample(id));
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsQuiet());
    EXPECT_FLOAT_EQ(copy->Pace(), 1);
    NodeRef node(&copy->GetNode());
    MotionTrace trace(&copy->GetNode());
    trace.Sample(0);
    Run(trace, node, 1.0);
    EXPECT_TRUE(trace.HasMoved() || trace.HasNewNodes());
    if (node.IsAlive()) _manager->Destroy(id);
    Step();
  }
}

// The coin flight's quiet form still pays: the arrival and the wallet's count-up are raised once,
// as the coin has faded in at the wallet.
TEST_F(ReducedMotionTest, TheQuietCoinFlightStillRaisesItsArrival) {
  ASSERT_TRUE(GameSetting::SetReducedMotion(true));
  std::vector<FlyingCurrencyArrivedEvent> arrivals;
  Subscription subscription = EventBus::Subscribe<FlyingCurrencyArrivedEvent>(
      [&arrivals](const FlyingCurrencyArrivedEvent& e) { arrivals.push_back(e); });
  ASSERT_NE(_manager->Play("FlyingCurrency", TweenAnimationSamples::Sample("FlyingCurrency")), nullptr);
  Step(static_cast<int>(QuietMotion::FadeInSeconds / Frame) - 2, Frame);
  EXPECT_TRUE(arrivals.empty());
  Step(4, Frame);
  ASSERT_EQ(arrivals.size(), 1u);
  EXPECT_EQ(arrivals[0].Amount, 30);
  Step(90, Frame);
  EXPECT_EQ(arrivals.size(), 1u);
  EXPECT_FALSE(_manager->IsAnimationPlaying("FlyingCurrency"));
}

// The tutorial hand shows a gesture, so it keeps its movement (at the reduced-motion pace).
TEST_F(ReducedMotionTest, TheTutorialHandKeepsItsGesture) {
  ASSERT_TRUE(GameSetting::SetReducedMotion(true));
  TweenAnimation* hand = _manager->Play("HandMove", TweenAnimationSamples::Sample("HandMove"));
  ASSERT_NE(hand, nullptr);
  EXPECT_FALSE(hand->IsQuiet());
  EXPECT_FLOAT_EQ(hand->Pace(), TweenAnimationManager::ReducedMotionPace);
  _manager->Destroy("HandMove");
}

// The small effects outside the catalogue, each with the setting on and off: a burst of sparkles,
// a spinning sunburst, the light sweep over the records board and the stars round it.
TEST_F(ReducedMotionTest, SparklesSweepsSpinsAndStarsKeepStill) {
  struct Case {
    const char* Name;
    void (*Start)(Node* parent);
  };
  const Case cases[] = {
      {"burst", [](Node* parent) { AnimationArt::Burst(parent, 12, 60, 120, 0.6f, Color::White()); }},
      {"spin", [](Node* parent) { AnimationArt::Spin(AnimationArt::Group(parent, "Rays", {100, 100})); }},
      {"sweep", [](Node* parent) { LightSweep::Create(parent, -200, 200)->Play(); }},
      {"stars", [](Node* parent) { StarsSurroundTargetBoard::Create(parent, 8, 170)->Play(0.4f); }},
  };
  for (bool reduced : {false, true}) {
    ASSERT_TRUE(GameSetting::SetReducedMotion(reduced));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (reduced ? " reduced" : " full"));
      Node* parent = AnimationArt::Group(_manager->canvasForAnimation, "Effect", {400, 400});
      NodeRef ref(parent);
      MotionTrace trace(parent);
      trace.Sample(0);
      c.Start(parent);
      Run(trace, ref, 1.0);
      if (reduced) {
        EXPECT_FALSE(trace.HasMoved());
        EXPECT_LE(trace.MaxAlphaRate(), QuietMotion::MaxAlphaPerSecond * RateSlack);
      } else {
        EXPECT_TRUE(trace.HasMoved() || trace.HasNewNodes());
      }
      Node::Destroy(parent);
      Step();
    }
  }
  // Nothing spins on: every tween of the effects is over.
  Step(30, Frame);
  EXPECT_EQ(TweenManager::ActiveCount(), 0u);
}
