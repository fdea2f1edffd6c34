/*
 * Drives tweens through a running app in frames of a chosen length and compares node, graphic and
 * number values with results worked out by hand. The fixture installs the tween manager on the app
 * and makes one target node; a test then starts tweens on it, steps frames, and reads back the
 * property, the handle's state or the list of callback names. Most curves are set to linear where
 * a midway value is checked, so the expected number is plain proportion. Later tests compare whole
 * runs frame by frame, against the curve formula or against a twin tween stepped another way.
 */
#include "runtime/Component.h"
#include "runtime/Graphic.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/Sequence.h"
#include "runtime/Time.h"
#include "runtime/Tween.h"
#include "runtime/TweenManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {
// A graphic with a real fill amount, like a filled UI image.
class FilledGraphic : public Graphic {
 public:
  float FillAmount() const override { return _fill; }
  void SetFillAmount(float amount) override { _fill = amount; }

 private:
  // Starts full, so a test that wants to see the fill grow must set it to 0 first.
  float _fill = 1.0f;
};

// A tolerance of 0 asks for exact equality, which the tests use where a tween must land on its end
// value or must not write at all.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TweenTest : public RuntimeTest {
 protected:
  void SetUp() override {
    // The base fixture comes first: Install takes the app from it, and the target node is made
    // under its root.
    RuntimeTest::SetUp();
    TweenManager::Install(*_app);
    _node = Root().CreateChild("Target");
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp, so the manager is reset while the base fixture is
    // still up.
    TweenManager::Reset();
    RuntimeTest::TearDown();
  }
  // One frame of the loop lasting `seconds` (tweens step inside it).
  void Frame(double seconds) { Step(1, seconds); }

  // Belongs to the scene below Root(), so the fixture only borrows it and must not delete it.
  Node* _node = nullptr;
  // Callbacks push a name here as they run, so comparing the whole list checks order and count
  // together. Tests that loop over cases clear it between them.
  std::vector<std::string> _events;
};

TEST_F(TweenTest, LocalMoveEasesFromTheStartValueToTheEndAndStopsThere) {
  _node->SetLocalPosition({1, 0, 0});
  // x runs 1 to 3 and y 0 to 4: after 0.25 s that is 1 + 2 * 0.25 = 1.5 and 1, after 0.75 s it is
  // 2.5 and 3.
  Tween tween = Tween::LocalMove(_node, {3, 4, 0}, 1.0f).SetEase(Ease::Linear);
  EXPECT_TRUE(tween.IsActive());
  Frame(0.25);
  ExpectNear(_node->LocalPosition(), {1.5f, 1, 0});
  Frame(0.5);
  ExpectNear(_node->LocalPosition(), {2.5f, 3, 0});
  Frame(0.5);  // past the end: lands exactly on it
  ExpectNear(_node->LocalPosition(), {3, 4, 0}, 0);
  EXPECT_FALSE(tween.IsActive());
  // Moving the node by hand after the end shows that the finished tween no longer writes: one that
  // still did would put it back at {3, 4, 0}.
  _node->SetLocalPosition({0, 0, 0});
  Frame(0.5);
  ExpectNear(_node->LocalPosition(), {0, 0, 0}, 0);
}

TEST_F(TweenTest, EachShortcutDrivesItsOwnProperty) {
  Node* parent = Root().CreateChild("Parent");
  // The offset parent makes world and local positions differ. The child starts at world x 10 and
  // heads for 12, so halfway it is at 11 in the world but at 1 in its parent's space.
  parent->SetLocalPosition({10, 0, 0});
  Node* child = parent->CreateChild("Child");
  auto* graphic = child->AddComponent<FilledGraphic>();
  graphic->SetColor(Color(1, 1, 1, 1));
  graphic->SetFillAmount(0);
  child->SetLocalEulerAngles({5, 0, 0});

  Tween::Move(child, {12, 2, 0}, 1).SetEase(Ease::Linear);
  Tween::Scale(child, 3.0f, 1).SetEase(Ease::Linear);
  // Two tweens share one set of angles, so each may change only its own axis: z gets half of 90, y
  // gets half of 180, and the 5 on x must survive both.
  Tween::RotateZ(child, 90, 1).SetEase(Ease::Linear);
  Tween::RotateY(child, 180, 1).SetEase(Ease::Linear);
  Tween::Fade(graphic, 0, 1).SetEase(Ease::Linear);
  Tween::Fill(graphic, 1, 1).SetEase(Ease::Linear);
  Frame(0.5);
  ExpectNear(child->Position(), {11, 1, 0});
  ExpectNear(child->LocalPosition(), {1, 1, 0});
  ExpectNear(child->LocalScale(), {2, 2, 2});
  ExpectNear(child->LocalEulerAngles(), {5, 90, 45});  // x untouched by the axis tweens
  EXPECT_NEAR(graphic->Alpha(), 0.5f, 1e-5f);
  EXPECT_NEAR(graphic->FillAmount(), 0.5f, 1e-5f);

  // Starts while the fade still has half its time to go. In the next frame the older fade steps
  // first and finishes at alpha 0; only then does this tween take its start colour, so halfway its
  // alpha is 0.5. Red goes from 1 to 0 and is at 0.5 as well.
  Tween::ColorTo(graphic, Color(0, 0, 1, 1), 1).SetEase(Ease::Linear);
  Frame(0.5);
  EXPECT_NEAR(graphic->GetColor().r, 0.5f, 1e-5f);
  EXPECT_NEAR(graphic->GetColor().b, 1.0f, 1e-5f);
  EXPECT_NEAR(graphic->GetColor().a, 0.5f, 1e-5f);  // from 0, where the finished fade left it, to 1
}

