/*
 * Covers the effects that play when blocks are cleared, from timing plan to notifications. The
 * schedule tests need no scene: they pass lists of records to the planner and compare the delay it
 * gives each tile. The scene tests then run the effects frame by frame under the animation
 * container, checking when each starts, that it resets and that nothing stays behind. The final
 * test follows a record through the event bus and checks what the listener's copy keeps.
 */
#include "engine/BlockAnimation.h"
#include "engine/BlockAnimationEvent.h"
#include "engine/PlayEngineUtil.h"
#include "engine/SingleBlockDestroy.h"
#include "runtime/EventBus.h"
#include "runtime/Sprite.h"
#include "runtime/Time.h"
#include "runtime/TweenManager.h"
#include "support/TestSupport.h"
#include "ui/animations/TweenAnimationManager.h"

#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {
// Records run from y = 9 down to 0, against the direction of the sweep, so a planner that used
// list order in place of the coordinate would fail. Row and column indexes swap in the position: y
// becomes the horizontal coordinate and x the vertical one.
std::vector<BlockAnimation> Row(int x) {
  std::vector<BlockAnimation> list;
  for (int y = 9; y >= 0; --y) list.emplace_back("red", x, y, Vector3{static_cast<float>(y), static_cast<float>(x), 0});
  return list;
}
std::vector<BlockAnimation> Column(int y) {
  std::vector<BlockAnimation> list;
  for (int x = 0; x < 10; ++x) list.emplace_back("red", x, y, Vector3{static_cast<float>(y), static_cast<float>(x), 0});
  return list;
}
// The planned delay of every tile, by (x, y); a tile planned twice fails the test.
std::map<std::pair<int, int>, float> Delays(const std::vector<BlockAnimation>& list) {
  std::map<std::pair<int, int>, float> delays;
  // The schedule refers to tiles by their index in the given list, so the list must be the same
  // one, unchanged, when the indexes are resolved.
  for (const auto& [index, delay] : PlayEngineUtil::DestroySchedule(list)) {
    auto key = std::make_pair(list[index].X, list[index].Y);
    EXPECT_EQ(delays.count(key), 0u) << "tile planned twice: " << key.first << "," << key.second;
    delays[key] = delay;
  }
  return delays;
}
}  // namespace

TEST(DestroyScheduleTest, ARowSweepsFromTheLeftAndAColumnFromTheTop) {
  auto row = Delays(Row(4));
  ASSERT_EQ(row.size(), 10u);
  // The size is asserted first because the map's operator[] adds a zero for a missing key, which
  // would pass for y = 0. The extra parentheses keep the comma inside the braces from splitting
  // the macro's arguments.
  for (int y = 0; y < 10; ++y) EXPECT_NEAR((row[{4, y}]), 0.03f * y, 1e-6) << y;

  auto column = Delays(Column(7));
  ASSERT_EQ(column.size(), 10u);
  // A column starts one step late: x = 9 goes at 0.03 and x = 0 at 0.30, whereas a row runs from 0
  // to 0.27.
  for (int x = 0; x < 10; ++x) EXPECT_NEAR((column[{x, 7}]), 0.03f * (10 - x), 1e-6) << x;
}

TEST(DestroyScheduleTest, ACrossingTileGoesOnceWithItsColumn) {
  // The board hands the crossing tile back once: 19 records.
  auto list = Row(2);
  // The row already supplied tile (2, 5), so it is skipped here, giving 10 + 9 records. Row timing
  // would put that tile at 0.15, while column timing puts it at 0.24; its row neighbours keep 0.12
  // and 0.18.
  for (const BlockAnimation& record : Column(5)) {
    if (record.X != 2) list.push_back(record);
  }
  // The crossing tile is listed once but belongs to both the row and the column.
  auto crossing = Delays(list);
  EXPECT_EQ(crossing.size(), 19u);
  EXPECT_NEAR((crossing[{2, 5}]), 0.03f * (10 - 2), 1e-6);  // its column's timing
  EXPECT_NEAR((crossing[{2, 4}]), 0.03f * 4, 1e-6);
  EXPECT_NEAR((crossing[{2, 6}]), 0.03f * 6, 1e-6);
  EXPECT_NEAR((crossing[{9, 5}]), 0.03f, 1e-6);
}

