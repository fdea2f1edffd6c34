/*
 * Pins down the order in which components get their lifecycle calls, and what switching off or
 * destroying a node does to them. Recorders append each hook to one shared list; a test changes
 * the tree or steps a frame, then takes the list and compares it exactly, so an extra or missing
 * call fails as surely as a misplaced one. Some hooks run at once inside the changing call, others
 * wait for the next step, which is why the tests take the list between the two.
 */
#include "runtime/Component.h"

#include "runtime/EventBus.h"
#include "runtime/Node.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One list for all recorders, so that the order between different components shows as well as the
// order within one.
std::vector<std::string> calls;

// Records every lifecycle call as "<label>.<hook>".
class Recorder : public Component {
 public:
  // The label comes through the constructor because Awake can run inside AddComponent, before the
  // caller has a pointer to set it on.
  explicit Recorder(std::string label) : Label(std::move(label)) {}
  void Awake() override { calls.push_back(Label + ".Awake"); }
  void OnEnable() override { calls.push_back(Label + ".OnEnable"); }
  void Start() override { calls.push_back(Label + ".Start"); }
  void Update() override { calls.push_back(Label + ".Update"); }
  void OnDisable() override { calls.push_back(Label + ".OnDisable"); }
  void OnDestroy() override { calls.push_back(Label + ".OnDestroy"); }
  std::string Label;
};

struct Ping {
  int Value = 0;
};

// Listens to Ping while enabled, the way managers do.
class Listener : public Component {
 public:
  void OnEnable() override {
    // No OnDisable is needed here: the subscription ends by itself when the component is switched
    // off, and OnEnable takes a new one next time.
    SubscribeWhileEnabled<Ping>([this](const Ping& ping) { Received.push_back(ping.Value); });
  }
  std::vector<int> Received;
};

// Adds a Recorder to its node during its first Update.
class Spawner : public Component {
 public:
  void Update() override {
    // The guard keeps it to one spawn, or every later frame would add another recorder.
    if (!_done) GetNode().AddComponent<Recorder>("spawned");
    _done = true;
  }

 private:
  bool _done = false;
};

class ComponentTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    calls.clear();
  }
  // Hands over the calls and leaves the list empty, so each check sees just what happened since
  // the last one.
  std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

using Calls = std::vector<std::string>;

TEST_F(ComponentTest, LifecycleRunsInTheUsualOrder) {
  Node* node = Root().CreateChild("N");
  node->AddComponent<Recorder>("a");
  EXPECT_EQ(Take(), (Calls{"a.Awake", "a.OnEnable"})) << "an active node wakes a component at once";
  Step();
  EXPECT_EQ(Take(), (Calls{"a.Start", "a.Update"}));
  Step(2);
  EXPECT_EQ(Take(), (Calls{"a.Update", "a.Update"}));
  // Destroying has two stages: the node is disabled within this call, but OnDestroy waits for the
  // next step.
  Node::Destroy(node);
  EXPECT_EQ(Take(), (Calls{"a.OnDisable"})) << "switched off when asked to go";
  Step();
  EXPECT_EQ(Take(), (Calls{"a.OnDestroy"}));
}

TEST_F(ComponentTest, EveryStartRunsBeforeAnyFirstUpdate) {
  Root().CreateChild("A")->AddComponent<Recorder>("a");
  Root().CreateChild("B")->AddComponent<Recorder>("b");
  // Discards the Awake and OnEnable calls made while adding, which are not the point here.
  Take();
  Step();
  EXPECT_EQ(Take(), (Calls{"a.Start", "b.Start", "a.Update", "b.Update"}));
}

TEST_F(ComponentTest, InactiveNodeWakesItsComponentsOnlyWhenActivated) {
  Node* parent = Root().CreateChild("Parent");
  parent->SetActive(false);
  Node* child = parent->CreateChild("Child");
  child->AddComponent<Recorder>("c");
  // The child's recorder was added first, so the parent-first order seen below comes from the tree
  // and not from the order of adding.
  parent->AddComponent<Recorder>("p");
  Step();
  EXPECT_TRUE(Take().empty()) << "nothing runs below an inactive parent";

  parent->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"})) << "parent first, then children";
  Step();
  EXPECT_EQ(Take(), (Calls{"p.Start", "c.Start", "p.Update", "c.Update"}));

  parent->SetActive(false);
  EXPECT_EQ(Take(), (Calls{"c.OnDisable", "p.OnDisable"})) << "children are switched off first";
  Step();
  EXPECT_TRUE(Take().empty());
  parent->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"p.OnEnable", "c.OnEnable"})) << "Awake runs once";
  Step();
  EXPECT_EQ(Take(), (Calls{"p.Update", "c.Update"})) << "Start runs once";
}

