/*
 * Checks how TweenAnimationManager starts, queues, refuses and ends animations, mostly with a
 * small animation that does nothing but wait and then destroy itself. Its Play() and the callbacks
 * made by Note() write to one shared journal, each line ending in the frame number, so a test can
 * read back both the order of events and whether two fell in the same frame. The length and quiet
 * form of that animation are static and must be set before a copy is started. The last tests cover
 * the streak animation's two forms and the reduced motion setting, which has to be reset
 * afterwards.
 */
#include "runtime/Canvas.h"
#include "runtime/Log.h"
#include "runtime/StateDump.h"
#include "runtime/Text.h"
#include "runtime/Time.h"
#include "runtime/TweenManager.h"
#include "support/TestSupport.h"
#include "ui/animations/AnimationArt.h"
#include "ui/animations/QuietMotion.h"
#include "ui/animations/StreakTweenAnimation.h"
#include "ui/animations/TweenAnimationManager.h"
#include "ui/sounds/GameSetting.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
// Ends itself after a fixed time and writes what happens to a shared journal.
class JournalAnimation : public TweenAnimation {
 public:
  // Static because the manager creates the copies through a factory and the tests have no other
  // way to hand them a journal. It points into the running fixture, and null means nothing is
  // written.
  static inline std::vector<std::string>* journal = nullptr;
  // Read when Play() runs, so a change affects only copies started after it.
  static inline float seconds = 0.5f;
  // Whether the copies have the default quiet form (a fade of the parts as built).
  static inline bool quietForm = false;

  static JournalAnimation* Create(Node* parent) {
    Node* node = parent->CreateChild("Journal");
    return node->AddComponent<JournalAnimation>();
  }
  // A label of "?" in the journal means slot 0 held no readable string, while "-" means Setup was
  // never called.
  void Setup(const AnimationInData& inData) override { _label = Read<std::string>(inData, 0, "?"); }
  bool HasQuietForm() const override { return quietForm; }
  void Play() override {
    if (journal != nullptr) journal->push_back("start " + _label + " " + std::to_string(Time::FrameCount()));
    // The wait goes through Track, and the reduced motion test counts on it running at the copy's
    // own pace.
    Track(Tween::DelayedCall(seconds, [this] { Destroy(); }));
  }

 private:
  std::string _label = "-";
};

class TweenAnimationManagerTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    TweenManager::Install(*_app);
    // Static values outlive a test, so each one is put back before the manager can start anything.
    JournalAnimation::journal = &_journal;
    JournalAnimation::seconds = 0.5f;
    JournalAnimation::quietForm = false;
    _manager = TweenAnimationManager::Create(&Root());
    // Both ids share one factory and differ only in the flag that says whether copies may run side
    // by side: true for Journal, false for Single.
    _manager->animationInfos.push_back(
        {"Journal", true, [](Node* parent) -> TweenAnimation* { return JournalAnimation::Create(parent); }});
    _manager->animationInfos.push_back(
        {"Single", false, [](Node* parent) -> TweenAnimation* { return JournalAnimation::Create(parent); }});
    Step();
  }
  void TearDown() override {
    // The journal vector dies with this fixture, so the static pointer to it is cleared before the
    // base class tears the rest down.
    JournalAnimation::journal = nullptr;
    RuntimeTest::TearDown();
  }
  // The text is copied into the callback, but the frame number is read when the callback runs, not
  // when it is made.
  AnimationCallback Note(const std::string& text) {
    return [this, text] { _journal.push_back(text + " " + std::to_string(Time::FrameCount())); };
  }

  std::vector<std::string> _journal;
  TweenAnimationManager* _manager = nullptr;
};
}  // namespace