TEST_F(TweenTest, NumberTweensWriteThroughPointerAccessorsAndCallback) {
  float value = 2;
  float stored = 0;
  float seen = -1;
  Tween::To(&value, 4, 1).SetEase(Ease::Linear);
  // The getter supplies the start value, 0 here, and the setter receives each new one: 10 * 0.25 =
  // 2.5. The locals are captured by reference and must outlive the tween's last step.
  Tween::To([&stored] { return stored; }, [&stored](float v) { stored = v; }, 10, 1).SetEase(Ease::Linear);
  Tween::Number(100, 200, 1, [&seen](float v) { seen = v; }).SetEase(Ease::Linear);
  Frame(0.25);
  EXPECT_NEAR(value, 2.5f, 1e-5f);
  EXPECT_NEAR(stored, 2.5f, 1e-5f);
  EXPECT_NEAR(seen, 125, 1e-4f);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsTakenWhenTheTweenStarts) {
  int started = 0;
  Tween tween = Tween::LocalMoveX(_node, 10, 1)
                    .SetEase(Ease::Linear)
                    .SetDelay(0.5f)
                    .OnStart([&started] { ++started; });
  Frame(0.25);
  EXPECT_EQ(started, 0);
  _node->SetLocalPosition({4, 7, 0});  // moved during the delay
  Frame(0.5);                           // 0.25 of delay left, then 0.25 into the tween
  EXPECT_EQ(started, 1);
  // From 4 a quarter of the way to 10 is 4 + 6 * 0.25 = 5.5. A start taken when the tween was made
  // would give 2.5, and an x tween that wrote the whole position would lose the 7 on y.
  ExpectNear(_node->LocalPosition(), {5.5f, 7, 0});
  EXPECT_NEAR(tween.Elapsed(), 0.25f, 1e-6f);
}

TEST_F(TweenTest, CallbacksRunInLifeOrderAndOnlyOnce) {
  Tween::LocalMove(_node, {1, 0, 0}, 0.5f)
      .OnStart([this] { _events.push_back("start"); })
      .OnUpdate([this] { _events.push_back("update"); })
      .OnComplete([this] { _events.push_back("complete"); })
      .OnKill([this] { _events.push_back("kill"); });
  Frame(0.25);
  Frame(0.25);
  // The tween ended on the second frame, which gave both an update and the completion; this extra
  // frame would expose any callback that ran again.
  Frame(0.25);
  EXPECT_EQ(_events, (std::vector<std::string>{"start", "update", "update", "complete", "kill"}));
}

TEST_F(TweenTest, KillStopsWhereItIsAndKillWithCompleteJumpsToTheEnd) {
  struct Case {
    bool Complete;
    float ExpectedX;
    std::vector<std::string> Events;
  };
  // Both cases are stopped a quarter of the way along: a plain kill leaves x at 2 * 0.25 = 0.5 and
  // reports only the kill, while completing first moves x to 2 and reports the completion before
  // the kill.
  for (const Case& c : {Case{false, 0.5f, {"kill"}}, Case{true, 2.0f, {"complete", "kill"}}}) {
    SCOPED_TRACE(c.Complete);
    _events.clear();
    _node->SetLocalPosition({0, 0, 0});
    Tween tween = Tween::LocalMoveX(_node, 2, 1)
                      .SetEase(Ease::Linear)
                      .OnComplete([this] { _events.push_back("complete"); })
                      .OnKill([this] { _events.push_back("kill"); });
    Frame(0.25);
    tween.Kill(c.Complete);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_NEAR(_node->LocalPosition().x, c.ExpectedX, 1e-5f);
    Frame(0.25);
    EXPECT_NEAR(_node->LocalPosition().x, c.ExpectedX, 1e-5f);
    EXPECT_EQ(_events, c.Events);
    tween.Kill(true);  // stale: nothing happens
    EXPECT_EQ(_events, c.Events);
  }
}