TEST_F(ComponentTest, DisabledComponentSkipsUpdateButStillWakes) {
  Node* node = Root().CreateChild("N");
  node->SetActive(false);
  auto* recorder = node->AddComponent<Recorder>("a");
  // Disabled before it ever woke: activating the node then gives Awake alone, with neither
  // OnEnable nor Start.
  recorder->SetEnabled(false);
  node->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"a.Awake"}));
  EXPECT_FALSE(recorder->IsActiveAndEnabled());
  Step();
  EXPECT_TRUE(Take().empty());
  recorder->SetEnabled(true);
  EXPECT_EQ(Take(), (Calls{"a.OnEnable"}));
  Step();
  // Start was held back through the earlier step and comes with the first frame in which the
  // component is enabled.
  EXPECT_EQ(Take(), (Calls{"a.Start", "a.Update"}));
  recorder->SetEnabled(false);
  // A repeated switch-off changes nothing, so OnDisable is recorded once.
  recorder->SetEnabled(false);
  EXPECT_EQ(Take(), (Calls{"a.OnDisable"}));
}

TEST_F(ComponentTest, ComponentAddedDuringUpdateStartsOnTheNextFrame) {
  Root().CreateChild("N")->AddComponent<Spawner>();
  Step();
  // The new component wakes inside the Update that adds it, but gets no Start or Update in that
  // same frame.
  EXPECT_EQ(Take(), (Calls{"spawned.Awake", "spawned.OnEnable"}));
  Step();
  EXPECT_EQ(Take(), (Calls{"spawned.Start", "spawned.Update"}));
}

TEST_F(ComponentTest, DestroyingATreeRunsOnDestroyOnEveryComponent) {
  Node* parent = Root().CreateChild("P");
  parent->AddComponent<Recorder>("p");
  parent->CreateChild("C")->AddComponent<Recorder>("c");
  Node* sleeping = parent->CreateChild("S");
  sleeping->SetActive(false);
  // Added below an inactive node, so its Awake never runs.
  sleeping->AddComponent<Recorder>("never-woken");
  Take();
  Node::Destroy(parent);
  Step();
  const Calls seen = Take();
  // Both stages go through the children before their parent, the reverse of the waking order.
  EXPECT_EQ(seen, (Calls{"c.OnDisable", "p.OnDisable", "c.OnDestroy", "p.OnDestroy"}))
      << "a component that never woke gets no OnDestroy";
}

TEST_F(ComponentTest, SubscriptionsTakenInOnEnableEndWithOnDisable) {
  Node* node = Root().CreateChild("N");
  auto* listener = node->AddComponent<Listener>();
  EventBus::Trigger(Ping{1});
  node->SetActive(false);
  EXPECT_EQ(EventBus::SubscriberCount<Ping>(), 0u);
  EventBus::Trigger(Ping{2});
  node->SetActive(true);
  EventBus::Trigger(Ping{3});
  listener->SetEnabled(false);
  EventBus::Trigger(Ping{4});
  listener->SetEnabled(true);
  // OnEnable has run three times by now: on adding, on reactivating the node and on enabling the
  // component.
  EXPECT_EQ(EventBus::SubscriberCount<Ping>(), 1u) << "one subscription, not one per enable";
  EventBus::Trigger(Ping{5});
  Node::Destroy(node);
  EventBus::Trigger(Ping{6});
  // Pings 2, 4 and 6 came while it was off. The pointer may still be read here because the
  // destroyed node lives until the next step; after that it would dangle.
  EXPECT_EQ(listener->Received, (std::vector<int>{1, 3, 5}));
  Step();
  EXPECT_EQ(EventBus::SubscriberCount<Ping>(), 0u);
}

TEST_F(ComponentTest, LookupsFromAComponentGoThroughItsNode) {
  Node* parent = Root().CreateChild("Parent");
  auto* top = parent->AddComponent<Recorder>("top");
  Node* child = parent->CreateChild("Child");
  auto* listener = child->AddComponent<Listener>();
  EXPECT_EQ(listener->GetComponentInParent<Recorder>(), top);
  EXPECT_EQ(top->GetComponentInChildren<Listener>(), listener);
  // A plain lookup stays on the component's own node and does not search the children.
  EXPECT_EQ(top->GetComponent<Listener>(), nullptr);
  EXPECT_EQ(listener->Name(), "Child");
}

}  // namespace

namespace {

// Switches its own node off while waking up.
class SelfDisabler : public Component {
 public:
  void Awake() override {
    calls.push_back("off.Awake");
    GetNode().SetActive(false);
  }
};

TEST_F(ComponentTest, AComponentThatSwitchesItsNodeOffInAwakeStopsTheOthersWaking) {
  // Built outside the tree so that nothing wakes until AddChild, when both components are already
  // in place and the first can affect the second.
  auto node = std::make_unique<Node>("n");
  node->AddComponent<SelfDisabler>();
  node->AddComponent<Recorder>("later");
  Node* attached = Root().AddChild(std::move(node));
  EXPECT_EQ(Take(), (std::vector<std::string>{"off.Awake"}));
  attached->SetActive(true);
  // The first component has already had its Awake, so it does not switch the node off again, and
  // the second now wakes normally.
  EXPECT_EQ(Take(), (std::vector<std::string>{"later.Awake", "later.OnEnable"}));
}

}  // namespace