TEST_F(TweenAnimationManagerTest, QueuedRequestsPlayInOrderEachAfterThePreviousCallback) {
  _manager->PlayInSequence("Journal", {std::string("a")}, Note("done a"));
  _manager->PlayInSequence("Journal", {std::string("b")}, Note("done b"));
  _manager->PlayInSequence("Journal", {std::string("c")}, Note("done c"));
  // The count includes the entry that is already playing: "a" starts inside the first call, before
  // any frame is stepped, and stays counted until it ends.
  EXPECT_EQ(_manager->PlayInSequenceCount(), 3u);
  ASSERT_EQ(_journal.size(), 1u);
  const std::string firstFrame = std::to_string(Time::FrameCount());
  EXPECT_EQ(_journal[0], "start a " + firstFrame);

  Step(100, 0.02);  // two seconds: all three end
  ASSERT_EQ(_journal.size(), 6u);
  // Each callback runs before the next starts, in the same frame.
  for (int i = 0; i < 2; ++i) {
    const std::string done = _journal[1 + 2 * i];
    const std::string next = _journal[2 + 2 * i];
    // The labels contain spaces themselves, so the frame number is whatever follows the last one.
    const std::string doneFrame = done.substr(done.rfind(' ') + 1);
    EXPECT_EQ(next.substr(0, 7), std::string("start ") + "bc"[i]) << next;
    EXPECT_EQ(next.substr(next.rfind(' ') + 1), doneFrame) << done << " / " << next;
  }
  EXPECT_EQ(_journal[5].substr(0, 6), "done c");
  EXPECT_EQ(_manager->PlayInSequenceCount(), 0u);
  EXPECT_FALSE(_manager->IsAnimationPlaying("Journal"));
}

TEST_F(TweenAnimationManagerTest, UnknownIdsAreRefusedAndDroppedFromTheQueue) {
  LogCapture capture;
  EXPECT_EQ(_manager->Play("NoSuchThing"), nullptr);
  _manager->PlayInSequence("Journal", {std::string("a")});
  _manager->PlayInSequence("NoSuchThing", {}, Note("never"));
  _manager->PlayInSequence("Journal", {std::string("b")});
  Step(100, 0.02);
  // Only "a" and "b" wrote a start line. A third line would mean the dropped entry's callback had
  // run; the queue passes over it without calling back.
  ASSERT_EQ(_journal.size(), 2u);
  EXPECT_EQ(_journal[1].substr(0, 7), "start b");
  EXPECT_TRUE(capture.Contains("Invalid tween animation id"));
}

TEST_F(TweenAnimationManagerTest, AnAnimationThatForbidsCoexistingIsRefusedWhileOneRuns) {
  LogCapture capture;
  ASSERT_NE(_manager->Play("Single", {std::string("first")}, Note("first done")), nullptr);
  // A refused request returns null and its callback is dropped, not kept for later.
  EXPECT_EQ(_manager->Play("Single", {std::string("second")}, Note("second done")), nullptr);
  EXPECT_TRUE(capture.Contains("Tween animation does not support coexisting with the same name animation, play "
                               "canceled. AnimationId=Single"));
  // Coexisting copies of an animation that allows them run side by side.
  _manager->Play("Journal", {std::string("x")});
  _manager->Play("Journal", {std::string("y")});
  // 1.2 s outlasts the half-second copies, so all of them have ended and "Single" is free again
  // for the last check.
  Step(60, 0.02);
  // Catches both "start second" and "second done".
  for (const std::string& line : _journal) EXPECT_EQ(line.find("second"), std::string::npos) << line;
  EXPECT_TRUE(std::any_of(_journal.begin(), _journal.end(),
                          [](const std::string& line) { return line.rfind("first done", 0) == 0; }));
  // Once it has ended, a new copy may play.
  EXPECT_NE(_manager->Play("Single", {std::string("third")}), nullptr);
}

