/*
 * Checks when coroutines started on a component resume, nest, stop and fail, by comparing a
 * recorded trace of marks stamped with the frame number. The fixture puts one component under the
 * root and hooks the tweens and end-of-frame stages, so a trace shows where in the frame a routine
 * woke up. A test starts routines, advances time with Step and then drains the shared trace;
 * draining empties it, so an expectation covers only what happened since the previous one. Flags
 * set by destroyed coroutine frames show that stopping releases memory and does not just silence
 * the routine.
 */
#include "runtime/Routine.h"

#include "runtime/App.h"
#include "runtime/Component.h"
#include "runtime/Log.h"
#include "runtime/RoutineScheduler.h"
#include "runtime/Time.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// File-wide so that coroutine lambdas without captures can write to it. SetUp clears it, or marks
// of an earlier test would show up in the next one.
std::vector<std::string> trace;

// Before the first Step the frame count is 0, so Mark("begin") inside StartRoutine gives
// "begin@0".
void Mark(const std::string& what) { trace.push_back(what + "@" + std::to_string(Time::FrameCount())); }

// Sets a flag when the coroutine frame holding it is destroyed, so tests see frames released.
struct FrameGuard {
  // Points at a flag in the test body, which must outlive the coroutine frame.
  bool* Destroyed;
  ~FrameGuard() { *Destroyed = true; }
};

// Its Update mark shows when the component updates of a frame ran, the reference point for routine
// marks.
class Owner : public Component {
 public:
  void Update() override { Mark("Update"); }
};

class RoutineTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    trace.clear();
    _owner = Root().CreateChild("Owner")->AddComponent<Owner>();
    // These two marks bound the routine's turn: a NextFrame wait must resume before "Tweens", an
    // EndOfFrame wait before "EndHook".
    _app->AddHook(FrameStage::Tweens, [] { Mark("Tweens"); });
    _app->AddHook(FrameStage::EndOfFrame, [] { Mark("EndHook"); });
  }
  std::vector<std::string> Take() { return std::exchange(trace, {}); }
  // Trace entries that are not the frame's own markers.
  std::vector<std::string> TakeRoutineMarks() {
    std::vector<std::string> marks;
    for (const std::string& entry : Take()) {
      // rfind with position 0 can match only at the start, so this is a prefix test: "Update@3" is
      // dropped, "end-of-update-frame@2" stays.
      if (entry.rfind("Update@", 0) != 0 && entry.rfind("Tweens@", 0) != 0 && entry.rfind("EndHook@", 0) != 0)
        marks.push_back(entry);
    }
    return marks;
  }

  Owner* _owner = nullptr;
};

using Trace = std::vector<std::string>;

TEST_F(RoutineTest, RunsToTheFirstWaitInsideStartRoutine) {
  _owner->StartRoutine([]() -> Routine {
    Mark("begin");
    co_await NextFrame();
    Mark("after");
  }());
  EXPECT_EQ(Take(), (Trace{"begin@0"}));
  Step();
  EXPECT_EQ(Take(), (Trace{"Update@1", "after@1", "Tweens@1", "EndHook@1"})) << "after Update, before tweens";
}

TEST_F(RoutineTest, EveryWaitKindResumesWhereTheFrameOrderSaysSo) {
  // Starts the routine in frame 1 instead of frame 0, so its first wait ends in frame 2.
  Step();  // frame 1
  Take();
  _owner->StartRoutine([]() -> Routine {
    co_await NextFrame();
    Mark("next");
    co_await EndOfFrame();
    Mark("end");
    co_await EndOfFrame();  // asked during the end-of-frame step: the next frame's end
    Mark("end-again");
    // Asked at the end of frame 3, when that frame's NextFrame waits are already past, so it
    // resumes in frame 4.
    co_await NextFrame();
    Mark("next-after-end");
  }());
  Step(4);
  EXPECT_EQ(Take(), (Trace{"Update@2", "next@2", "Tweens@2", "end@2", "EndHook@2",     //
                           "Update@3", "Tweens@3", "end-again@3", "EndHook@3",          //
                           "Update@4", "next-after-end@4", "Tweens@4", "EndHook@4",     //
                           "Update@5", "Tweens@5", "EndHook@5"}));
}

