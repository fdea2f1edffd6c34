/*
 * Plays tween sequences frame by frame and compares node positions and the order of callbacks with
 * a timeline worked out by hand. The fixture offers two nodes, linear moves for them and a
 * recorder for callbacks, so an expected value is simply the elapsed share of a move. The tests go
 * from placing children in time, through loops, kills, jumps and destroyed nodes, to longer runs
 * that step in small frames and compare after each one. Most step sizes are chosen to land between
 * events or to cross several at once, since that is where leftover time has to be passed on.
 */
#include "runtime/Graphic.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/Sequence.h"
#include "runtime/Tween.h"
#include "runtime/TweenManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
class SequenceTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // Hooks the tweens into this test's app, so that Step also advances them. Reset in TearDown
    // undoes it before the base class takes the app and nodes down.
    TweenManager::Install(*_app);
    _a = Root().CreateChild("A");
    _b = Root().CreateChild("B");
  }
  void TearDown() override {
    TweenManager::Reset();
    RuntimeTest::TearDown();
  }
  void Frame(double seconds) { Step(1, seconds); }
  // Linear, so the position tells the time: MoveA(3, 0.3) after 0.2 s stands at x = 2.
  Tween MoveA(float x, float duration) { return Tween::LocalMoveX(_a, x, duration).SetEase(Ease::Linear); }
  Tween MoveB(float x, float duration) { return Tween::LocalMoveX(_b, x, duration).SetEase(Ease::Linear); }
  // Keeps the bare pointer until the callback runs, so it has to be given a string literal or
  // something else that lives as long.
  TweenFunction<void()> Record(const char* what) {
    return [this, what] { _events.emplace_back(what); };
  }

  Node* _a = nullptr;
  Node* _b = nullptr;
  std::vector<std::string> _events;
};