TEST_F(TweenAnimationManagerTest, DestroyByIdEndsOnlyDirectChildrenOfTheGivenParent) {
  // Long enough that no copy ends by itself, so each end seen below comes from a Destroy call.
  JournalAnimation::seconds = 100;
  Node* container = _manager->ClassicGameAnimationContainer();
  Node* nested = container->CreateChild("Nested");
  // Three copies of one id under three parents: the container, a node inside it and the default
  // canvas. Only the parent can tell them apart when one is destroyed by id.
  TweenAnimation* direct = _manager->Play("Journal", {std::string("direct")}, container, Note("direct ended"));
  TweenAnimation* deeper = _manager->Play("Journal", {std::string("deeper")}, nested);
  TweenAnimation* onCanvas = _manager->Play("Journal", {std::string("canvas")});
  ASSERT_TRUE(direct && deeper && onCanvas);

  // The right parent with another id must leave the copy alone.
  _manager->Destroy("Other", container);
  EXPECT_FALSE(direct->IsFinished());
  _manager->Destroy("Journal", container);
  EXPECT_TRUE(direct->IsFinished());
  EXPECT_FALSE(deeper->IsFinished());
  EXPECT_FALSE(onCanvas->IsFinished());
  // The callback has already run when Destroy returns, with no frame in between.
  EXPECT_EQ(_journal.back().substr(0, 12), "direct ended");
  // The nested copy and the one on the canvas still run: this question covers all parents, unlike
  // Destroy.
  EXPECT_TRUE(_manager->IsAnimationPlaying("Journal"));

  _manager->Destroy("Journal");  // the default parent: the overlay canvas
  EXPECT_TRUE(onCanvas->IsFinished());
  EXPECT_FALSE(deeper->IsFinished());
  // A finished copy stays in the tree until the frame ends, so its absence is checked only after a
  // step.
  Step();
  EXPECT_EQ(container->FindChild("Journal"), nullptr);
}

TEST_F(TweenAnimationManagerTest, PlayingIdsShowInTheStateDumpUntilTheCopyEnds) {
  TweenAnimation* copy = _manager->Play("Journal", {std::string("a")});
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->AnimationId(), "Journal");
  EXPECT_TRUE(_manager->IsAnimationPlaying("Journal"));
  EXPECT_EQ(StateDump::Collect()["animations"], nlohmann::json::array({"Journal"}));
  // 0.8 s is past the 0.5 s life of the copy. The dump must then hold an empty array, not drop the
  // entry.
  Step(40, 0.02);
  EXPECT_FALSE(_manager->IsAnimationPlaying("Journal"));
  EXPECT_EQ(StateDump::Collect()["animations"], nlohmann::json::array());
}

TEST_F(TweenAnimationManagerTest, ARunningQueueHeadDestroyedWithItsParentStillLetsTheQueueMoveOn) {
  JournalAnimation::seconds = 100;
  Node* layer = _manager->DailyGameAnimationContainerCenter();
  Node* doomed = layer->CreateChild("Doomed");
  // The head of the queue lives under a node about to be destroyed and would otherwise run for 100
  // s, blocking "b".
  _manager->PlayInSequence("Journal", {std::string("a")}, doomed, Note("never"));
  _manager->PlayInSequence("Journal", {std::string("b")}, layer);
  Node::Destroy(doomed);
  Step();  // the head goes with its parent at the end of this frame
  // Still only "start a": a copy lost together with its parent does not run its callback.
  EXPECT_EQ(_journal.size(), 1u);
  Step();  // and the next entry starts in the following one
  // The one entry left is "b", now playing; the lost head no longer counts.
  EXPECT_EQ(_manager->PlayInSequenceCount(), 1u);
  ASSERT_EQ(_journal.size(), 2u);
  EXPECT_EQ(_journal[1].substr(0, 7), "start b");
}