TEST(DestroyScheduleTest, ParallelRowsSweepTogetherAndPartialListsGoByColumn) {
  auto list = Row(0);
  for (const BlockAnimation& record : Row(3)) list.push_back(record);
  for (const BlockAnimation& record : Row(6)) list.push_back(record);
  for (const BlockAnimation& record : Row(9)) list.push_back(record);
  auto rows = Delays(list);
  ASSERT_EQ(rows.size(), 40u);
  for (int x : {0, 3, 6, 9}) {
    for (int y = 0; y < 10; ++y) EXPECT_NEAR((rows[{x, y}]), 0.03f * y, 1e-6);
  }

  std::vector<BlockAnimation> partial;
  // Five tiles don't make a full line, and they are listed out of order. Delays still come from y
  // alone: 8 is listed first but waits 0.24, and the missing columns leave their pauses in the
  // sweep.
  for (int y : {8, 1, 5, 3, 0}) partial.emplace_back("red", 6, y, Vector3{});
  auto delays = Delays(partial);
  ASSERT_EQ(delays.size(), 5u);
  for (int y : {8, 1, 5, 3, 0}) EXPECT_NEAR((delays[{6, y}]), 0.03f * y, 1e-6);

  EXPECT_TRUE(PlayEngineUtil::DestroySchedule({}).empty());
}

namespace {
class DestroyBlockListTest : public RuntimeTest {
 protected:
  // The tween manager drives the effects over time, and the animation manager owns the container
  // they are placed under. DestroyBlockList takes just the list, so both must exist before it is
  // called.
  void SetUp() override {
    RuntimeTest::SetUp();
    TweenManager::Install(*_app);
    _manager = TweenAnimationManager::Create(&Root());
    Step();
  }
  TweenAnimationManager* _manager = nullptr;
};
}  // namespace

TEST_F(DestroyBlockListTest, EffectsStartAfterTheirDelayUnderTheContainerAndCleanUp) {
  // Starting with the container switched off shows that the call itself activates it.
  _manager->BlockDestroyAnimationContainer()->SetActive(false);
  auto list = Row(1);
  std::map<int, double> started;
  int completed = 0;
  for (BlockAnimation& record : list) {
    int y = record.Y;
    // The tile's y is captured by value because the callback runs long after this loop pass has
    // ended; the map is captured by reference and outlives the stepping below.
    record.OnStart = [&started, y] { started[y] = Time::GameTime(); };
    record.OnComplete = [&completed] { ++completed; };
  }
  const double start = Time::GameTime();
  PlayEngineUtil::DestroyBlockList(&list);
  Node* container = _manager->BlockDestroyAnimationContainer();
  EXPECT_TRUE(container->IsActiveSelf());
  EXPECT_EQ(container->ChildCount(), 10u);
  for (const BlockAnimation& record : list) {
    ASSERT_NE(record.AnimationObject.Get(), nullptr);
    EXPECT_NEAR(record.AnimationObject.Get()->Position().x, record.InitialPosition.x, 1e-5);
    EXPECT_NE(record.Tween, 0u);
  }
  list.clear();  // the effects hold what they need
  Step(250, 0.004);  // a second: the last effect starts at 0.27 s and lasts its duration
  ASSERT_EQ(started.size(), 10u);
  // An effect can start only on a frame, up to one 0.004 step after its planned time, so the
  // tolerance is slightly wider than a step.
  for (int y = 0; y < 10; ++y) EXPECT_NEAR(started[y] - start, 0.03 * y, 0.0045) << y;
  EXPECT_EQ(completed, 10);
  Step();
  EXPECT_EQ(container->ChildCount(), 0u);

  // A null list and an empty one are both accepted and add no effects.
  PlayEngineUtil::DestroyBlockList(nullptr);
  std::vector<BlockAnimation> empty;
  PlayEngineUtil::DestroyBlockList(&empty);
  EXPECT_EQ(container->ChildCount(), 0u);
}

