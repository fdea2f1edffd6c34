#include "runtime/Graphic.h"
#include "runtime/Node.h"
#include "runtime/Random.h"
#include "runtime/Sequence.h"
#include "runtime/Tween.h"
#include "runtime/TweenManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {
class TweenKillByNodeTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    TweenManager::Install(*_app);
  }
  void TearDown() override {
    TweenManager::Reset();
    RuntimeTest::TearDown();
  }
};

// Kill(node) checked against a plain model through thousands of starts, completions, kills and
// reuses of slots, with sequences holding nodes' tweens (and linked to nodes themselves), nodes
// destroyed and made again (often at the same address) while their tweens are still to be
// stepped out, and the pool grown halfway. Every Kill(node) must end exactly the live tweens linked
// to that node, count them as a look over all slots in slot order would (a sequence killed first
// takes its children with it), run each one's OnKill once and leave every other tween as it was.
TEST_F(TweenKillByNodeTest, KillByNodeEndsExactlyThatNodesTweensThroughSlotReuseSequencesAndNodeTurnover) {
  constexpr int Places = 6;
  struct Place {
    Node* Target = nullptr;
    int Version = 0;
  };
  struct Made {
    Tween Handle;
    int Place = -1;  // the node it is linked to, -1 for none
    int Version = 0;
    bool IsSequence = false;
    bool Relinkable = false;  // no target of its own, so SetLink may move it to another node
    std::vector<size_t> Children;
    int Kills = 0;  // OnKill calls
  };
  Place places[Places];
  auto makeNode = [&](int p) {
    places[p].Target = Root().CreateChild("Place" + std::to_string(p));
    places[p].Target->AddComponent<Graphic>();
  };
  for (int p = 0; p < Places; ++p) makeNode(p);
  // Kept in a deque-like way: indices stay valid, and OnKill writes through a stable pointer.
  std::vector<std::unique_ptr<Made>> made;
  std::vector<float> numbers(64, 0.0f);
  Random::Seed(20241224);

  auto track = [&](Tween tween, int place) -> size_t {
    auto record = std::make_unique<Made>();
    Made* raw = record.get();
    record->Handle = tween;
    record->Place = place;
    record->Version = place >= 0 ? places[place].Version : 0;
    tween.OnKill([raw] { ++raw->Kills; });
    made.push_back(std::move(record));
    return made.size() - 1;
  };
  auto duration = [&] { return Random::Range(0.02f, 0.3f); };
  // A tween tied to place p in one of the ways a tween gets a node.
  auto startOn = [&](int p) -> size_t {
    Node* node = places[p].Target;
    switch (Random::Range(0, 4)) {
      case 0: return track(Tween::LocalMoveX(node, Random::Range(-5.0f, 5.0f), duration()), p);
      case 1: return track(Tween::Fade(node->GetComponent<Graphic>(), 0.2f, duration()), p);
      case 2: {
        float* number = &numbers[made.size() % numbers.size()];
        const size_t index = track(Tween::To(number, 1, duration()).SetLink(node), p);
        made[index]->Relinkable = true;
        return index;
      }
      default: {
        const size_t index = track(Tween::DelayedCall(duration(), [] {}).SetLink(node), p);
        made[index]->Relinkable = true;
        return index;
      }
    }
  };
  auto startSequence = [&] {
    Sequence sequence = Sequence::Create();
    const int linkedTo = Random::Range(0, 3) == 0 ? Random::Range(0, Places) : -1;
    if (linkedTo >= 0) sequence.SetLink(places[linkedTo].Target);
    std::vector<size_t> children;
    for (int c = Random::Range(1, 4); c > 0; --c) {
      const size_t child = startOn(Random::Range(0, Places));
      sequence.Append(made[child]->Handle);
      children.push_back(child);
    }
    if (Random::Range(0, 2) == 0) sequence.SetLoops(Random::Range(1, 3));
    const size_t index = track(sequence, linkedTo);
    made[index]->IsSequence = true;
    made[index]->Children = children;
  };
  auto linkedTo = [&](const Made& m, int p) { return m.Place == p && m.Version == places[p].Version; };

  auto killAndCheck = [&](int p, bool complete) {
    std::vector<bool> wasActive(made.size());
    std::vector<int> killsBefore(made.size());
    for (size_t i = 0; i < made.size(); ++i) {
      wasActive[i] = made[i]->Handle.IsActive();
      killsBefore[i] = made[i]->Kills;
    }
    // The count of a look over all slots in slot order.
    std::vector<size_t> order;
    for (size_t i = 0; i < made.size(); ++i) {
      if (wasActive[i]) order.push_back(i);
    }
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return made[a]->Handle.Id().Index < made[b]->Handle.Id().Index; });
    std::vector<bool> gone(made.size(), false);
    int expected = 0;
    for (size_t i : order) {
      if (gone[i] || !linkedTo(*made[i], p)) continue;
      ++expected;
      gone[i] = true;
      for (size_t child : made[i]->Children) gone[child] = true;
    }
    ASSERT_EQ(Tween::Kill(places[p].Target, complete), expected);
    for (size_t i = 0; i < made.size(); ++i) {
      const bool shouldDie = wasActive[i] && gone[i];
      ASSERT_EQ(made[i]->Handle.IsActive(), wasActive[i] && !shouldDie) << i;
      ASSERT_EQ(made[i]->Kills - killsBefore[i], shouldDie ? 1 : 0) << i;
    }
  };

  for (int round = 0; round < 1500; ++round) {
    SCOPED_TRACE(round);
    const int action = Random::Range(0, 10);
    if (action < 4) {
      startOn(Random::Range(0, Places));
    } else if (action < 6) {
      startSequence();
    } else if (action == 6 && !made.empty()) {
      Made& pick = *made[static_cast<size_t>(Random::Range(0, static_cast<int>(made.size())))];
      if (pick.Relinkable && pick.Handle.IsActive() && Random::Range(0, 2) == 0) {
        const int p = Random::Range(0, Places);
        pick.Handle.SetLink(places[p].Target);
        pick.Place = p;
        pick.Version = places[p].Version;
      } else {
        pick.Handle.Kill();
      }
    } else if (action == 7) {
      killAndCheck(Random::Range(0, Places), Random::Range(0, 4) == 0);
    } else if (action == 8) {
      Step(1, 1.0 / 30.0);
    } else if (Random::Range(0, 6) == 0) {
      // A node goes at the end of this frame; its tweens are stepped out only in the next one. A
      // new node in its place, probably at the freed address, must not count them.
      const int p = Random::Range(0, Places);
      Node::Destroy(places[p].Target);
      Step(1, 1.0 / 30.0);
      ++places[p].Version;
      makeNode(p);
      startOn(p);
      killAndCheck(p, false);
    }
    if (round == 700) TweenManager::Reserve(TweenManager::TweenCapacity() + 300, TweenManager::SequenceCapacity());
  }
  for (int p = 0; p < Places; ++p) killAndCheck(p, false);
  Step(90, 1.0 / 30.0);  // the sequences left, emptied, run out
  EXPECT_EQ(TweenManager::ActiveCount(), 0u);
  for (const auto& m : made) EXPECT_EQ(m->Kills, 1);
}