TEST_F(SequenceTest, LeftoverTimeOfOneTweenGoesOnIntoTheNext) {
  // 0.3 + 0.3 stepped by 0.5: the first ends, the second is 0.2 in.
  Sequence sequence = Sequence::Create().Append(MoveA(3, 0.3f)).Append(MoveB(3, 0.3f));
  EXPECT_FLOAT_EQ(sequence.Duration(), 0.6f);
  Frame(0.5);
  EXPECT_FLOAT_EQ(_a->LocalPosition().x, 3);
  // 0.5 - 0.3 leaves 0.2 s for B, two thirds of its 0.3 s, so x = 3 * 2/3 = 2.
  EXPECT_NEAR(_b->LocalPosition().x, 2, 1e-5f);
  Frame(0.5);
  EXPECT_FLOAT_EQ(_b->LocalPosition().x, 3);
  EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, JoinInsertAndIntervalsPlaceTweensInTime) {
  Node* c = Root().CreateChild("C");
  // Join starts at the start of the last appended tween, 1.5, not at its end. The inserted tween
  // begins at 0.25 and adds its own delay of 0.25, so it moves from 0.5 to 1.5 and does not
  // lengthen the sequence.
  Sequence sequence = Sequence::Create()
                          .Append(MoveA(1, 1))       // 0..1
                          .AppendInterval(0.5f)      // 1..1.5
                          .Append(MoveB(1, 1))       // 1.5..2.5
                          .Join(Tween::Scale(c, 3.0f, 0.5f).SetEase(Ease::Linear))  // 1.5..2
                          .Insert(0.25f, Tween::LocalMoveY(c, 4, 1).SetEase(Ease::Linear).SetDelay(0.25f));
  EXPECT_FLOAT_EQ(sequence.Duration(), 2.5f);
  Frame(0.5);
  EXPECT_NEAR(_a->LocalPosition().x, 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(c->LocalPosition().y, 0);  // its delay holds it until 0.5
  Frame(1.25);                               // 1.75
  EXPECT_FLOAT_EQ(_a->LocalPosition().x, 1);
  // At 1.75 B is 0.25 s into its second, and the scale is half way from 1 to 3.
  EXPECT_NEAR(_b->LocalPosition().x, 0.25f, 1e-5f);
  EXPECT_NEAR(c->LocalScale().x, 2, 1e-5f);
  EXPECT_FLOAT_EQ(c->LocalPosition().y, 4);  // 0.5..1.5 done
  Frame(1);
  EXPECT_FLOAT_EQ(_b->LocalPosition().x, 1);
  EXPECT_FLOAT_EQ(c->LocalScale().x, 3);
}

TEST_F(SequenceTest, CallbacksAndCompletionsRunInTimeOrderEvenWithinOneBigStep) {
  Sequence::Create()
      .OnStart(Record("sequence start"))
      .AppendCallback(Record("append at 0"))
      .Append(MoveA(1, 0.5f).OnStart(Record("a start")).OnComplete(Record("a complete")))
      .AppendCallback(Record("append at 0.5"))
      .InsertCallback(0.25f, Record("insert at 0.25"))
      .Append(MoveB(1, 0.5f).OnComplete(Record("b complete")))
      .PrependCallback(Record("prepend"))
      .OnComplete(Record("sequence complete"))
      .OnKill(Record("sequence kill"));
  // One step far past the end, so everything is due at once and only the timeline can bring it
  // into order.
  Frame(5);
  // At equal times the place in the sequence decides: the prepended callback runs before the one
  // appended at 0, and A completes before the callback appended behind it.
  const std::vector<std::string> expected = {"sequence start", "prepend",       "append at 0",
                                             "a start",        "insert at 0.25", "a complete",
                                             "append at 0.5",  "b complete",    "sequence complete",
                                             "sequence kill"};
  EXPECT_EQ(_events, expected);
}

TEST_F(SequenceTest, CallbacksFireAsTheirTimeIsCrossedFrameByFrame) {
  // The later callback is added first, so order of adding and order of time differ. The interval
  // keeps the sequence running beyond both.
  Sequence::Create().InsertCallback(0.3f, Record("0.3")).InsertCallback(0.1f, Record("0.1")).AppendInterval(1);
  // The clock reads 0.05, 0.15, 0.25 and 0.35 after the four frames, so 0.1 is crossed in the
  // second and 0.3 in the fourth.
  Frame(0.05);
  EXPECT_TRUE(_events.empty());
  Frame(0.1);
  EXPECT_EQ(_events, (std::vector<std::string>{"0.1"}));
  Frame(0.1);
  EXPECT_EQ(_events.size(), 1u);
  Frame(0.1);
  EXPECT_EQ(_events, (std::vector<std::string>{"0.1", "0.3"}));
}

TEST_F(SequenceTest, AddedTweensPlayOnlyInsideTheSequence) {
  Tween child = MoveA(1, 1);
  Sequence sequence = Sequence::Create().AppendInterval(1).Append(child);
  // Half a second in, the sequence is still in its interval. A tween playing by itself would
  // already stand at 0.5.
  Frame(0.5);
  EXPECT_FLOAT_EQ(_a->LocalPosition().x, 0);  // not playing on its own
  EXPECT_TRUE(child.IsActive());
  sequence.Kill();
  EXPECT_FALSE(child.IsActive());  // owned: dies with the sequence
}

TEST_F(SequenceTest, KillLeavesChildrenWhereTheyAreAndCompleteRunsEverythingToTheEnd) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete);
    _events.clear();
    // Both rounds use the same nodes, so the second must not start where the first left them.
    _a->SetLocalPosition({0, 0, 0});
    _b->SetLocalPosition({0, 0, 0});
    Sequence sequence = Sequence::Create()
                            .Append(MoveA(1, 1).OnComplete(Record("a")))
                            .AppendCallback(Record("callback"))
                            .Append(MoveB(1, 1).OnComplete(Record("b")))
                            .OnComplete(Record("done"));
    Frame(0.5);
    if (complete) {
      sequence.Complete();
    } else {
      sequence.Kill();
    }
    EXPECT_FALSE(sequence.IsActive());
    // Gives a killed sequence the chance to move on or call back, which it must not do.
    Frame(1);
    // Killed at 0.5 s, A stays half way and B has not begun. Complete runs both to their ends,
    // together with the callbacks that were still due.
    EXPECT_NEAR(_a->LocalPosition().x, complete ? 1.0f : 0.5f, 1e-5f);
    EXPECT_NEAR(_b->LocalPosition().x, complete ? 1.0f : 0.0f, 1e-5f);
    const std::vector<std::string> expected =
        complete ? std::vector<std::string>{"a", "callback", "b", "done"} : std::vector<std::string>{};
    EXPECT_EQ(_events, expected);
  }
}