TEST_F(TweenTest, CompleteBeforeTheStartStillRunsStartAndEndsOnTheFinalLoopValue) {
  struct Case {
    int Loops;
    LoopType Type;
    float ExpectedX;
  };
  // Each pass covers 2 units. Two yoyo passes end back at 0, three end at the far side, and three
  // incremental passes add up to 3 * 2 = 6.
  const Case cases[] = {
      {1, LoopType::Restart, 2}, {2, LoopType::Yoyo, 0}, {3, LoopType::Yoyo, 2}, {3, LoopType::Incremental, 6}};
  for (const Case& c : cases) {
    _events.clear();
    _node->SetLocalPosition({0, 0, 0});
    Tween tween = Tween::LocalMoveX(_node, 2, 1)
                      .SetDelay(5)
                      .SetLoops(c.Loops, c.Type)
                      .OnStart([this] { _events.push_back("start"); })
                      .OnComplete([this] { _events.push_back("complete"); });
    tween.Complete();
    EXPECT_NEAR(_node->LocalPosition().x, c.ExpectedX, 1e-5f) << c.Loops;
    EXPECT_EQ(_events, (std::vector<std::string>{"start", "complete"}));
    EXPECT_FALSE(tween.IsActive());
  }
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncrementCarryingTheLeftoverTime) {
  struct Case {
    LoopType Type;
    float At1_25, At2_5;  // x after 1.25 s and after 2.5 s of a 0..1 linear tween
  };
  // After 1.25 s one loop is done and 0.25 s carries into the second. Restart shows 0.25, yoyo is
  // on its way back at 1 - 0.25 = 0.75, and incremental stands on the first loop's end at 1.25.
  // After 2.5 s the third loop is half done, which for yoyo is a forward one.
  const Case cases[] = {{LoopType::Restart, 0.25f, 0.5f},
                        {LoopType::Yoyo, 0.75f, 0.5f},
                        {LoopType::Incremental, 1.25f, 2.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Type));
    _node->SetLocalPosition({0, 0, 0});
    Tween tween = Tween::LocalMoveX(_node, 1, 1).SetEase(Ease::Linear).SetLoops(3, c.Type);
    Frame(1.25);
    EXPECT_NEAR(_node->LocalPosition().x, c.At1_25, 1e-5f);
    EXPECT_EQ(tween.CompletedLoops(), 1);
    Frame(1.25);
    EXPECT_NEAR(_node->LocalPosition().x, c.At2_5, 1e-5f);
    EXPECT_TRUE(tween.IsActive());
    // Brings the total to 3.5 s, past the three loops of 1 s.
    Frame(1.0);
    EXPECT_FALSE(tween.IsActive());
  }
}

TEST_F(TweenTest, EndlessLoopsNeverCompleteUntilKilled) {
  int completed = 0;
  Tween tween = Tween::LocalMoveX(_node, 1, 0.5f)
                    .SetLoops(InfiniteLoops, LoopType::Yoyo)
                    .OnComplete([&completed] { ++completed; });
  // Ten seconds in small frames, enough for twenty loops of 0.5 s.
  Step(600, 1.0 / 60.0);
  EXPECT_TRUE(tween.IsActive());
  EXPECT_EQ(completed, 0);
  // An endless tween reports a huge duration instead of a real length, and its progress stays at 0
  // however long it has played.
  EXPECT_GT(tween.Duration(), 1e30f);
  EXPECT_EQ(tween.Progress(), 0.0f);
  tween.Kill();
  EXPECT_FALSE(tween.IsActive());
  EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, CompletingAnEndlessTweenEndsTheLoopItIsIn) {
  struct Case {
    double Played;
    float ExpectedX;  // a 0..1 yoyo of 1 s: loops 0, 2, ... end at 1; loops 1, 3, ... at 0
  };
  for (const Case& c : {Case{0.5, 1}, Case{1.5, 0}, Case{2.25, 1}}) {
    _node->SetLocalPosition({0, 0, 0});
    // No ease is set because only the value at the end of the loop is checked, and the curve on
    // the way there does not affect it.
    Tween tween = Tween::LocalMoveX(_node, 1, 1).SetLoops(InfiniteLoops, LoopType::Yoyo);
    Frame(c.Played);
    tween.Complete();
    EXPECT_FALSE(tween.IsActive());
    EXPECT_NEAR(_node->LocalPosition().x, c.ExpectedX, 1e-5f) << c.Played;
  }
}

TEST_F(TweenTest, TimeScaleAndUnscaledTimeWhileTheGameIsPaused) {
  Node* other = Root().CreateChild("Other");
  Node* ui = Root().CreateChild("Ui");
  Tween::LocalMoveX(_node, 1, 1).SetEase(Ease::Linear).SetTimeScale(2);
  Tween::LocalMoveX(other, 1, 1).SetEase(Ease::Linear);
  Tween::LocalMoveX(ui, 1, 1).SetEase(Ease::Linear).SetUnscaledTime();
  Frame(0.25);
  // Double time scale: 0.25 s of frame time counts as 0.5 s.
  EXPECT_NEAR(_node->LocalPosition().x, 0.5f, 1e-5f);
  Time::SetPaused(true);
  // Only the unscaled tween moves in this paused frame, from 0.25 to 0.5; the one on scaled time
  // keeps the 0.25 it had before the pause.
  Frame(0.25);
  EXPECT_NEAR(other->LocalPosition().x, 0.25f, 1e-5f);
  EXPECT_NEAR(ui->LocalPosition().x, 0.5f, 1e-5f);
  // The pause is set through a static call and not on a fixture object, so the test lifts it again
  // itself.
  Time::SetPaused(false);
}

TEST_F(TweenTest, PausedTweenHoldsAndPlayGoesOn) {
  Tween tween = Tween::LocalMoveX(_node, 1, 1).SetEase(Ease::Linear);
  Frame(0.25);
  tween.Pause();
  EXPECT_TRUE(tween.IsActive());
  EXPECT_FALSE(tween.IsPlaying());
  Frame(0.5);
  EXPECT_NEAR(_node->LocalPosition().x, 0.25f, 1e-5f);
  tween.TogglePause();
  EXPECT_TRUE(tween.IsPlaying());
  // A full second of frames has passed by now, but the 0.5 s spent paused does not count: x is at
  // 0.25 + 0.25 and not at the end.
  Frame(0.25);
  EXPECT_NEAR(_node->LocalPosition().x, 0.5f, 1e-5f);
}