// Many nodes at once, so the lookup by node meets crowded stretches of its table: the pool grows
// while they start, and killing them in a shuffled order (which empties table places between
// others) must find each node's two tweens until the last.
TEST_F(TweenKillByNodeTest, KillByNodeFindsEachOfManyNodesWhileThePoolGrowsAndEmpties) {
  const size_t startCapacity = TweenManager::TweenCapacity();
  const int count = static_cast<int>(startCapacity / 2) + 200;
  std::vector<Node*> nodes;
  std::vector<float> numbers(static_cast<size_t>(count), 0.0f);
  std::vector<Tween> own;
  std::vector<Tween> linked;
  for (int i = 0; i < count; ++i) {
    Node* node = Root().CreateChild("N");
    nodes.push_back(node);
    own.push_back(Tween::LocalMoveX(node, 1, 5));
    linked.push_back(Tween::To(&numbers[static_cast<size_t>(i)], 1, 5).SetLink(node));
  }
  EXPECT_GT(TweenManager::TweenCapacity(), startCapacity);
  std::vector<size_t> order(nodes.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  Random::Seed(7);
  for (size_t i = order.size(); i > 1; --i) {
    std::swap(order[i - 1], order[static_cast<size_t>(Random::Range(0, static_cast<int>(i)))]);
  }
  for (size_t k = 0; k < order.size(); ++k) {
    const size_t i = order[k];
    ASSERT_EQ(Tween::Kill(nodes[i]), 2) << k;
    ASSERT_FALSE(own[i].IsActive());
    ASSERT_FALSE(linked[i].IsActive());
    ASSERT_EQ(Tween::Kill(nodes[i]), 0);
    if (k == order.size() / 2) Step(1, 0.1);  // half way, a frame: the rest keep playing
  }
  EXPECT_EQ(TweenManager::ActiveCount(), 0u);
}

// Kill(node) works through the node's tweens as they were when it was called: a tween an OnKill
// starts on the same node lives on, and Kill(node, true) completes the top-level ones first.
TEST_F(TweenKillByNodeTest, KillByNodeWorksThroughTheTweensItFoundAndCompletesWhenAsked) {
  Node* node = Root().CreateChild("Node");
  Tween restarted;
  std::vector<std::string> events;
  Tween::LocalMoveX(node, 4, 1).OnComplete([&] { events.push_back("complete"); }).OnKill([&] {
    events.push_back("kill");
    restarted = Tween::LocalMoveY(node, 2, 1);
  });
  Sequence::Create().Append(Tween::Scale(node, 2.0f, 1)).OnComplete([&] { events.push_back("sequence"); });
  Step(1, 0.25);
  EXPECT_EQ(Tween::Kill(node, true), 2);  // the move, and the sequence's child (not completed)
  EXPECT_EQ(events, (std::vector<std::string>{"complete", "kill"}));
  EXPECT_FLOAT_EQ(node->LocalPosition().x, 4);
  EXPECT_TRUE(restarted.IsActive());
  EXPECT_EQ(TweenManager::ActiveCount(), 2u);  // the new move and the emptied sequence
  EXPECT_EQ(Tween::Kill(node), 1);
  EXPECT_FALSE(restarted.IsActive());
}
}  // namespace
