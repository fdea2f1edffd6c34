/*
 * Emitters are driven frame by frame and checked through their counters and through the nodes they
 * keep in a child called "Particles". A dead particle's node is switched off and kept for reuse,
 * so ActiveCount() can fall while PoolSize() stays. Play() runs the timed cycle of rate and
 * bursts, whereas Emit() adds particles immediately and needs no cycle. Most tests set a minimum
 * equal to its maximum to take chance out of the value they measure.
 */
#include "runtime/ParticleEmitter.h"

#include "runtime/Node.h"
#include "runtime/Random.h"
#include "runtime/Sprite.h"
#include "runtime/Time.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

class ParticleTest : public RuntimeTest {
 protected:
  // An emitter that does nothing until a test says so: no rate, no play on enable.
  ParticleEmitter* MakeEmitter(ParticleEmitter::Settings settings) {
    // The settings arrive by value, so a test can change its own copy and build a second emitter
    // from it without touching the first.
    settings.PlayOnEnable = false;
    auto* emitter = Root().CreateChild("Effect")->AddComponent<ParticleEmitter>(settings);
    // One fixed seed makes the random lifetimes, speeds and positions repeat from run to run, and
    // gives two emitters with equal settings the same particles.
    emitter->Seed(42);
    return emitter;
  }
  static ParticleEmitter::Settings Quiet() {
    ParticleEmitter::Settings s;
    s.Rate = 0;
    s.Loop = false;
    return s;
  }
  // The living particles' nodes.
  std::vector<Node*> Living(ParticleEmitter& emitter) {
    std::vector<Node*> nodes;
    // The container may not exist yet, which counts as no living particles. Inside it, the active
    // flag separates living particles from those resting in the pool.
    Node* container = emitter.GetNode().FindChild("Particles");
    if (container == nullptr) return nodes;
    for (const auto& child : container->Children()) {
      if (child->IsActiveSelf()) nodes.push_back(child.get());
    }
    return nodes;
  }
};

TEST_F(ParticleTest, BurstEmitsItsCountAndParticlesDieAfterTheirLifetime) {
  auto s = Quiet();
  // Each burst is a time within the cycle and a count: 20 particles at the very start.
  s.Bursts = {{0, 20}};
  s.LifetimeMin = 0.5f;
  s.LifetimeMax = 1.0f;
  auto* emitter = MakeEmitter(s);
  emitter->Play();
  Step(1, 0.01);
  EXPECT_EQ(emitter->ActiveCount(), 20);
  EXPECT_EQ(emitter->PoolSize(), 20);
  EXPECT_EQ(Living(*emitter).size(), 20u);
  for (Node* node : Living(*emitter)) EXPECT_NE(node->GetComponent<Sprite>(), nullptr);

  Step(44, 0.01);  // 0.45 s: younger than the shortest lifetime
  EXPECT_EQ(emitter->ActiveCount(), 20);
  Step(20, 0.01);  // 0.65 s: some have gone, not all
  EXPECT_GT(emitter->ActiveCount(), 0);
  EXPECT_LT(emitter->ActiveCount(), 20);
  Step(40, 0.01);  // 1.05 s: all gone
  EXPECT_EQ(emitter->ActiveCount(), 0);
  EXPECT_TRUE(Living(*emitter).empty());
  EXPECT_FALSE(emitter->IsAlive());
  EXPECT_EQ(emitter->PoolSize(), 20) << "dead particles rest in the pool";
}

TEST_F(ParticleTest, PoolNodesAreReusedRatherThanMadeAgain) {
  auto s = Quiet();
  s.Bursts = {{0, 15}};
  s.LifetimeMin = s.LifetimeMax = 0.2f;
  auto* emitter = MakeEmitter(s);
  emitter->Play();
  Step(1);
  const auto firstList = Living(*emitter);
  // Held as a set because only the identity of the nodes matters, not the order in which they are
  // taken up again.
  const std::set<Node*> first(firstList.begin(), firstList.end());
  // Thirty default frames make half a second, well past the 0.2 s lifetime, so all 15 nodes are
  // resting before the next Play().
  Step(30);
  ASSERT_EQ(emitter->ActiveCount(), 0);

  emitter->Play();
  Step(1);
  const auto again = Living(*emitter);
  EXPECT_EQ(again.size(), 15u);
  for (Node* node : again) EXPECT_TRUE(first.count(node)) << "a new node was made though one was resting";
  EXPECT_EQ(emitter->PoolSize(), 15);
}