TEST_F(TweenTest, GotoPutsTheTargetThereAndPausesUnlessAskedToPlay) {
  Tween tween = Tween::LocalMoveX(_node, 4, 2).SetEase(Ease::Linear);
  // Writes the target without waiting for a frame: 1.5 s of 2 s is three quarters, and 4 * 0.75 =
  // 3. The next frame then shows that the tween is paused there.
  tween.Goto(1.5f);
  EXPECT_NEAR(_node->LocalPosition().x, 3, 1e-5f);
  EXPECT_NEAR(tween.Progress(), 0.75f, 1e-6f);
  Frame(0.25);
  EXPECT_NEAR(_node->LocalPosition().x, 3, 1e-5f);
  // Plays on from 0.5 s, so after the frame it is at 0.75 s of 2 s, and 4 * 0.375 = 1.5.
  tween.Goto(0.5f, true);
  Frame(0.25);
  EXPECT_NEAR(_node->LocalPosition().x, 1.5f, 1e-5f);
}

TEST_F(TweenTest, SetFromPlacesTheTargetAtOnceAndRelativeAddsToTheStart) {
  _node->SetLocalScale({1, 1, 1});
  Tween::Scale(_node, 1.0f, 1).SetFrom(0.0f).SetDelay(1).SetEase(Ease::Linear);
  ExpectNear(_node->LocalScale(), {0, 0, 0});  // no flash of the end value during the delay
  Frame(1.5);
  ExpectNear(_node->LocalScale(), {0.5f, 0.5f, 0.5f});

  Node* mover = Root().CreateChild("Mover");
  mover->SetLocalPosition({5, 5, 0});
  // The end is an offset from the start: {5, 5, 0} plus {1, -1, 0} gives {6, 4, 0}. The 2 s frame
  // overshoots the duration, which must not carry it further.
  Tween::LocalMove(mover, {1, -1, 0}, 1).SetRelative().SetEase(Ease::Linear);
  Frame(2);
  ExpectNear(mover->LocalPosition(), {6, 4, 0});
}

TEST_F(TweenTest, TweenOnADestroyedNodeDiesQuietlyWithOnlyOnKill) {
  Node* doomed = Root().CreateChild("Doomed");
  auto* graphic = doomed->AddComponent<Graphic>();
  Tween move = Tween::LocalMoveX(doomed, 1, 1)
                   .OnUpdate([this] { _events.push_back("update"); })
                   .OnComplete([this] { _events.push_back("complete"); })
                   .OnKill([this] { _events.push_back("kill"); });
  // Has no OnKill, so it may add nothing to the list: its name turning up would mean that losing
  // the target counted as completing.
  Tween fade = Tween::Fade(graphic, 0, 1).OnComplete([this] { _events.push_back("fade complete"); });
  Frame(0.25);
  // Drops the update from the first frame, leaving only what happens once the node is being
  // destroyed.
  _events.clear();
  Node::Destroy(doomed);
  Frame(0.25);  // the node is switched off at once and freed at the end of this frame
  Frame(0.25);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(fade.IsActive());
  EXPECT_EQ(_events, (std::vector<std::string>{"kill"}));
  move.Complete();  // stale handles on a freed node are harmless
  fade.Kill(true);
  EXPECT_EQ(_events, (std::vector<std::string>{"kill"}));
}

// Nodes not in a scene can be freed at any moment, between frames or from a callback in the middle
// of a step; their running tweens must notice before writing to them.
TEST_F(TweenTest, ATweenWhoseNodeIsFreedAtOnceDiesWithoutTouchingIt) {
  auto between = std::make_unique<Node>("Between");
  // Endless, so the tween cannot end by running out; only the loss of its node can make it
  // inactive.
  Tween a = Tween::LocalMoveX(between.get(), 5, 1).SetLoops(InfiniteLoops).OnKill([this] { _events.push_back("a"); });
  for (int frame = 0; frame < 3; ++frame) Frame(0.02);
  between.reset();
  Frame(0.02);
  EXPECT_FALSE(a.IsActive());

  auto during = std::make_unique<Node>("During");
  Tween::DelayedCall(0.1f, [&during] { during.reset(); });  // made first, so it steps first
  Tween b = Tween::LocalMoveX(during.get(), 5, 1).SetLoops(InfiniteLoops).OnKill([this] { _events.push_back("b"); });
  // Eight frames reach 0.16 s, past the call at 0.1 s, so the node is freed while the second tween
  // still has its turn to come in that same step.
  for (int frame = 0; frame < 8; ++frame) Frame(0.02);
  EXPECT_EQ(during, nullptr);
  EXPECT_FALSE(b.IsActive());
  EXPECT_EQ(_events, (std::vector<std::string>{"a", "b"}));
}

TEST_F(TweenTest, NullOrDestroyedTargetsGiveStaleHandlesWithAWarning) {
  LogCapture log;
  Node* doomed = Root().CreateChild("Doomed");
  // The node is marked as destroyed but not yet freed, since no frame has run; its pointer is
  // still readable, and a new tween must refuse it all the same.
  Node::Destroy(doomed);
  Tween a = Tween::Move(nullptr, {1, 1, 0}, 1);
  Tween b = Tween::Scale(doomed, 2.0f, 1);
  Tween c = Tween::Fade(nullptr, 0, 1);
  Tween d = Tween::To(static_cast<float*>(nullptr), 1, 1);
  for (const Tween& t : {a, b, c, d}) EXPECT_FALSE(t.IsActive());
  // One warning for each refused target. Counted before the calls below, so it says nothing about
  // setters on a stale handle.
  EXPECT_EQ(log.Count(LogLevel::Warning), 4u);
  a.SetEase(Ease::OutBack).SetDelay(1).OnComplete([] {}).Complete();  // all harmless
  Frame(0.1);
}

