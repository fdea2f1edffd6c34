/*
 * Checks how an event bus delivers events by type, above all when handlers change the
 * subscriptions while a delivery is running. Subscribe() returns a Subscription that owns the
 * registration, and Trigger() calls the matching handlers before it returns. Most handlers append
 * to a shared log of strings, so each test can compare the exact calls and their order.
 * Subscriptions must be kept in a variable, since dropping one ends it.
 */
#include "runtime/EventBus.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct ScoreEvent {
  int Score = 0;
};
struct OtherEvent {};

// Gives each test its own call log and a way to make handlers that write to it.
class EventBusTest : public RuntimeTest {
 protected:
  std::vector<std::string> _calls;
  // The handler copies the name but reaches the log through the fixture; handler "a" receiving a
  // score of 7 logs "a:7".
  std::function<void(const ScoreEvent&)> Record(std::string name) {
    return [this, name](const ScoreEvent& event) { _calls.push_back(name + ":" + std::to_string(event.Score)); };
  }
};

using Calls = std::vector<std::string>;

TEST_F(EventBusTest, DeliversSynchronouslyInSubscriptionOrderToItsTypeOnly) {
  Subscription a = EventBus::Subscribe<ScoreEvent>(Record("a"));
  Subscription b = EventBus::Subscribe<ScoreEvent>(Record("b"));
  bool other = false;
  Subscription c = EventBus::Subscribe<OtherEvent>([&other](const OtherEvent&) { other = true; });
  EventBus::Trigger(ScoreEvent{7});
  EXPECT_EQ(_calls, (Calls{"a:7", "b:7"}));
  EXPECT_FALSE(other);
  // Counts this event type alone: the third subscription listens to another type and is left out.
  EXPECT_EQ(EventBus::SubscriberCount<ScoreEvent>(), 2u);
  EventBus::Trigger(OtherEvent{});
  EXPECT_TRUE(other);
}

TEST_F(EventBusTest, SubscriptionsAreScoped) {
  {
    // Ends with the block, so it must not appear in any later log.
    Subscription gone = EventBus::Subscribe<ScoreEvent>(Record("gone"));
  }
  Subscription kept = EventBus::Subscribe<ScoreEvent>(Record("kept"));
  // The handler moves along with the registration, which is why the log still says "kept".
  Subscription moved = std::move(kept);
  EXPECT_FALSE(kept.IsActive());
  EXPECT_TRUE(moved.IsActive());
  EventBus::Trigger(ScoreEvent{1});
  EXPECT_EQ(_calls, (Calls{"kept:1"})) << "moving keeps one subscription";

  // Assigning over a live subscription ends the old one.
  Subscription slot = EventBus::Subscribe<ScoreEvent>(Record("first"));
  // The temporary's registration moves into slot, and "first" is removed on the way.
  slot = EventBus::Subscribe<ScoreEvent>(Record("second"));
  moved.Unsubscribe();
  // A second call must do nothing, leaving "second" as the one subscriber.
  moved.Unsubscribe();
  _calls.clear();
  EventBus::Trigger(ScoreEvent{2});
  EXPECT_EQ(_calls, (Calls{"second:2"}));
  EXPECT_EQ(EventBus::SubscriberCount<ScoreEvent>(), 1u);
}

TEST_F(EventBusTest, AHandlerRemovedDuringDeliveryIsNotCalledAfterwards) {
  // An optional lets the first handler destroy this subscription in mid-delivery, while its turn
  // is still to come.
  std::optional<Subscription> later;
  Subscription first = EventBus::Subscribe<ScoreEvent>([&](const ScoreEvent& event) {
    _calls.push_back("first:" + std::to_string(event.Score));
    later.reset();
  });
  later = EventBus::Subscribe<ScoreEvent>(Record("later"));
  EventBus::Trigger(ScoreEvent{1});
  EventBus::Trigger(ScoreEvent{2});
  EXPECT_EQ(_calls, (Calls{"first:1", "first:2"}));
}

TEST_F(EventBusTest, AHandlerMayUnsubscribeItselfAndItsCapturesLiveUntilItReturns) {
  auto payload = std::make_shared<std::string>("alive");
  std::optional<Subscription> self;
  std::string seenAfterUnsubscribe;
  // The payload is captured by copy, so the closure holds its own reference and shows how long it
  // lives. Resetting self ends the subscription while this closure is still running, so the bus
  // must keep the closure alive until the call returns.
  self = EventBus::Subscribe<ScoreEvent>([&, payload](const ScoreEvent&) {
    self.reset();
    seenAfterUnsubscribe = *payload;  // the capture must still exist here
  });
  Subscription next = EventBus::Subscribe<ScoreEvent>(Record("next"));
  EventBus::Trigger(ScoreEvent{3});
  EXPECT_EQ(seenAfterUnsubscribe, "alive");
  EXPECT_EQ(_calls, (Calls{"next:3"})) << "the others still get this event";
  // Only the local pointer is left.
  EXPECT_EQ(payload.use_count(), 1) << "the handler's captures are released once it returned";
}