TEST_F(RoutineTest, WaitSecondsCountsGameTimeAndWaitRealSecondsDoesNot) {
  _owner->StartRoutine([]() -> Routine {
    co_await WaitSeconds(1.0);
    Mark("game");
  }());
  _owner->StartRoutine([]() -> Routine {
    co_await WaitRealSeconds(1.0);
    Mark("real");
  }());
  // Four paused frames of 0.25 s add up to one real second and no game time. The game wait
  // therefore needs four more frames after the pause, 5 to 8, and three of them (0.75 s) are not
  // enough.
  Time::SetPaused(true);
  Step(4, 0.25);
  EXPECT_EQ(TakeRoutineMarks(), (Trace{"real@4"}));
  Time::SetPaused(false);
  Step(3, 0.25);
  EXPECT_TRUE(TakeRoutineMarks().empty());
  Step(1, 0.25);
  EXPECT_EQ(TakeRoutineMarks(), (Trace{"game@8"}));
}

TEST_F(RoutineTest, ZeroSecondsStillWaitsForALaterFrame) {
  _owner->StartRoutine([]() -> Routine {
    co_await WaitSeconds(0);
    Mark("zero");
    co_await WaitSeconds(-1);
    Mark("negative");
  }());
  EXPECT_TRUE(TakeRoutineMarks().empty());
  Step();
  EXPECT_EQ(TakeRoutineMarks(), (Trace{"zero@1"}));
  Step();
  EXPECT_EQ(TakeRoutineMarks(), (Trace{"negative@2"}));
}

TEST_F(RoutineTest, PredicatesAreCheckedOncePerFrameFromTheNextFrame) {
  int checks = 0;
  bool open = true;
  // The counters come in as parameters, not captures: the coroutine frame keeps its parameters,
  // while captures live in the lambda object, which is gone once this statement ends.
  _owner->StartRoutine([](int& count, bool& flag) -> Routine {
    // Asked once in each of frames 1, 2 and 3; the third call returns true.
    co_await WaitUntil([&count] { return ++count >= 3; });
    Mark("until");
    co_await WaitWhile([&flag] { return flag; });
    Mark("while");
  }(checks, open));
  EXPECT_EQ(checks, 0) << "not checked inside StartRoutine";
  Step(3);
  EXPECT_EQ(checks, 3);
  EXPECT_EQ(TakeRoutineMarks(), (Trace{"until@3"}));
  // Frames 4 and 5 ask while the flag is still true; it turns false before frame 6.
  Step(2);
  EXPECT_TRUE(TakeRoutineMarks().empty());
  open = false;
  Step();
  EXPECT_EQ(TakeRoutineMarks(), (Trace{"while@6"}));
}

Routine Inner(int frames) {
  Mark("inner-begin");
  // With 0 frames the loop never suspends, so the whole routine runs inside the caller's co_await.
  for (int i = 0; i < frames; ++i) co_await NextFrame();
  Mark("inner-end");
}

Routine Middle() {
  Mark("middle-begin");
  co_await Inner(2);
  Mark("middle-after-inner");
  co_await Inner(0);  // finishes at once: the caller goes straight on
  Mark("middle-end");
}

TEST_F(RoutineTest, NestedRoutinesRunInPlaceAndTheCallerGoesOnWhenTheyEnd) {
  const RoutineId id = _owner->StartRoutine([]() -> Routine {
    co_await Middle();
    Mark("outer-end");
  }());
  EXPECT_EQ(TakeRoutineMarks(), (Trace{"middle-begin@0", "inner-begin@0"}));
  Step();
  EXPECT_TRUE(TakeRoutineMarks().empty());
  EXPECT_TRUE(_owner->IsRoutineRunning(id));
  Step();
  // The second wait of Inner(2) ends in frame 2. Nothing after it suspends, so the rest of all
  // three levels runs in that one frame.
  EXPECT_EQ(TakeRoutineMarks(), (Trace{"inner-end@2", "middle-after-inner@2", "inner-begin@2", "inner-end@2",
                                       "middle-end@2", "outer-end@2"}));
  EXPECT_FALSE(_owner->IsRoutineRunning(id));
}