TEST_F(TweenTest, KillByNodeFindsItsTweensAndLinkedOnesOnly) {
  Node* other = Root().CreateChild("Other");
  float value = 0;
  Tween a = Tween::LocalMoveX(_node, 1, 1);
  Tween b = Tween::Scale(_node, 2.0f, 1);
  Tween linked = Tween::To(&value, 1, 1).SetLink(_node);
  Tween kept = Tween::LocalMoveX(other, 1, 1);
  // Two tweens that target the node and one number tween that is only linked to it; the tween on
  // the other node must not be touched.
  EXPECT_EQ(Tween::Kill(_node), 3);
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(b.IsActive());
  EXPECT_FALSE(linked.IsActive());
  EXPECT_TRUE(kept.IsActive());
  EXPECT_EQ(Tween::Kill(nullptr), 0);

  Tween c = Tween::LocalMoveX(_node, 3, 1);
  // Counts only the new tween, because the three killed above are no longer live. Asking for
  // completion puts x at its end value of 3.
  EXPECT_EQ(Tween::Kill(_node, true), 1);
  EXPECT_FALSE(c.IsActive());
  EXPECT_FLOAT_EQ(_node->LocalPosition().x, 3);
  EXPECT_EQ(Tween::KillAll(), 1);
  EXPECT_FALSE(kept.IsActive());
  EXPECT_EQ(TweenManager::ActiveCount(), 0u);
}

TEST_F(TweenTest, ATweenWithATargetKeepsWatchingItEvenWhenLinkedElsewhere) {
  LogCapture log;
  Node* doomed = Root().CreateChild("Doomed");
  // The tween has a target of its own, so the link is warned about and must not replace the watch
  // on that target: it has to die with the destroyed node although the linked one lives on.
  Tween tween = Tween::LocalMoveX(doomed, 1, 1).SetLink(_node);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "SetLink"));
  Node::Destroy(doomed);
  Frame(0.1);
  Frame(0.1);  // the freed node must not be written
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, AStaleHandleStaysStaleWhenItsSlotIsReused) {
  Tween old = Tween::LocalMoveX(_node, 1, 0.1f);
  old.Kill();
  Frame(0.01);  // frees the slot
  std::vector<Tween> fresh;
  // Several new tweens, so that at least one takes over the freed slot; the check on indices below
  // makes sure the case was really met.
  for (int i = 0; i < 8; ++i) fresh.push_back(Tween::LocalMoveY(_node, 1, 1));
  bool reused = false;
  for (const Tween& t : fresh) reused = reused || t.Id().Index == old.Id().Index;
  EXPECT_TRUE(reused);
  // The index now belongs to a live tween, so the handle must be told apart by more than its
  // index. The Kill that follows must not hit the new owner of the slot.
  EXPECT_FALSE(old.IsActive());
  old.Kill();
  for (const Tween& t : fresh) EXPECT_TRUE(t.IsActive());
}

TEST_F(TweenTest, CallbacksMayKillStartAndCompleteTweensWhileTheyStep) {
  // Declared ahead of the callback that captures them by reference. The handle is assigned only
  // after OnUpdate has been set, which is early enough because the callback first runs in a step.
  Tween self;
  Tween victim = Tween::LocalMoveY(_node, 5, 1);
  Tween started;
  self = Tween::LocalMoveX(_node, 1, 1).OnUpdate([&] {
    // The callback goes on after killing its own tween, so what it captured must stay usable until
    // it returns.
    self.Kill();
    victim.Complete();
    // Starts a tween in the middle of a step, so the manager must cope with its set of tweens
    // growing while it goes through them.
    started = Tween::Scale(_node, 2.0f, 0.5f);
  });
  Frame(0.25);
  EXPECT_FALSE(self.IsActive());
  EXPECT_FALSE(victim.IsActive());
  EXPECT_FLOAT_EQ(_node->LocalPosition().y, 5);
  EXPECT_TRUE(started.IsActive());
  Frame(0.25);  // the new tween plays from the next step
  EXPECT_GT(_node->LocalScale().x, 1.0f);
}

TEST_F(TweenTest, PoolGrowsPastItsStartSizeAndShrinksBackToNothing) {
  const size_t capacity = TweenManager::TweenCapacity();
  EXPECT_GE(capacity, TweenManager::DefaultTweenCapacity + TweenManager::DefaultSequenceCapacity);
  EXPECT_GE(TweenManager::SequenceCapacity(), TweenManager::DefaultSequenceCapacity);
  // Sized in full before any tween starts, since each keeps a pointer to its element and a
  // reallocation would leave them dangling. The extra 300 force the pool to grow.
  std::vector<float> values(capacity + 300, 0.0f);
  for (float& v : values) Tween::To(&v, 1, 0.5f);
  EXPECT_GT(TweenManager::TweenCapacity(), capacity);
  EXPECT_EQ(TweenManager::ActiveCount(), values.size());
  Frame(1);
  // It is the count of active tweens that returns to zero; the capacity is not checked after the
  // growth.
  EXPECT_EQ(TweenManager::ActiveCount(), 0u);
  for (float v : values) ASSERT_FLOAT_EQ(v, 1.0f);
}