TEST_F(EventBusTest, AHandlerAddedDuringDeliveryWaitsForTheNextEvent) {
  std::vector<Subscription> added;
  Subscription adder = EventBus::Subscribe<ScoreEvent>([&](const ScoreEvent& event) {
    _calls.push_back("adder:" + std::to_string(event.Score));
    // Kept in a vector, as a discarded subscription would end at once. Each event adds one more:
    // the handler added during event 1 first hears event 2, and the one added during event 2 hears
    // neither.
    if (added.size() < 20) added.push_back(EventBus::Subscribe<ScoreEvent>(Record("added")));
  });
  EventBus::Trigger(ScoreEvent{1});
  EXPECT_EQ(_calls, (Calls{"adder:1"}));
  _calls.clear();
  EventBus::Trigger(ScoreEvent{2});
  EXPECT_EQ(_calls, (Calls{"adder:2", "added:2"}));
}

TEST_F(EventBusTest, NestedTriggersDeliverInsideTheOuterOne) {
  Subscription outer = EventBus::Subscribe<ScoreEvent>([&](const ScoreEvent& event) {
    _calls.push_back("outer:" + std::to_string(event.Score));
    // The check on the score ends the recursion; without it each event would trigger another.
    if (event.Score == 1) EventBus::Trigger(ScoreEvent{2});
  });
  std::optional<Subscription> inner;
  inner = EventBus::Subscribe<ScoreEvent>([&](const ScoreEvent& event) {
    _calls.push_back("inner:" + std::to_string(event.Score));
    // Removed during the nested delivery: the outer delivery must not call it afterwards.
    if (event.Score == 2) inner.reset();
  });
  EventBus::Trigger(ScoreEvent{1});
  // Event 2 runs to its end inside the first call of event 1. By then inner has removed itself, so
  // "inner:1" never appears.
  EXPECT_EQ(_calls, (Calls{"outer:1", "outer:2", "inner:2"}));
  EXPECT_EQ(EventBus::SubscriberCount<ScoreEvent>(), 1u);
}

TEST_F(EventBusTest, ClearDuringDeliveryStopsTheRest) {
  Subscription a = EventBus::Subscribe<ScoreEvent>([&](const ScoreEvent&) {
    _calls.push_back("a");
    // Removes both registrations while the first handler is running, so b is skipped although its
    // turn was next.
    EventBus::Clear();
  });
  Subscription b = EventBus::Subscribe<ScoreEvent>(Record("b"));
  EventBus::Trigger(ScoreEvent{1});
  EXPECT_EQ(_calls, (Calls{"a"}));
  EXPECT_EQ(EventBus::SubscriberCount<ScoreEvent>(), 0u);
  // Subscriptions outliving Clear unsubscribe harmlessly, and new ones work.
  a.Unsubscribe();
  // Registers the same event type again, showing that the bus still works after being cleared.
  Subscription c = EventBus::Subscribe<ScoreEvent>(Record("c"));
  EventBus::Trigger(ScoreEvent{5});
  EXPECT_EQ(_calls, (Calls{"a", "c:5"}));
}

TEST_F(EventBusTest, SubscribingANewTypeDuringDeliveryKeepsTheDeliveryIntact) {
  // Declared inside the test so that the bus first meets this type while it is delivering another.
  struct FreshType {
    int Value;
  };
  std::vector<Subscription> keep;
  Subscription a = EventBus::Subscribe<ScoreEvent>([&](const ScoreEvent&) {
    _calls.push_back("a");
    keep.push_back(EventBus::Subscribe<FreshType>([&](const FreshType& f) { _calls.push_back(std::to_string(f.Value)); }));
    EventBus::Trigger(FreshType{9});
  });
  Subscription b = EventBus::Subscribe<ScoreEvent>(Record("b"));
  EventBus::Trigger(ScoreEvent{1});
  // The nested event is delivered in full before b gets the outer one, and b is not lost.
  EXPECT_EQ(_calls, (Calls{"a", "9", "b:1"}));
}

}  // namespace