TEST_F(TweenAnimationManagerTest, ASceneTeardownWithAQueueDoesNotStartTheNextUnderDyingParents) {
  JournalAnimation::seconds = 100;
  Node* layer = _manager->ClassicGameAnimationContainer();
  _manager->PlayInSequence("Journal", {std::string("a")}, layer);
  _manager->PlayInSequence("Journal", {std::string("b")}, layer);
  // No parent is given, so this entry goes to the overlay canvas and outlives the layer.
  _manager->PlayInSequence("Journal", {std::string("c")});
  Node::Destroy(layer);
  Step(3);
  // "b" was meant for the destroyed layer and is skipped; "c" plays on the canvas.
  ASSERT_EQ(_journal.size(), 2u);
  EXPECT_EQ(_journal[1].substr(0, 7), "start c");
  // "c" is still playing when the manager's own node goes, and Instance() must be null afterwards
  // rather than point to a destroyed manager.
  Node::Destroy(&_manager->GetNode());
  Step(2);
  EXPECT_EQ(TweenAnimationManager::Instance(), nullptr);
}

TEST_F(TweenAnimationManagerTest, StreakCountsOfTenOrMoreUseTwoDigitTagsAndTheNearParticleSpot) {
  struct Case {
    int count;
    // One sprite tag for each decimal digit, highest first: 12 gives tag 1, then tag 2.
    const char* tags;
    float particleX;
    // True when StreakEffect is expected at x = 0, false when it is expected at -16.
    bool nudged;
  } cases[] = {{3, "<sprite=3>", -66, true}, {12, "<sprite=1><sprite=2>", -38, false}, {9, "<sprite=9>", -66, true}};
  // 9 is the last count with one digit and must match 3 in everything but the tag; 12 takes the
  // other spot and the other offset.
  for (const Case& c : cases) {
    TweenAnimation* copy = _manager->Play("Streak", {c.count, 40, Vector3{2, 1, 0}, std::string("")});
    auto* streak = dynamic_cast<StreakTweenAnimation*>(copy);
    ASSERT_NE(streak, nullptr);
    EXPECT_EQ(streak->CountSpriteTags(), c.tags) << c.count;
    Node* particle = streak->GetNode().Find("StreakEffect/Count/CountParticle");
    ASSERT_NE(particle, nullptr);
    EXPECT_FLOAT_EQ(particle->LocalPosition().x, c.particleX) << c.count;
    EXPECT_FLOAT_EQ(streak->GetNode().Find("StreakEffect")->LocalPosition().x, c.nudged ? 0.0f : -16.0f) << c.count;
    EXPECT_EQ(streak->GetNode().Find("ScoreReward")->GetComponent<Text>()->String(), "+40");
    // Ends this copy by hand so that the next case does not start beside it.
    streak->Destroy();
  }
}

TEST_F(TweenAnimationManagerTest, StreakScoreFormEndsWhenItsRewardHasShrunkAndTheBlockFormAfterItsWait) {
  bool scoreDone = false;
  _manager->PlayInSequence("Streak", {5, 50, Vector3{}, std::string("")}, [&] { scoreDone = true; });
  // Score form: 0.35 + 0.32 + 0.15 + 0.25 + 0.085 + 0.085 = 1.24 s.
  Step(60, 0.02);  // 1.2 s
  EXPECT_FALSE(scoreDone);
  // 64 frames make 1.28 s, just past the 1.24 s sum, so the end is pinned between 1.2 and 1.28 s.
  Step(4, 0.02);
  EXPECT_TRUE(scoreDone);

  bool blockDone = false;
  // A score of 0 together with a block name selects the block form; the call above, with 50 and an
  // empty name, took the score form.
  TweenAnimation* copy = _manager->Play("Streak", {5, 0, Vector3{}, std::string("red")}, [&] { blockDone = true; });
  auto* streak = dynamic_cast<StreakTweenAnimation*>(copy);
  ASSERT_NE(streak, nullptr);
  EXPECT_TRUE(streak->IsBlockRewardForm());
  // Neither reward shows at the start: the score is not used in this form, and the block reward is
  // not yet visible.
  EXPECT_FALSE(streak->GetNode().Find("ScoreReward")->IsActiveSelf());
  EXPECT_FALSE(streak->GetNode().Find("BlockReward")->IsActiveSelf());
  // 59 frames are 1.18 s and 61 are 1.22 s, so the wait has to end at about 1.2 s.
  Step(59, 0.02);
  EXPECT_FALSE(blockDone);
  Step(2, 0.02);
  EXPECT_TRUE(blockDone);
}