TEST_F(TweenTest, PathRunsThroughEveryPointAtEvenSpeed) {
  _node->SetPosition({0, 0, 0});
  // The path starts at the node's own position, so its pieces are 1, 1 and 2 units long. Over 4 s
  // that is one unit a second, and the last piece takes two of the frames below.
  const Vector3 points[] = {{1, 0, 0}, {2, 0, 0}, {2, 2, 0}};
  Tween::Path(_node, points, 4, 1).SetEase(Ease::Linear);  // resolution 1: straight pieces
  Frame(1);
  ExpectNear(_node->Position(), {1, 0, 0});  // a quarter of 4 units
  Frame(1);
  ExpectNear(_node->Position(), {2, 0, 0});
  Frame(1);
  ExpectNear(_node->Position(), {2, 1, 0});
  Frame(1);
  ExpectNear(_node->Position(), {2, 2, 0});

  // A smooth curve still passes through its waypoints and ends on the last one.
  Node* curve = Root().CreateChild("Curve");
  std::vector<Vector3> seen;
  Tween::Path(curve, {{1, 1, 0}, {2, 0, 0}}, 1, 20, PathSpace::Local)
      .SetEase(Ease::Linear)
      .OnUpdate([&seen, curve] { seen.push_back(curve->LocalPosition()); });
  Step(100, 0.01);
  ExpectNear(curve->LocalPosition(), {2, 0, 0});
  float closest = 10;
  for (Vector3 p : seen) closest = std::min(closest, (p - Vector3(1, 1, 0)).Length());
  // The path is at least 2.83 units long and is seen in 100 frames, so neighbouring positions lie
  // about 0.03 apart and one of them must fall near the waypoint.
  EXPECT_LT(closest, 0.03f);
}

TEST_F(TweenTest, PunchAndShakeLeaveTheStartAndComeBackToIt) {
  _node->SetLocalPosition({3, 3, 0});
  _node->SetLocalScale({1, 1, 1});
  // Position, scale and angle all start away from zero, so coming back to the start cannot be
  // confused with being reset to zero.
  _node->SetLocalEulerAngles({0, 0, 10});
  // A fixed seed makes the shakes the same on every run, so the lower bounds below do not depend
  // on luck.
  TweenManager::SetRandomSeed(42);
  Tween::PunchPosition(_node, {1, 0, 0}, 1, 6, 0.5f);
  Tween::ShakeScale(_node, 1, {0.2f, 0.2f, 0}, 10, 90, true);
  Tween::ShakeRotation(_node, 1, {0, 0, 15}, 10, 45, false);
  float maxPunch = 0;
  float minPunch = 0;
  float maxScale = 0;
  float maxTurn = 0;
  // Fifty frames of 0.02 s cover the whole second that each effect lasts.
  for (int i = 0; i < 50; ++i) {
    Frame(0.02);
    const float dx = _node->LocalPosition().x - 3;
    maxPunch = std::max(maxPunch, dx);
    minPunch = std::min(minPunch, dx);
    maxScale = std::max(maxScale, std::abs(_node->LocalScale().x - 1));
    maxTurn = std::max(maxTurn, std::abs(_node->LocalEulerAngles().z - 10));
  }
  EXPECT_GT(maxPunch, 0.5f);
  EXPECT_LE(maxPunch, 1.0f);
  EXPECT_LT(minPunch, 0.0f);            // swings back past the start
  EXPECT_GE(minPunch, -0.5f);           // but only by the elasticity
  EXPECT_GT(maxScale, 0.05f);
  // A shake may not exceed the strength it was given, 0.2 for scale and 15 degrees for the turn;
  // the small addition allows for float rounding.
  EXPECT_LE(maxScale, 0.2f + 1e-5f);
  EXPECT_GT(maxTurn, 5.0f);
  EXPECT_LE(maxTurn, 15.0f + 1e-4f);
  ExpectNear(_node->LocalPosition(), {3, 3, 0});
  ExpectNear(_node->LocalScale(), {1, 1, 1});
  ExpectNear(_node->LocalEulerAngles(), {0, 0, 10});
}

TEST_F(TweenTest, DelayedCallRunsOnceAfterItsTime) {
  int calls = 0;
  Tween call = Tween::DelayedCall(0.5f, [&calls] { ++calls; });
  Frame(0.4);
  EXPECT_EQ(calls, 0);
  Frame(0.2);
  EXPECT_EQ(calls, 1);
  // A long frame after the call has run shows that it does not repeat.
  Frame(1);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(call.IsActive());
}

// A component that plays a tween and waits for it in a routine.
class Waiter : public Component {
 public:
  void Start() override { StartRoutine(Run()); }
  Routine Run() {
    Tween tween = Tween::LocalMoveX(&GetNode(), 1, 0.5f);
    co_await tween.WaitForEnd();
    Done = GetNode().LocalPosition().x;
    Tween other = Tween::LocalMoveX(&GetNode(), 2, 0.25f);
    // The second way to wait: the lambda keeps its own copy of the handle and polls it until the
    // tween is no longer active.
    co_await WaitUntil([other] { return !other.IsActive(); });
    DoneAgain = GetNode().LocalPosition().x;
  }
  // Negative until the routine gets there, a value neither tween ends on, so a wait that never
  // returned shows up as a failed check.
  float Done = -1;
  float DoneAgain = -1;
};