TEST_F(RoutineTest, StoppingReleasesTheWholeNestedChain) {
  bool outerGone = false, innerGone = false;
  auto inner = [](bool* gone) -> Routine {
    FrameGuard guard{gone};
    co_await WaitSeconds(100);
    Mark("inner-finished");
  };
  // The child is passed by value and lives in the outer coroutine's frame, so destroying the outer
  // frame has to release the child as well.
  const RoutineId id = _owner->StartRoutine([](bool* gone, Routine child) -> Routine {
    FrameGuard guard{gone};
    co_await child;
    Mark("outer-finished");
  }(&outerGone, inner(&innerGone)));
  Step(2);
  _owner->StopRoutine(id);
  // Read before another Step: both frames must be gone when StopRoutine returns, not at some later
  // frame.
  EXPECT_TRUE(outerGone);
  EXPECT_TRUE(innerGone);
  EXPECT_FALSE(_owner->IsRoutineRunning(id));
  Step(2);
  EXPECT_TRUE(TakeRoutineMarks().empty());
  _owner->StopRoutine(id);  // stopping twice, or an unknown id, is harmless
  _owner->StopRoutine(987654);
}

TEST_F(RoutineTest, ARoutineMayStopItselfOrItsOwnersOtherRoutines) {
  RoutineId self = 0;
  bool selfGone = false;
  // The id exists only after StartRoutine returns. The routine gets a pointer to it and reads it
  // after its first wait, when it has been assigned.
  self = _owner->StartRoutine([](Owner* owner, RoutineId* id, bool* gone) -> Routine {
    FrameGuard guard{gone};
    co_await NextFrame();
    Mark("stopping");
    // The routine is running at this moment, so it goes on to its next co_await and ends there.
    owner->StopRoutine(*id);
    co_await NextFrame();
    Mark("must not run");
  }(_owner, &self, &selfGone));
  Step(3);
  EXPECT_EQ(TakeRoutineMarks(), (Trace{"stopping@1"}));
  EXPECT_TRUE(selfGone);
  EXPECT_FALSE(_owner->IsRoutineRunning(self));

  // StopAllRoutines from inside one routine ends the others and itself.
  bool otherGone = false;
  _owner->StartRoutine([](bool* gone) -> Routine {
    FrameGuard guard{gone};
    for (;;) co_await NextFrame();
  }(&otherGone));
  // Started after frame 3, so it wakes in frame 4, where the endless routine above is still alive
  // to be stopped.
  _owner->StartRoutine([](Owner* owner) -> Routine {
    co_await NextFrame();
    Mark("stop-all");
    owner->StopAllRoutines();
    co_await NextFrame();
    Mark("must not run either");
  }(_owner));
  Step(3);
  EXPECT_EQ(TakeRoutineMarks(), (Trace{"stop-all@4"}));
  EXPECT_TRUE(otherGone);
  EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

TEST_F(RoutineTest, ARoutineStartedByAnotherMayStopItsStarter) {
  // The outer routine is still on the call stack when the inner one stops every routine of the
  // owner: it finishes its current step and ends at its next wait.
  int steps = 0;
  bool outerGone = false;
  _owner->StartRoutine([](Owner* owner, int* count, bool* gone) -> Routine {
    FrameGuard guard{gone};
    co_await NextFrame();
    // This routine has no wait, so it runs completely inside StartRoutine and the stop happens in
    // the middle of the outer routine's step.
    owner->StartRoutine([](Owner* o) -> Routine {
      o->StopAllRoutines();
      co_return;
    }(owner));
    *count += 1;
    co_await NextFrame();
    *count += 10;
  }(_owner, &steps, &outerGone));
  Step(3);
  // 1 means that the addition after the stop still ran and the +10 behind the next wait did not.
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(outerGone);
  EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

TEST_F(RoutineTest, APredicateMayStopItsOwnRoutine) {
  int asked = 0;
  bool gone = false;
  _owner->StartRoutine([](Owner* owner, int* count, bool* flag) -> Routine {
    FrameGuard guard{flag};
    co_await WaitUntil([owner, count] {
      ++*count;
      owner->StopAllRoutines();
      // The answer is true, yet the stop wins: the code behind the wait does not run, and the
      // predicate is not asked again in frames 2 and 3.
      return true;
    });
    Mark("must not run");
  }(_owner, &asked, &gone));
  Step(3);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(gone);
  EXPECT_TRUE(TakeRoutineMarks().empty());
  EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

TEST_F(RoutineTest, InactiveOwnerGetsNoRoutineAndSwitchingOffEndsThem) {
  Node* off = Root().CreateChild("Off");
  off->SetActive(false);
  auto* sleeping = off->AddComponent<Owner>();
  bool ran = false;
  // An id of 0 means that no routine was started.
  EXPECT_EQ(sleeping->StartRoutine([](bool* flag) -> Routine {
    *flag = true;
    co_return;
  }(&ran)),
            0u);
  EXPECT_FALSE(ran) << "not even the part before the first wait";

  bool gone = false;
  const RoutineId id = _owner->StartRoutine([](bool* flag) -> Routine {
    FrameGuard guard{flag};
    for (;;) co_await NextFrame();
  }(&gone));
  // Ends the routine inside the call: the flag is checked without a Step in between.
  _owner->GetNode().SetActive(false);
  EXPECT_TRUE(gone);
  EXPECT_FALSE(_owner->IsRoutineRunning(id));
  _owner->GetNode().SetActive(true);
  Step();
  EXPECT_FALSE(_owner->IsRoutineRunning(id)) << "switching back on does not resume it";
}

TEST_F(RoutineTest, DestroyingTheOwnerEndsItsRoutines) {
  bool gone = false;
  _owner->StartRoutine([](bool* flag) -> Routine {
    FrameGuard guard{flag};
    co_await WaitSeconds(10);
    Mark("must not run");
  }(&gone));
  Node::Destroy(&_owner->GetNode());
  // The checks come after a whole frame, so the test does not depend on the routine ending inside
  // Destroy itself.
  Step();
  EXPECT_TRUE(gone);
  EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

TEST_F(RoutineTest, RoutinesStartedWhileStepping) {
  // A routine that starts another during the step: the new one runs to its first wait at once
  // and waits for a later frame, whatever it waits for.
  _owner->StartRoutine([](Owner* owner) -> Routine {
    co_await NextFrame();
    owner->StartRoutine([]() -> Routine {
      Mark("child-begin");
      co_await NextFrame();
      Mark("child-next");
    }());
    Mark("parent-on");
  }(_owner));
  Step(2);
  EXPECT_EQ(TakeRoutineMarks(), (Trace{"child-begin@1", "parent-on@1", "child-next@2"}));
}

TEST_F(RoutineTest, EndOfFrameAskedBeforeTheEndStepResumesThatSameFrame) {
  class Asker : public Component {
   public:
    void Update() override {
      // Starts the routine once, in frame 2. Update comes before the end step, so the wait is met
      // in the same frame, unlike one asked during the end step.
      if (Time::FrameCount() != 2) return;
      StartRoutine([]() -> Routine {
        co_await EndOfFrame();
        Mark("end-of-update-frame");
      }());
    }
  };
  Root().CreateChild("Asker")->AddComponent<Asker>();
  Step(3);
  EXPECT_EQ(TakeRoutineMarks(), (Trace{"end-of-update-frame@2"}));
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutineWithAnError) {
  LogCapture log;
  // The expected error would clutter the test output; the capture still receives it.
  Log::SetStderrEnabled(false);
  _owner->StartRoutine([]() -> Routine {
    co_await NextFrame();
    throw std::runtime_error("broken step");
  }());
  // Waits past the frame in which the other routine throws, to show that the scheduler carried on
  // after the exception.
  _owner->StartRoutine([]() -> Routine {
    co_await NextFrame();
    co_await NextFrame();
    Mark("healthy");
  }());
  Step(2);
  Log::SetStderrEnabled(true);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "broken step"));
  EXPECT_EQ(TakeRoutineMarks(), (Trace{"healthy@2"}));
  EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

TEST_F(RoutineTest, AnEmptyRoutineIsRefused) {
  // A default-constructed Routine holds no coroutine, so there is nothing to run and no id is
  // given.
  EXPECT_EQ(_owner->StartRoutine(Routine()), 0u);
  EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

}  // namespace
