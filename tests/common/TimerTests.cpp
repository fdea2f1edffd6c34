/*
 * Checks delayed tasks that belong to a component: when they run, in what order, and what makes
 * them vanish. Each test schedules tasks that write to _ran, steps whole frames and then reads the
 * list. Delays count game time, so pausing holds them back, and a task depends on its owner's node
 * staying active. StopSchedule ends the owner's other routines as well as its tasks.
 */
#include "common/Timer.h"

#include "runtime/Component.h"
#include "runtime/Log.h"
#include "runtime/Time.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Owner : public Component {};

class TimerTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    _owner = Root().CreateChild("Owner")->AddComponent<Owner>();
  }
  // Frames of a quarter second: exact in binary, so deadlines fall on known frames.
  void Quarter(int frames = 1) { Step(frames, 0.25); }

  Owner* _owner = nullptr;
  // What the tasks left behind, in the order they ran.
  std::vector<std::string> _ran;
};

TEST_F(TimerTest, ZeroDelayRunsOnTheNextFrameNeverInsideSchedule) {
  // A nonzero answer means the task was accepted; 0 is the answer for a dropped one.
  EXPECT_NE(Timer::Schedule(_owner, 0, [this] { _ran.push_back("task"); }), 0u);
  EXPECT_TRUE(_ran.empty());
  Quarter();
  EXPECT_EQ(_ran, std::vector<std::string>{"task"});
  Quarter(3);
  EXPECT_EQ(_ran.size(), 1u) << "a task runs once";
}

TEST_F(TimerTest, TaskRunsOnTheFrameItsGameTimeDelayIsReached) {
  // The frame number is read inside the task, so it records when the task ran. A delay of 1.0 at
  // 0.25 a frame falls due on frame 4.
  Timer::Schedule(_owner, 1.0f, [this] { _ran.push_back(std::to_string(Time::FrameCount())); });
  Quarter(3);
  EXPECT_TRUE(_ran.empty());
  Quarter();
  EXPECT_EQ(_ran, std::vector<std::string>{"4"});
}

TEST_F(TimerTest, PausedGameTimeHoldsTheTaskBack) {
  Timer::Schedule(_owner, 0.5f, [this] { _ran.push_back("task"); });
  Time::SetPaused(true);
  // Eight paused frames would be two seconds, four times the delay. Afterwards two running frames
  // make up the full 0.5.
  Quarter(8);
  EXPECT_TRUE(_ran.empty());
  Time::SetPaused(false);
  Quarter(2);
  EXPECT_EQ(_ran.size(), 1u);
}

TEST_F(TimerTest, TasksWithOneDeadlineRunInTheOrderScheduled) {
  // The name is captured by value, because the loop variable is gone by the time the task runs.
  for (const char* name : {"a", "b", "c"}) Timer::Schedule(_owner, 0.25f, [this, name] { _ran.push_back(name); });
  // Both delays, 0 and 0.25, have been reached on the first quarter-second frame. Tasks due on one
  // frame run in the order scheduled, so the shorter delay still comes last.
  Timer::Schedule(_owner, 0, [this] { _ran.push_back("early"); });
  Quarter();
  EXPECT_EQ(_ran, (std::vector<std::string>{"a", "b", "c", "early"}));
}

TEST_F(TimerTest, NegativeOrNanDelayMeansTheNextFrame) {
  Timer::Schedule(_owner, -3.0f, [this] { _ran.push_back("negative"); });
  Timer::Schedule(_owner, NAN, [this] { _ran.push_back("nan"); });
  EXPECT_TRUE(_ran.empty());
  Quarter();
  EXPECT_EQ(_ran, (std::vector<std::string>{"negative", "nan"}));
}