TEST_F(ParticleTest, RateEmitsSteadilyUntilTheCycleEnds) {
  auto s = Quiet();
  s.Rate = 30;
  s.Duration = 1;
  s.LifetimeMin = s.LifetimeMax = 5;
  auto* emitter = MakeEmitter(s);
  emitter->Play();
  Step(30);  // half a second
  // 30 per second for half a second gives 15. The tolerance of one allows for a particle falling
  // just on either side of a frame.
  EXPECT_NEAR(emitter->ActiveCount(), 15, 1);
  // The total is now 70 frames, about 1.17 s. Emission stops at the 1 s duration, so about 30 are
  // expected and not 35; with a 5 s lifetime none has died.
  Step(40);
  EXPECT_NEAR(emitter->ActiveCount(), 30, 1);
  EXPECT_FALSE(emitter->IsEmitting());
  EXPECT_TRUE(emitter->IsAlive()) << "its particles still live";
}

TEST_F(ParticleTest, LoopingEmitterFiresItsBurstsEveryCycle) {
  auto s = Quiet();
  s.Loop = true;
  s.Duration = 0.5f;
  s.Bursts = {{0.1f, 4}};
  s.LifetimeMin = s.LifetimeMax = 10;
  auto* emitter = MakeEmitter(s);
  emitter->Play();
  Step(1, 0.05);
  EXPECT_EQ(emitter->ActiveCount(), 0) << "the burst is due at 0.1 s";
  Step(2, 0.05);
  EXPECT_EQ(emitter->ActiveCount(), 4);
  Step(20, 0.05);  // two more cycles
  // The clock is at 1.15 s, and bursts came at 0.1, 0.6 and 1.1 s: three times 4.
  EXPECT_EQ(emitter->ActiveCount(), 12);
  // One long frame that crosses a cycle end still fires the next cycle's burst.
  Step(1, 0.5);
  // The clock goes from 1.15 to 1.65 s. The cycle ends at 1.5 and the next burst is due at 1.6,
  // both inside this single frame.
  EXPECT_EQ(emitter->ActiveCount(), 16);
}

TEST_F(ParticleTest, NeverMoreThanMaxParticles) {
  auto s = Quiet();
  s.MaxParticles = 10;
  s.LifetimeMin = s.LifetimeMax = 1;
  auto* emitter = MakeEmitter(s);
  emitter->Emit(50);
  // Requests beyond the limit are dropped, and the pool does not grow for them either.
  EXPECT_EQ(emitter->ActiveCount(), 10);
  EXPECT_EQ(emitter->PoolSize(), 10);
}

TEST_F(ParticleTest, GravityPullsAndDragSlows) {
  auto s = Quiet();
  s.SpeedMin = s.SpeedMax = 0;
  s.Gravity = {0, -10};
  s.LifetimeMin = s.LifetimeMax = 5;
  auto* falling = MakeEmitter(s);
  falling->Emit(1);
  Step(60);  // one second: about half of g t squared
  const float y = Living(*falling)[0]->LocalPosition().y;
  // Half of 10 times 1 squared is 5. Adding gravity once per frame can shift this by about 10 / 60
  // / 2 = 0.08, which the tolerance covers.
  EXPECT_NEAR(y, -5.0f, 0.2f);

  auto drag = Quiet();
  drag.SpeedMin = drag.SpeedMax = 4;
  drag.Direction = 0;
  drag.Spread = 0;
  drag.Drag = 2;
  drag.LifetimeMin = drag.LifetimeMax = 5;
  auto* slowed = MakeEmitter(drag);
  slowed->Emit(1);
  // Two seconds are enough to come close to the limit: 2 * (1 - e^-4) is about 1.96. Direction 0
  // points along x, so y must not move.
  Step(120);
  // Without drag it would be 8 units on; with it the distance tends to speed / drag = 2.
  const Vector3 p = Living(*slowed)[0]->LocalPosition();
  EXPECT_NEAR(p.x, 2.0f, 0.1f);
  EXPECT_NEAR(p.y, 0.0f, 1e-4f);
}