// With reduced motion an animation with no quiet form runs at twice the pace: the half-second one
// is over in about a quarter of a second, and one started after the setting is turned off takes
// its full time.
TEST_F(TweenAnimationManagerTest, ReducedMotionPlaysAnimationsWithoutAQuietFormAtTwiceThePace) {
  // At double pace 0.5 s lasts 0.25 s, which is 12.5 frames of 0.02 s and so ends on the 13th; at
  // normal pace it takes 25.
  struct Case {
    bool Reduced;
    int FramesToEnd;  // at 50 frames a second, for the 0.5 s animation
  };
  for (const Case& c : {Case{true, 13}, Case{false, 25}}) {
    SCOPED_TRACE(c.Reduced);
    ASSERT_TRUE(GameSetting::SetReducedMotion(c.Reduced));
    bool done = false;
    TweenAnimation* copy = _manager->Play("Journal", {std::string("x")}, [&done] { done = true; });
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->Pace(), c.Reduced ? TweenAnimationManager::ReducedMotionPace : 1);
    // Checks two frames before the expected end and one frame after it: 11 and 14 frames when
    // reduced, 23 and 26 when not. This leaves room for rounding of the summed frame times.
    Step(c.FramesToEnd - 2, 0.02);
    EXPECT_FALSE(done);
    Step(3, 0.02);
    EXPECT_TRUE(done);
  }
  // The setting is shared by the whole program, so it must not carry over into other tests.
  GameSetting::Reset();
}

// With reduced motion an animation with a quiet form plays that instead of its own Play(): it is
// shown for the quiet fade's length at the normal pace, and its callback runs once at the end, in
// the queue as anywhere. Turned off again, the next copy plays its own form.
TEST_F(TweenAnimationManagerTest, ReducedMotionPlaysTheQuietFormInItsPlace) {
  JournalAnimation::quietForm = true;
  ASSERT_TRUE(GameSetting::SetReducedMotion(true));
  _manager->PlayInSequence("Journal", {std::string("quiet")}, Note("done quiet"));
  _manager->PlayInSequence("Journal", {std::string("next")}, Note("done next"));
  EXPECT_TRUE(_journal.empty()) << "the quiet form does not run Play()";
  // The length comes from the constant, so changing the fade does not break the test. The
  // conversion rounds down, and the window of two frames either side takes up the difference.
  const int frames = static_cast<int>(QuietMotion::CelebrationSeconds / 0.02);
  Step(frames - 2, 0.02);
  EXPECT_TRUE(_journal.empty());
  Step(4, 0.02);
  ASSERT_EQ(_journal.size(), 1u);
  EXPECT_EQ(_journal[0].rfind("done quiet", 0), 0u);
  // "next" has started in its quiet form, which writes no start line, so only the queue count
  // shows it is there.
  EXPECT_EQ(_manager->PlayInSequenceCount(), 1u);
  ASSERT_TRUE(GameSetting::SetReducedMotion(false));
  // Played directly, beside the queued copy that is still fading; this id allows that. The setting
  // is read for each new copy, so this one runs its own Play() at once.
  TweenAnimation* full = _manager->Play("Journal", {std::string("full")});
  ASSERT_NE(full, nullptr);
  EXPECT_FALSE(full->IsQuiet());
  ASSERT_EQ(_journal.size(), 2u);
  EXPECT_EQ(_journal[1].rfind("start full", 0), 0u);
  GameSetting::Reset();
}