TEST_F(DestroyBlockListTest, TheEffectFlashesThenFadesAndResetsItself) {
  SingleBlockDestroy* effect = SingleBlockDestroy::CreateEffect(&Root());
  effect->GetNode().SetActive(true);
  Sequence sequence = effect->GetSingleBlockDestroySubSequence();
  Node* glow = effect->GetNode().FindChild("Glow");
  Node* star = effect->GetNode().FindChild("Star1");
  // Two tiny frames bring the flash up while hardly using any of the duration. The half-duration
  // step then lands mid-fade, and the last step of a full duration carries the sequence past its
  // end.
  Step(1, 0.001);
  Step(1, 0.001);
  EXPECT_GT(glow->GetComponent<Sprite>()->Alpha(), 0.9f);
  Step(1, effect->Duration() * 0.5f);
  EXPECT_LT(glow->LocalEulerAngles().z, -30.0f);
  EXPECT_LT(glow->LocalScale().x, 0.9f);
  EXPECT_GT(star->LocalPosition().Length(), 0.0f);
  Step(1, effect->Duration());
  EXPECT_FALSE(sequence.IsActive());
  EXPECT_FALSE(effect->GetNode().IsActiveSelf());
  // The glow ends invisible, but its scale and rotation, like the star's position, return to their
  // resting values and don't keep those of the last frame.
  EXPECT_FLOAT_EQ(glow->GetComponent<Sprite>()->Alpha(), 0);
  EXPECT_FLOAT_EQ(glow->LocalScale().x, 1);
  EXPECT_FLOAT_EQ(star->LocalPosition().Length(), 0);
  EXPECT_FLOAT_EQ(glow->LocalEulerAngles().z, 0);
}

TEST_F(DestroyBlockListTest, TheCollectEventCarriesACopyWithItsNotificationsAndDelay) {
  std::vector<BlockAnimationEvent> seen;
  auto subscription = EventBus::Subscribe<BlockAnimationEvent>([&](const BlockAnimationEvent& e) { seen.push_back(e); });
  int started = 0, completed = 0;
  BlockAnimation record("star", 3, 4, Vector3{1, 2, 0});
  record.OnStart = [&started] { ++started; };
  record.OnComplete = [&completed] { ++completed; };
  // A non-zero handle is planted so that the zero seen in the listener's copy proves it was
  // dropped on the way.
  record.Tween = 42;
  BlockAnimationEvent::Trigger(BlockAnimationType::Collect, record);
  BlockAnimationEvent::Trigger(BlockAnimationType::Destroy, record, 0.25f);
  // No frame is stepped between raising and checking, so the events must reach the listener during
  // the Trigger call itself.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].AnimationType, BlockAnimationType::Collect);
  EXPECT_FLOAT_EQ(seen[0].Delay, 0);
  EXPECT_EQ(seen[0].BlockAnimation.BlockId, "star");
  EXPECT_EQ(seen[0].BlockAnimation.X, 3);
  EXPECT_EQ(seen[0].BlockAnimation.Tween, 0u);  // the sweep's handle stays with the original
  EXPECT_FLOAT_EQ(seen[1].Delay, 0.25f);
  // The listener's copy reaches the raiser's notifications, so whoever waits on them hears the end.
  ASSERT_TRUE(static_cast<bool>(seen[0].BlockAnimation.OnStart));
  ASSERT_TRUE(static_cast<bool>(seen[0].BlockAnimation.OnComplete));
  // The callbacks are invoked through the copy, yet they raise the counters captured from the
  // original record.
  seen[0].BlockAnimation.OnStart();
  seen[0].BlockAnimation.OnComplete();
  EXPECT_EQ(started, 1);
  EXPECT_EQ(completed, 1);
  // A record without notifications hands none on.
  BlockAnimationEvent::Trigger(BlockAnimationType::Collect, BlockAnimation("star", 0, 0, Vector3{}));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_FALSE(static_cast<bool>(seen[2].BlockAnimation.OnStart));
  EXPECT_FALSE(static_cast<bool>(seen[2].BlockAnimation.OnComplete));
}