TEST_F(TweenTest, RoutinesCanWaitForATween) {
  auto* waiter = _node->AddComponent<Waiter>();
  // One second in all, more than the 0.5 s and 0.25 s of the two tweens, which leaves spare frames
  // for the routine to resume after each wait.
  Step(20, 0.05);
  EXPECT_FLOAT_EQ(waiter->Done, 1);
  EXPECT_FLOAT_EQ(waiter->DoneAgain, 2);
}

TEST_F(TweenTest, InstallingAgainReplacesTheHookAndDropsOldTweens) {
  Tween old = Tween::LocalMoveX(_node, 1, 1).SetEase(Ease::Linear);
  TweenManager::Install(*_app);  // a second install must not step twice
  EXPECT_FALSE(old.IsActive());
  Tween::LocalMoveX(_node, 1, 1).SetEase(Ease::Linear);
  Frame(0.25);
  // With one hook the frame moves x by 0.25; a hook left over from the first install would step
  // twice and give 0.5.
  EXPECT_NEAR(_node->LocalPosition().x, 0.25f, 1e-5f);
}

TEST_F(TweenTest, BadNumbersFromDataAreTamed) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A duration that is not a number becomes 0. The negative time scale is replaced by 1 before the
  // frame so that the tween can run at all.
  Tween tween = Tween::LocalMoveX(_node, 1, nan).SetDelay(nan).SetTimeScale(-3);
  EXPECT_EQ(tween.Duration(), 0.0f);
  tween.SetTimeScale(1);
  Frame(0.1);
  EXPECT_FLOAT_EQ(_node->LocalPosition().x, 1);  // a zero-length tween ends at once
  // Steps the manager directly with bad times. Nothing is checked afterwards: the call only has to
  // return.
  TweenManager::Step(nan, -1);
}