TEST_F(ParticleTest, ColourAndSizeChangeOverLifetime) {
  auto s = Quiet();
  s.LifetimeMin = s.LifetimeMax = 1;
  s.SizeMin = s.SizeMax = 0.5f;
  s.StartSizeScale = 1;
  s.EndSizeScale = 3;
  s.ColorMin = s.ColorMax = Color(1, 0.5f, 0, 1);
  s.StartTint = Color::White();
  s.EndTint = Color(1, 1, 1, 0);
  auto* emitter = MakeEmitter(s);
  emitter->Emit(1);
  Sprite* sprite = Living(*emitter)[0]->GetComponent<Sprite>();
  // Checked before any frame has run, so Emit() itself must give the sprite its starting size and
  // colour.
  EXPECT_FLOAT_EQ(sprite->Size().x, 0.5f);
  EXPECT_FLOAT_EQ(sprite->Alpha(), 1.0f);
  Step(1, 0.5);
  // At half the lifetime the scale is midway between 1 and 3, so 0.5 * 2 = 1. The tint's alpha is
  // midway between 1 and 0, while green stays at 0.5 * 1.
  EXPECT_NEAR(sprite->Size().x, 1.0f, 1e-4f);
  EXPECT_NEAR(sprite->Alpha(), 0.5f, 1e-4f);
  EXPECT_NEAR(sprite->GetColor().g, 0.5f, 1e-4f);
  EXPECT_EQ(sprite->PictureName(), "glow");
}

TEST_F(ParticleTest, StartValuesStayInsideTheirRanges) {
  auto s = Quiet();
  s.SpeedMin = 2;
  s.SpeedMax = 3;
  s.Direction = 90;
  s.Spread = 60;  // 60 to 120 degrees: always upward
  s.SizeMin = 0.1f;
  s.SizeMax = 0.3f;
  s.Radius = 0.5f;
  s.LifetimeMin = s.LifetimeMax = 10;
  auto* emitter = MakeEmitter(s);
  emitter->Emit(100);
  // Starting points are kept because the speed can only be seen as distance moved. The 10 s
  // lifetime keeps all the particles alive, so both lists pair up by index.
  std::vector<Vector3> start;
  for (Node* node : Living(*emitter)) {
    const float size = node->GetComponent<Sprite>()->Size().x;
    EXPECT_GE(size, 0.1f);
    EXPECT_LE(size, 0.3f);
    start.push_back(node->LocalPosition());
    EXPECT_LE(node->LocalPosition().XY().Length(), 0.5f + 1e-5f);
  }
  Step(1, 0.1);
  const auto nodes = Living(*emitter);
  for (size_t i = 0; i < nodes.size(); ++i) {
    const Vector3 moved = nodes[i]->LocalPosition() - start[i];
    const float speed = moved.Length() / 0.1f;
    EXPECT_GE(speed, 2 - 1e-3f);
    EXPECT_LE(speed, 3 + 1e-3f);
    EXPECT_GE(moved.y, moved.Length() * 0.5f - 1e-5f) << "outside the 60 degree cone";
  }
}

TEST_F(ParticleTest, SeededEmittersRepeatAndLeaveTheSharedRandomSequenceAlone) {
  auto s = Quiet();
  s.SpeedMin = 0;
  s.SpeedMax = 5;
  s.LifetimeMin = s.LifetimeMax = 10;
  auto* a = MakeEmitter(s);
  auto* b = MakeEmitter(s);
  Random::Seed(7);
  const uint64_t expected = Random::NextBits();
  // Seeding again rewinds the shared sequence. If emitting drew even one number from it, the next
  // draw would differ from the expected one.
  Random::Seed(7);
  a->Emit(30);
  b->Emit(30);
  EXPECT_EQ(Random::NextBits(), expected) << "particles must not shift the game's random draws";
  Step(3);
  const auto left = Living(*a);
  const auto right = Living(*b);
  // This has to stop the test on a mismatch, as the loop below indexes both lists with one
  // counter.
  ASSERT_EQ(left.size(), right.size());
  for (size_t i = 0; i < left.size(); ++i) EXPECT_EQ(left[i]->LocalPosition(), right[i]->LocalPosition());
}

TEST_F(ParticleTest, WorldSpaceParticlesStayBehindAMovingEmitter) {
  auto s = Quiet();
  s.SpeedMin = s.SpeedMax = 0;
  s.LifetimeMin = s.LifetimeMax = 10;
  s.WorldSpace = true;
  auto* trail = MakeEmitter(s);
  s.WorldSpace = false;
  auto* carried = MakeEmitter(s);
  trail->Emit(1);
  carried->Emit(1);
  // The emitters move only after emitting. The world-space particle stays at x = 0, and the other
  // is carried along to 3.
  trail->GetNode().SetLocalPosition({3, 0, 0});
  carried->GetNode().SetLocalPosition({3, 0, 0});
  Step(1);
  EXPECT_NEAR(Living(*trail)[0]->Position().x, 0.0f, 1e-4f);
  EXPECT_NEAR(Living(*carried)[0]->Position().x, 3.0f, 1e-4f);
}