TEST_F(SequenceTest, RestartLoopsRewindAndRunCallbacksEachLoop) {
  int calls = 0;
  Sequence sequence =
      Sequence::Create().Append(MoveA(2, 1)).AppendCallback([&calls] { ++calls; }).SetLoops(3, LoopType::Restart);
  Frame(1.25);  // 0.25 into the second loop
  EXPECT_EQ(calls, 1);
  // 0.25 s into a move of 2 per second is 0.5. Without the rewind to 0 the second loop would begin
  // at 2.
  EXPECT_NEAR(_a->LocalPosition().x, 0.5f, 1e-5f);
  Frame(1.0);
  EXPECT_EQ(calls, 2);
  EXPECT_NEAR(_a->LocalPosition().x, 0.5f, 1e-5f);
  Frame(1.0);
  // The clock is at 3.25, past the three loops of one second, so the last callback has run and A
  // stays at its end.
  EXPECT_EQ(calls, 3);
  EXPECT_FLOAT_EQ(_a->LocalPosition().x, 2);
  EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, RestartLoopsRewindNestedSequencesAndCompletingAnEndlessOneEndsItsLoop) {
  int inner = 0;
  Sequence nested = Sequence::Create().Append(MoveB(1, 0.5f)).AppendCallback([&inner] { ++inner; });
  // One outer loop lasts 1 s: half a second of A, then the nested sequence.
  Sequence outer = Sequence::Create().Append(MoveA(1, 0.5f)).Append(nested).SetLoops(InfiniteLoops);
  Frame(1.25);  // 0.25 into the second loop: A half way again, B rewound to its start
  EXPECT_NEAR(_a->LocalPosition().x, 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(_b->LocalPosition().x, 0);
  EXPECT_EQ(inner, 1);
  // An endless sequence has no final end to run to, so the current loop is finished instead: B
  // still makes its move and the nested callback runs a second time.
  outer.Complete();
  EXPECT_FLOAT_EQ(_a->LocalPosition().x, 1);
  EXPECT_FLOAT_EQ(_b->LocalPosition().x, 1);
  EXPECT_EQ(inner, 2);
  EXPECT_FALSE(outer.IsActive());
  EXPECT_FALSE(nested.IsActive());
}

TEST_F(SequenceTest, YoyoLoopsPlayBackwardsWithoutCallbacks) {
  int calls = 0;
  Sequence::Create()
      .Append(MoveA(1, 1))
      .Append(MoveB(1, 1))
      .InsertCallback(0.5f, [&calls] { ++calls; })
      .SetLoops(2, LoopType::Yoyo);
  // A loop is 2 s long, so 2.5 s is 0.5 s into the way back, which is 1.5 on the timeline: A still
  // at its end, B half way.
  Frame(2.5);  // half a second into the way back
  EXPECT_FLOAT_EQ(_a->LocalPosition().x, 1);
  EXPECT_NEAR(_b->LocalPosition().x, 0.5f, 1e-5f);
  Frame(1);
  EXPECT_NEAR(_a->LocalPosition().x, 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(_b->LocalPosition().x, 0);
  // The count comes from the forward pass alone.
  EXPECT_EQ(calls, 1);
  // 4.5 s is past both loops, and a yoyo that ends on its way back leaves A at the start.
  Frame(1);
  EXPECT_FLOAT_EQ(_a->LocalPosition().x, 0);
}

TEST_F(SequenceTest, DelayTimeScaleAndNestingWorkLikeAnyTween) {
  Sequence inner = Sequence::Create().Append(MoveB(1, 1));
  Sequence outer = Sequence::Create().Append(MoveA(1, 1)).Append(inner).SetDelay(0.5f).SetTimeScale(2);
  // Counts the children only: neither the delay nor the time scale changes it.
  EXPECT_FLOAT_EQ(outer.Duration(), 2);
  Frame(0.5);  // the delay is in the sequence's own (doubled) time: 0.5 of 1 s of time
  EXPECT_FLOAT_EQ(_a->LocalPosition().x, 0.5f);
  // Two frames make 1 s, doubled to 2 s, less the delay of 0.5: 1.5 on the timeline, half way
  // through the nested move.
  Frame(0.5);
  EXPECT_FLOAT_EQ(_a->LocalPosition().x, 1);
  EXPECT_NEAR(_b->LocalPosition().x, 0.5f, 1e-5f);
  Frame(0.5);
  EXPECT_FLOAT_EQ(_b->LocalPosition().x, 1);
  EXPECT_FALSE(inner.IsActive());
  EXPECT_FALSE(outer.IsActive());
}

TEST_F(SequenceTest, AChildOnADestroyedNodeDropsOutAndTheRestGoesOn) {
  Node* doomed = Root().CreateChild("Doomed");
  Sequence sequence = Sequence::Create()
                          .Append(Tween::LocalMoveX(doomed, 1, 1).OnComplete(Record("doomed complete")))
                          .Join(MoveA(1, 1))
                          .AppendCallback(Record("after"))
                          .OnComplete(Record("done"));
  // Lets the doomed tween run first, so its target disappears in the middle of the move.
  Frame(0.25);
  Node::Destroy(doomed);
  Frame(0.25);
  Frame(1);
  EXPECT_FLOAT_EQ(_a->LocalPosition().x, 1);
  // No "doomed complete": a tween that lost its node does not count as completed. Its time is kept
  // all the same, so the callback behind it still runs.
  EXPECT_EQ(_events, (std::vector<std::string>{"after", "done"}));
  EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, ASequenceLinkedToANodeDiesWithIt) {
  Sequence sequence = Sequence::Create().AppendInterval(1).AppendCallback(Record("late")).SetLink(_b);
  Node::Destroy(_b);
  // Far enough to reach the callback at 1 s, had the sequence survived its linked node.
  Frame(2);
  EXPECT_FALSE(sequence.IsActive());
  EXPECT_TRUE(_events.empty());
}

TEST_F(SequenceTest, CallbacksMayKillTheirOwnSequence) {
  // Declared on its own because the callback holds a reference to this variable. It is assigned
  // before the first frame runs the callback, so the kill reaches the right sequence.
  Sequence sequence;
  sequence = Sequence::Create()
                 .AppendCallback([this, &sequence] {
                   _events.emplace_back("first");
                   sequence.Kill();
                 })
                 .AppendCallback(Record("second"))
                 .Append(MoveA(1, 1));
  Frame(0.5);
  // Both callbacks are due at time 0 in the same step, and the kill in the first already stops the
  // second.
  EXPECT_EQ(_events, (std::vector<std::string>{"first"}));
  EXPECT_FLOAT_EQ(_a->LocalPosition().x, 0);
}

TEST_F(SequenceTest, AStartedSequenceNoLongerChangesAndBadChildrenAreRefused) {
  LogCapture log;
  Tween playing = MoveB(1, 1);
  Frame(0.1);  // starts on its own
  // Of the three children only the first is taken: the second has already started on its own and
  // the third is an empty handle. The duration of 1 confirms it.
  Sequence sequence = Sequence::Create().Append(MoveA(1, 1)).Append(playing).Append(Tween());
  EXPECT_FLOAT_EQ(sequence.Duration(), 1);
  Tween taken = MoveA(2, 1);
  Sequence::Create().Append(taken);
  sequence.Append(taken);  // already in another sequence
  EXPECT_FLOAT_EQ(sequence.Duration(), 1);
  // Starts the sequence; what is added below comes too late and changes nothing.
  Frame(0.1);
  sequence.Append(MoveA(2, 1)).AppendCallback(Record("late"));
  EXPECT_FLOAT_EQ(sequence.Duration(), 1);
  // At least one warning each for the playing child, the empty handle, the child owned by another
  // sequence and the additions after the start.
  EXPECT_GE(log.Count(LogLevel::Warning), 4u);
}

// A sequence without children has a length of 0, so even the smallest step reaches its end.
TEST_F(SequenceTest, EmptySequenceCompletesOnItsFirstStep) {
  Sequence sequence = Sequence::Create().OnStart(Record("start")).OnComplete(Record("complete"));
  Frame(0.01);
  EXPECT_EQ(_events, (std::vector<std::string>{"start", "complete"}));
  EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, GotoBackRewindsAndPlaysForwardsAgain) {
  Sequence sequence = Sequence::Create().Append(MoveA(1, 1)).Append(MoveB(1, 1));
  sequence.Goto(1.5f);
  EXPECT_FLOAT_EQ(_a->LocalPosition().x, 1);
  EXPECT_NEAR(_b->LocalPosition().x, 0.5f, 1e-5f);
  // Jumping back over the boundary at 1 s has to rewind B to its start as well as move A back to
  // half way.
  sequence.Goto(0.5f);
  EXPECT_NEAR(_a->LocalPosition().x, 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(_b->LocalPosition().x, 0);
  // Goto without its second argument leaves the sequence paused; with true, as in a later test, it
  // plays on.
  EXPECT_FALSE(sequence.IsPlaying());
}

// Between its events a sequence only moves its running children; stepping in small frames must
// land every child exactly where the timeline says, across loop turns, both loop kinds and speeds.
TEST_F(SequenceTest, SmallStepsFollowTheTimelineBetweenEvents) {
  struct Case {
    LoopType loop;
    float timeScale;
    int calls;  // the callback at the end of the loop runs on forward loops only
  };
  for (const Case& c : {Case{LoopType::Restart, 1, 2}, Case{LoopType::Yoyo, 1, 1}, Case{LoopType::Restart, 2, 2},
                        Case{LoopType::Yoyo, 0.5f, 1}}) {
    SCOPED_TRACE(testing::Message() << "yoyo " << (c.loop == LoopType::Yoyo) << " scale " << c.timeScale);
    _a->SetLocalPosition({0, 0, 0});
    _b->SetLocalPosition({0, 0, 0});
    int calls = 0;
    Sequence sequence = Sequence::Create()
                            .Append(MoveA(1, 1))
                            .Append(MoveB(1, 1))
                            .AppendCallback([&calls] { ++calls; })
                            .SetLoops(2, c.loop)
                            .SetTimeScale(c.timeScale);
    // A power of two, so the summed times carry no rounding and hit the loop turn exactly.
    const float frame = 0.125f;
    // Two loops of 2 s are 4 s of sequence time: 32 frames at speed 1, 16 at 2 and 64 at 0.5. The
    // last frame is left for after the loop, where the sequence has to end.
    const int frames = static_cast<int>(4.0f / (frame * c.timeScale));
    for (int f = 1; f < frames; ++f) {
      Frame(frame);
      const float time = static_cast<float>(f) * frame * c.timeScale;
      // At 3.25 this gives loop 1 and a local time of 1.25. Restart then expects A at 1 and B at
      // 0.25; Yoyo mirrors it to 0.75 and expects A at 0.75 and B at 0.
      const int loop = static_cast<int>(time / 2.0f);
      float local = time - 2.0f * static_cast<float>(loop);
      if (c.loop == LoopType::Yoyo && loop == 1) local = 2.0f - local;
      ASSERT_NEAR(_a->LocalPosition().x, std::clamp(local, 0.0f, 1.0f), 1e-5f) << "at " << time;
      ASSERT_NEAR(_b->LocalPosition().x, std::clamp(local - 1.0f, 0.0f, 1.0f), 1e-5f) << "at " << time;
    }
    Frame(frame);
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_EQ(calls, c.calls);
  }
}

TEST_F(SequenceTest, AChildKilledBetweenEventsStaysWhereItIsAndTheRestGoesOn) {
  int killed = 0;
  Tween b = MoveB(1, 1).OnKill([&killed] { ++killed; });
  Sequence sequence =
      Sequence::Create().Append(MoveA(1, 1)).Join(b).Append(Tween::LocalMoveY(_b, 2, 1).SetEase(Ease::Linear));
  Frame(0.25);
  Frame(0.25);  // a step with nothing but running children
  // Killed at 0.5 s from outside, between two steps, so the sequence must notice in the next step
  // that one of its running children is gone.
  b.Kill();
  EXPECT_EQ(killed, 1);
  Frame(0.25);
  EXPECT_NEAR(_a->LocalPosition().x, 0.75f, 1e-5f);
  EXPECT_NEAR(_b->LocalPosition().x, 0.5f, 1e-5f);
  // 1.25 s in all: the y move on the same node is 0.25 s old and stands at 2 * 0.25 = 0.5, while x
  // keeps the place where the kill left it.
  Frame(0.5);  // A ends, the last child starts
  EXPECT_FLOAT_EQ(_a->LocalPosition().x, 1);
  EXPECT_NEAR(_b->LocalPosition().y, 0.5f, 1e-5f);
  Frame(1);
  EXPECT_FLOAT_EQ(_b->LocalPosition().y, 2);
  EXPECT_NEAR(_b->LocalPosition().x, 0.5f, 1e-5f);
  EXPECT_FALSE(sequence.IsActive());
  // Ending the sequence does not report the killed child a second time.
  EXPECT_EQ(killed, 1);
}

TEST_F(SequenceTest, BetweenEventsUpdatesStillRunAndMayEndTheSequence) {
  Sequence sequence;
  int updates = 0;
  sequence = Sequence::Create()
                 .Append(MoveA(1, 1).OnUpdate([&updates, &sequence] {
                   // The third update comes at 0.375 s, after A has been moved for that step. The
                   // two remaining frames must change nothing.
                   if (++updates == 3) sequence.Kill();
                 }))
                 .Join(MoveB(1, 1));
  for (int f = 0; f < 5; ++f) Frame(0.125);
  EXPECT_EQ(updates, 3);
  EXPECT_FALSE(sequence.IsActive());
  EXPECT_NEAR(_a->LocalPosition().x, 0.375f, 1e-5f);
  EXPECT_NEAR(_b->LocalPosition().x, 0.25f, 1e-5f);  // the kill came before B's turn in that step
}

TEST_F(SequenceTest, GotoForwardAndADestroyedNodeBetweenEventsKeepTheTimeline) {
  Node* doomed = Root().CreateChild("Doomed");
  // The child on the doomed node is the longest, 2 s, and B is placed by time from 1 to 2, so the
  // expectations hold only if losing the node does not shift the timeline.
  Sequence sequence = Sequence::Create()
                          .Append(MoveA(1, 1))
                          .Join(Tween::LocalMoveX(doomed, 1, 2).SetEase(Ease::Linear).OnComplete(Record("doomed")))
                          .Insert(1, MoveB(1, 1))
                          .OnComplete(Record("done"));
  Frame(0.25);
  // The second argument keeps it playing, so the next frame goes on from 0.5 to 0.75.
  sequence.Goto(0.5f, true);
  EXPECT_NEAR(_a->LocalPosition().x, 0.5f, 1e-5f);
  Frame(0.25);
  EXPECT_NEAR(_a->LocalPosition().x, 0.75f, 1e-5f);
  Node::Destroy(doomed);
  Frame(0.125);
  Frame(0.125);
  EXPECT_FLOAT_EQ(_a->LocalPosition().x, 1);
  Frame(0.5);
  EXPECT_NEAR(_b->LocalPosition().x, 0.5f, 1e-5f);
  Frame(0.5);
  EXPECT_FLOAT_EQ(_b->LocalPosition().x, 1);
  EXPECT_FALSE(sequence.IsActive());
  // The lost child reports no completion, but the sequence still completes at 2 s.
  EXPECT_EQ(_events, (std::vector<std::string>{"done"}));
}

TEST_F(SequenceTest, ManySequencesGrowTheirPool) {
  const size_t capacity = TweenManager::SequenceCapacity();
  std::vector<Sequence> sequences;
  // Five more than the pool holds, so it has to grow while earlier handles are in use. All of them
  // must still answer afterwards, and none may stay active.
  for (size_t i = 0; i < capacity + 5; ++i) sequences.push_back(Sequence::Create().Append(MoveA(1, 0.5f)));
  EXPECT_GT(TweenManager::SequenceCapacity(), capacity);
  Frame(1);
  for (const Sequence& s : sequences) EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(TweenManager::ActiveCount(), 0u);
}
// Sequences without OnUpdate take a short step between events; one with an OnUpdate never does.
// Twins, one of each, must write exactly the same values and call back alike, through loops of
// every kind, jumps, pauses and a time scale change.
TEST_F(SequenceTest, SequencesPlayTheSameWhetherTheStepCanTakeItsShortPathOrNot) {
  // Uneven frames, shorter and longer, so that steps fall between events as well as across them.
  const double frames[] = {1.0 / 60, 1.0 / 30, 0.004, 0.1, 1.0 / 60, 0.05};
  for (LoopType type : {LoopType::Restart, LoopType::Yoyo, LoopType::Incremental}) {
    SCOPED_TRACE(static_cast<int>(type));
    // The first index is the twin, the second the node: 0 moves, 1 scales and turns.
    Node* nodes[2][2];
    Sequence sequences[2];
    int calls[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      nodes[k][0] = Root().CreateChild("Mover");
      nodes[k][1] = Root().CreateChild("Grower");
      // The callback copies this pointer. Capturing the loop variable by reference would leave it
      // dangling after the round.
      int* count = &calls[k];
      // The first move ends at 0.37, the interval and callback at 0.5; from there the second move
      // runs to 0.79 and the rotation to 0.9, the length of one loop.
      sequences[k] = Sequence::Create()
                         .Append(Tween::LocalMoveX(nodes[k][0], 3, 0.37f).SetEase(Ease::OutBounce))
                         .Join(Tween::Scale(nodes[k][1], 1.8f, 0.21f).SetEase(Ease::OutBack))
                         .AppendInterval(0.13f)
                         .AppendCallback([count] { ++*count; })
                         .Append(Tween::LocalMove(nodes[k][0], {-1, 2, 0}, 0.29f).SetEase(Ease::InOutElastic))
                         .Insert(0.5f, Tween::RotateZ(nodes[k][1], 90, 0.4f).SetEase(Ease::InOutSine))
                         .SetLoops(InfiniteLoops, type);
    }
    // The only difference between the twins: an empty update callback that does nothing but rule
    // out the short step.
    sequences[1].OnUpdate([] {});
    for (int frame = 0; frame < 240; ++frame) {
      // Both twins get the same change before the same frame, so neither has a head start.
      for (Sequence& sequence : sequences) {
        if (frame == 70) sequence.SetTimeScale(1.3f);
        if (frame == 100) sequence.Pause();
        if (frame == 104) sequence.Play();
        if (frame == 150) sequence.Goto(0.77f, true);
      }
      Frame(frames[frame % 6]);
      for (int n = 0; n < 2; ++n) {
        // Compared exactly, without a tolerance: the two paths must do the same float arithmetic,
        // not merely come close.
        ASSERT_EQ(nodes[0][n]->LocalPosition(), nodes[1][n]->LocalPosition()) << frame;
        ASSERT_EQ(nodes[0][n]->LocalScale(), nodes[1][n]->LocalScale()) << frame;
        ASSERT_EQ(nodes[0][n]->LocalEulerAngles(), nodes[1][n]->LocalEulerAngles()) << frame;
      }
      ASSERT_EQ(calls[0], calls[1]) << frame;
    }
    // Makes sure that several loops were really played, since twins that stand still would also
    // agree.
    EXPECT_GT(calls[0], 3);
    // Endless sequences do not end by themselves, and their callbacks point at counters that
    // belong to this round.
    for (Sequence& sequence : sequences) sequence.Kill();
  }
}

}  // namespace

// A child that ends exactly where its sequence ends completes and reaches its end value, whatever
// float rounding the interval before it brings (0.17 and 0.68 once lost the completion).
TEST_F(SequenceTest, ChildEndingWithTheSequenceCompletes) {
  for (float lead : {0.0f, 0.17f, 0.34f, 0.51f, 0.68f, 0.85f, 1.19f}) {
    SCOPED_TRACE(lead);
    _a->SetLocalPosition({0, 0, 0});
    int completed = 0;
    bool sequenceDone = false;
    Sequence::Create()
        .AppendInterval(lead)
        .Insert(lead, MoveA(1, 0.35f).OnComplete([&completed] { ++completed; }))
        .OnComplete([&sequenceDone] { sequenceDone = true; });
    // 200 frames are 3.3 s, more than twice the longest case of 1.19 + 0.35 s. The limit stops the
    // loop if the sequence never completes.
    for (int i = 0; i < 200 && !sequenceDone; ++i) Frame(1.0 / 60.0);
    EXPECT_TRUE(sequenceDone);
    // Exactly one: 0 would be a lost completion, 2 a completion reported again at the end of the
    // sequence.
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(_a->LocalPosition().x, 1);
  }
}