// Endless tweens cross many loop ends on the short path of the step; every frame must still show
// the curve's formula at the right time of the right loop (turned on odd yoyo loops, raised on
// incremental ones), for curves read from the table, curves with corners and a custom overshoot.
TEST_F(TweenTest, EndlessTweensFollowTheirCurveFrameByFrameAcrossLoops) {
  struct Case {
    Ease Curve;
    float Overshoot;
    LoopType Type;
  };
  const Case cases[] = {
      {Ease::OutBounce, Easing::DefaultOvershoot, LoopType::Yoyo},
      {Ease::InCirc, Easing::DefaultOvershoot, LoopType::Restart},
      {Ease::OutElastic, Easing::DefaultOvershoot, LoopType::Yoyo},
      {Ease::InOutSine, Easing::DefaultOvershoot, LoopType::Incremental},
      {Ease::OutBack, 3.0f, LoopType::Yoyo},
      {Ease::InOutExpo, Easing::DefaultOvershoot, LoopType::Restart},
  };
  constexpr float Duration = 0.4537f;  // loop ends fall well between frames
  constexpr float Distance = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Easing::Name(c.Curve)) + " " + std::to_string(static_cast<int>(c.Type)));
    _node->SetLocalPosition({0, 0, 0});
    Tween tween = Tween::LocalMoveX(_node, Distance, Duration).SetEase(c.Curve, c.Overshoot).SetLoops(InfiniteLoops, c.Type);
    for (int frame = 0; frame < 200; ++frame) {
      Frame(1.0 / 60.0);
      // Reads the tween's own clock instead of adding up frame times, so rounding in the sum
      // cannot pass for an error in the curve.
      const float elapsed = tween.Elapsed();
      const float loop = std::floor(elapsed / Duration);
      // At 0.6 s the loop number is floor(0.6 / 0.4537) = 1 and t is 0.1463 / 0.4537, about 0.32.
      // Yoyo turns that into 0.68, while incremental keeps 0.32 and adds one whole distance.
      float t = (elapsed - loop * Duration) / Duration;
      if (c.Type == LoopType::Yoyo && static_cast<int>(loop) % 2 == 1) t = 1 - t;
      const float raised = c.Type == LoopType::Incremental ? loop : 0.0f;
      const float expected = Distance * (Easing::Evaluate(c.Curve, t, c.Overshoot) + raised);
      // The error allowed for a sampled curve is per unit of the curve, so it is scaled by the
      // distance like the value itself.
      ASSERT_NEAR(_node->LocalPosition().x, expected, Distance * (Easing::SampleError + 1e-5f)) << frame;
    }
    // 200 frames last 3.33 s, which holds seven whole loops of 0.4537 s.
    EXPECT_GE(tween.CompletedLoops(), 7);
    tween.Kill();
  }
}
// Tweens with no callback on the way are stepped on a short path; one with an OnUpdate never is.
// Twins, one of each, must write exactly the same values, through loops, time scale, pauses,
// jumps and reads of their clock.
TEST_F(TweenTest, TweensMoveTheSameWhetherTheStepCanTakeItsShortPathOrNot) {
  struct Twin {
    Node* Target;
    FilledGraphic* Graphic;
    float Number;
  };
  using Make = Tween (*)(Twin&);
  struct Case {
    const char* Name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    Make Start;
    Ease Curve;
    LoopType Type;
  };
  const Case cases[] = {
      {"local move", [](Twin& t) { return Tween::LocalMove(t.Target, {3, -2, 1}, 0.7f); }, Ease::OutQuad, LoopType::Yoyo},
      {"local move x", [](Twin& t) { return Tween::LocalMoveX(t.Target, 5, 0.45f); }, Ease::InOutElastic, LoopType::Restart},
      {"move", [](Twin& t) { return Tween::Move(t.Target, {-4, 2, 0}, 0.6f); }, Ease::OutBounce, LoopType::Incremental},
      {"scale", [](Twin& t) { return Tween::Scale(t.Target, 2.5f, 0.5f); }, Ease::OutBack, LoopType::Yoyo},
      {"rotate", [](Twin& t) { return Tween::RotateZ(t.Target, 270, 0.8f); }, Ease::InOutCirc, LoopType::Incremental},
      {"fade", [](Twin& t) { return Tween::Fade(t.Graphic, 0.1f, 0.55f); }, Ease::InExpo, LoopType::Yoyo},
      {"fill", [](Twin& t) { return Tween::Fill(t.Graphic, 0.0f, 0.65f); }, Ease::InOutSine, LoopType::Restart},
      {"number", [](Twin& t) { return Tween::To(&t.Number, 9, 0.35f); }, Ease::OutCubic, LoopType::Yoyo},
  };
  // Uneven frame lengths, so loop ends fall at changing points within a frame.
  const double frames[] = {1.0 / 60, 1.0 / 30, 0.1, 1.0 / 60, 0.004};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Twin twins[2];
    Tween tweens[2];
    for (int k = 0; k < 2; ++k) {
      Node* node = Root().CreateChild(k == 0 ? "Short" : "Long");
      node->SetLocalPosition({1, 1, 0});
      // Filled in place before the tween starts, because the number tween keeps the address of
      // this twin's field.
      twins[k] = {node, node->AddComponent<FilledGraphic>(), 0.5f};
      tweens[k] = c.Start(twins[k]).SetEase(c.Curve).SetLoops(InfiniteLoops, c.Type);
    }
    // The empty callback is the only difference between the twins.
    tweens[1].OnUpdate([] {});
    for (int frame = 0; frame < 160; ++frame) {
      for (Tween& tween : tweens) {
        // Each change reaches both twins before the frame is stepped, so they meet it at the same
        // time. The jump to 1.234 s lands in a later loop in every case: for the 0.7 s move, 0.534
        // s into its second.
        if (frame == 30) tween.SetTimeScale(1.7f);
        if (frame == 50) tween.Pause();
        if (frame == 56) tween.Play();
        if (frame == 80) tween.Goto(1.234f, true);
        if (frame == 100) tween.SetEase(Ease::InOutQuint);
        if (frame == 120) tween.SetUnscaledTime();
      }
      if (frame == 90) {
        EXPECT_EQ(tweens[0].Elapsed(), tweens[1].Elapsed());
      }
      // By now both tweens run on unscaled time, so they must keep moving, and keep matching,
      // through the pause.
      if (frame == 130) Time::SetPaused(true);
      Frame(frames[frame % 5]);
      const Twin& a = twins[0];
      const Twin& b = twins[1];
      // Compared for exact equality, not nearness: both ways of stepping must come to the same
      // floats.
      ASSERT_EQ(a.Target->LocalPosition(), b.Target->LocalPosition()) << frame;
      ASSERT_EQ(a.Target->LocalScale(), b.Target->LocalScale()) << frame;
      ASSERT_EQ(a.Target->LocalEulerAngles(), b.Target->LocalEulerAngles()) << frame;
      ASSERT_EQ(a.Graphic->GetColor().a, b.Graphic->GetColor().a) << frame;
      ASSERT_EQ(a.Graphic->FillAmount(), b.Graphic->FillAmount()) << frame;
      ASSERT_EQ(a.Number, b.Number) << frame;
    }
    Time::SetPaused(false);
    EXPECT_EQ(tweens[0].CompletedLoops(), tweens[1].CompletedLoops());
    // Both tweens are endless and one case writes into a twin's field, so they must be gone before
    // the twins leave scope.
    for (Tween& tween : tweens) tween.Kill();
  }
}

// Tweens on the same property write in the order they were made, whichever way each is stepped.
TEST_F(TweenTest, TheLaterOfTwoTweensOnOnePropertyWinsEveryFrame) {
  // The two rounds swap which tween has the callback, so each way of stepping is tried both first
  // and second.
  for (bool firstHasUpdate : {false, true}) {
    SCOPED_TRACE(firstHasUpdate);
    _node->SetLocalPosition({0, 0, 0});
    // The start is fixed for both tweens. Otherwise the second would take its start from an x the
    // first had already written, and the expected values would be off.
    Tween first = Tween::LocalMoveX(_node, -10, 1).SetFrom(Vector3{0, 0, 0}).SetEase(Ease::Linear);
    if (firstHasUpdate) first.OnUpdate([] {});
    Tween second = Tween::LocalMoveX(_node, 10, 1).SetFrom(Vector3{0, 0, 0}).SetEase(Ease::Linear);
    if (!firstHasUpdate) second.OnUpdate([] {});
    for (int frame = 1; frame <= 30; ++frame) {
      Frame(0.02);
      // At frame 5 the second tween is at 10 * 0.1 = 1 and the first at -1, so the sign shows who
      // wrote last. Thirty frames last 0.6 s, so neither tween ends during the check.
      ASSERT_NEAR(_node->LocalPosition().x, 10 * 0.02f * static_cast<float>(frame), 1e-4f) << frame;
    }
    first.Kill();
    second.Kill();
  }
}

}  // namespace