TEST_F(ParticleTest, PausedGameTimeFreezesParticlesUnlessTheyRunOnRealTime) {
  auto s = Quiet();
  s.LifetimeMin = s.LifetimeMax = 0.5f;
  auto* game = MakeEmitter(s);
  s.UseRealTime = true;
  auto* popup = MakeEmitter(s);
  game->Emit(3);
  popup->Emit(3);
  Time::SetPaused(true);
  // One second of real time passes while game time stands still, so only the emitter on real time
  // uses up its 0.5 s lifetime.
  Step(60);
  EXPECT_EQ(game->ActiveCount(), 3);
  EXPECT_EQ(popup->ActiveCount(), 0);
  // The pause is static state that outlives the emitters, so it is lifted again before the test
  // ends.
  Time::SetPaused(false);
}

TEST_F(ParticleTest, StopWithClearEndsEverythingAndOutsideDestructionIsSurvived) {
  auto s = Quiet();
  s.Rate = 100;
  s.Loop = true;
  s.LifetimeMin = s.LifetimeMax = 10;
  auto* emitter = MakeEmitter(s);
  emitter->Play();
  Step(10);
  ASSERT_GT(emitter->ActiveCount(), 0);

  // Someone destroys a few particle nodes behind the emitter's back.
  emitter->Stop();
  const auto nodes = Living(*emitter);
  Node::Destroy(nodes[0]);
  Node::Destroy(nodes[1]);
  const int before = emitter->ActiveCount();
  // Destruction waits for the end of the frame, and by then the emitter must have dropped both
  // nodes from its counts and its pool.
  Step(1);
  EXPECT_EQ(emitter->ActiveCount(), before - 2);
  EXPECT_EQ(emitter->PoolSize(), before - 2);

  // Or the whole pool.
  Node::Destroy(emitter->GetNode().FindChild("Particles"));
  emitter->Play();
  Step(2);
  EXPECT_GT(emitter->ActiveCount(), 0) << "it makes a new pool and carries on";
  // Counting the nodes in the new container shows that no particle of the destroyed pool is still
  // being counted.
  EXPECT_EQ(emitter->ActiveCount(), static_cast<int>(Living(*emitter).size()));

  emitter->Stop(true);
  EXPECT_EQ(emitter->ActiveCount(), 0);
  EXPECT_FALSE(emitter->IsAlive());
  // The emitter loops, so further frames would show new particles if Stop() had left its cycle
  // running.
  Step(5);
  EXPECT_EQ(emitter->ActiveCount(), 0);
}

TEST_F(ParticleTest, CopiedEmitterStartsWithItsOwnEmptyPool) {
  auto s = Quiet();
  s.LifetimeMin = s.LifetimeMax = 10;
  auto* emitter = MakeEmitter(s);
  emitter->Emit(5);
  // The source node already has a pool container with five living particles, which a plain copy of
  // the tree would bring along.
  Node* copy = Node::Instantiate(emitter->GetNode(), &Root());
  Step(1);
  auto* copied = copy->GetComponent<ParticleEmitter>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->ActiveCount(), 0);
  copied->Emit(2);
  Step(1);
  int containers = 0;
  for (const auto& child : copy->Children()) containers += child->Name() == "Particles" ? 1 : 0;
  // The copy must end with one container. A second one of the same name would make a lookup by
  // name find the wrong pool.
  EXPECT_EQ(containers, 1);
  EXPECT_EQ(Living(*copied).size(), 2u);
  EXPECT_EQ(emitter->ActiveCount(), 5);
}

TEST_F(ParticleTest, PlayOnEnableStartsTheEffect) {
  // Built without MakeEmitter, which turns PlayOnEnable off; the default value is what this test
  // relies on.
  ParticleEmitter::Settings s;
  s.Bursts = {{0, 6}};
  s.Rate = 0;
  s.Loop = false;
  Node* node = Root().CreateChild("Firework");
  // Switched off before the component is added, so the first frame shows that merely adding an
  // emitter to an inactive node starts nothing.
  node->SetActive(false);
  auto* emitter = node->AddComponent<ParticleEmitter>(s);
  Step(1);
  EXPECT_EQ(emitter->ActiveCount(), 0);
  node->SetActive(true);
  Step(1);
  EXPECT_EQ(emitter->ActiveCount(), 6);
}

}  // namespace