TEST_F(TimerTest, InactiveOrMissingOwnerDropsTheTaskSilently) {
  LogCapture log;
  Node* off = Root().CreateChild("Off");
  off->SetActive(false);
  auto* sleeping = off->AddComponent<Owner>();
  EXPECT_EQ(Timer::Schedule(sleeping, 0, [this] { _ran.push_back("inactive"); }), 0u);
  EXPECT_EQ(Timer::Schedule(nullptr, 0, [this] { _ran.push_back("null"); }), 0u);
  off->SetActive(true);  // waking up later does not bring the task back
  Quarter(4);
  EXPECT_TRUE(_ran.empty());
  // Dropping a task is ordinary behaviour here, so not even a warning may appear.
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TimerTest, StopScheduleBeforeTheFrameCancelsEveryRoutineOfTheOwner) {
  Timer::Schedule(_owner, 0, [this] { _ran.push_back("task"); });
  Timer::Schedule(_owner, 1, [this] { _ran.push_back("later"); });
  bool otherRoutineEnded = false;
  // The flag is passed as a parameter and not captured. The lambda is a temporary that dies with
  // this statement, so captures would dangle once the routine resumed, while the parameter lives
  // in the coroutine's frame and refers to the local above.
  _owner->StartRoutine([](bool& ended) -> Routine {
    co_await WaitSeconds(0.5);
    ended = true;
  }(otherRoutineEnded));
  Owner* bystander = Root().CreateChild("Bystander")->AddComponent<Owner>();
  Timer::Schedule(bystander, 0, [this] { _ran.push_back("bystander"); });

  Timer::StopSchedule(_owner);
  // Two seconds exceed each of the delays above, so whatever had survived the stop would have run.
  Quarter(8);
  EXPECT_EQ(_ran, std::vector<std::string>{"bystander"});
  EXPECT_FALSE(otherRoutineEnded);
  // The owner can schedule again afterwards.
  Timer::Schedule(_owner, 0, [this] { _ran.push_back("again"); });
  Quarter();
  EXPECT_EQ(_ran.back(), "again");
}

TEST_F(TimerTest, StopScheduleOnAnInactiveOwnerChangesNothing) {
  Node* off = Root().CreateChild("Off");
  off->SetActive(false);
  Timer::StopSchedule(off->AddComponent<Owner>());
  // A null owner is accepted and does nothing.
  Timer::StopSchedule(nullptr);
  Timer::Schedule(_owner, 0, [this] { _ran.push_back("task"); });
  Quarter();
  EXPECT_EQ(_ran.size(), 1u);
}

TEST_F(TimerTest, ADisabledComponentOnAnActiveNodeStillRunsAndStopsItsTasks) {
  // What counts is whether the node is active; the component's own enabled flag plays no part in
  // scheduling or stopping.
  _owner->SetEnabled(false);
  Timer::Schedule(_owner, 0, [this] { _ran.push_back("disabled but active"); });
  Quarter();
  EXPECT_EQ(_ran.size(), 1u);
  Timer::Schedule(_owner, 0, [this] { _ran.push_back("stopped"); });
  Timer::StopSchedule(_owner);
  Quarter();
  EXPECT_EQ(_ran.size(), 1u);
}

TEST_F(TimerTest, OwnerSwitchedOffOrDestroyedBeforeTheDelayLosesTheTask) {
  Owner* other = Root().CreateChild("Other")->AddComponent<Owner>();
  Timer::Schedule(_owner, 0.5f, [this] { _ran.push_back("switched off"); });
  Timer::Schedule(other, 0.5f, [this] { _ran.push_back("destroyed"); });
  // Half of the delay passes first, so both tasks are already waiting when their owners go.
  Quarter();
  _owner->GetNode().SetActive(false);
  Node::Destroy(&other->GetNode());
  Quarter();
  // Switching the owner back on does not revive the task, though the frames that follow run well
  // past its deadline.
  _owner->GetNode().SetActive(true);
  Quarter(4);
  EXPECT_TRUE(_ran.empty());
}

TEST_F(TimerTest, ATaskMayScheduleTheNextOne) {
  // The captured task copies itself into a chain of three frames.
  std::function<void()> tick = [this, &tick] {
    _ran.push_back(std::to_string(Time::FrameCount()));
    // The size is read after the push, so the first two runs schedule another and the third does
    // not. A zero delay asked for inside a task means the next frame, which gives 1, 2, 3 and not
    // three runs in one frame.
    if (_ran.size() < 3) Timer::Schedule(_owner, 0, tick);
  };
  Timer::Schedule(_owner, 0, tick);
  // Two frames more than the chain needs, to show that it ended. The lambda holds tick by
  // reference, so tick must outlive them.
  Quarter(5);
  EXPECT_EQ(_ran, (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(TimerTest, CapturesOfACancelledTaskAreReleased) {
  auto token = std::make_shared<int>(1);
  // The closure holds a copy of the pointer, so the count of 2 is the test's own copy plus the one
  // kept with the waiting task.
  Timer::Schedule(_owner, 5, [token] {});
  EXPECT_EQ(token.use_count(), 2);
  Timer::StopSchedule(_owner);
  // No frame is stepped in between, so the stop itself must release the closure and not wait for
  // the five-second deadline.
  EXPECT_EQ(token.use_count(), 1);
}

}  // namespace
