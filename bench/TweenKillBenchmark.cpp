// Cost of Tween::Kill(node) with 1500 tweens alive: killing one node's three tweens (new ones start
// untimed, so the count stays put), the same tweens killed through their handles (what finding
// them by node adds is the difference), and a node with no tweens at all, which is what an
// animation's stop asks for most of the nodes under it.
#include "runtime/Node.h"
#include "runtime/Sequence.h"
#include "runtime/Tween.h"
#include "runtime/TweenManager.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace {
constexpr float Frame = 1.0f / 60.0f;
constexpr int TweensPerNode = 3;
constexpr int PlainNodes = 450;  // 1350 tweens
constexpr int Sequences = 50;    // each a sequence of two: 150 tweens

struct Scene {
  std::vector<std::unique_ptr<Node>> Nodes;
  std::vector<std::array<Tween, TweensPerNode>> Handles;
  std::vector<float> Numbers;
  std::unique_ptr<Node> Bare = std::make_unique<Node>("Bare");
};

void StartTweens(Scene& scene, size_t i) {
  Node* node = scene.Nodes[i].get();
  scene.Handles[i] = {
      Tween::LocalMove(node, {5, 3, 0}, 0.7f).SetLoops(InfiniteLoops, LoopType::Yoyo),
      Tween::Scale(node, 2.0f, 0.5f).SetLoops(InfiniteLoops, LoopType::Yoyo),
      Tween::To(&scene.Numbers[i], 10, 0.6f).SetLink(node).SetLoops(InfiniteLoops),
  };
}

// 1500 live tweens, started and stepped into the lane, with the pool at its usual size.
void StartScene(Scene& scene) {
  TweenManager::Reset();
  TweenManager::Reserve(TweenManager::DefaultTweenCapacity, TweenManager::DefaultSequenceCapacity);
  for (int i = 0; i < PlainNodes + Sequences; ++i) scene.Nodes.push_back(std::make_unique<Node>("N"));
  scene.Handles.resize(PlainNodes);
  scene.Numbers.resize(PlainNodes);
  for (size_t i = 0; i < PlainNodes; ++i) StartTweens(scene, i);
  for (int s = 0; s < Sequences; ++s) {
    Node* node = scene.Nodes[static_cast<size_t>(PlainNodes + s)].get();
    Sequence::Create()
        .Append(Tween::LocalMoveX(node, 2, 0.3f))
        .Append(Tween::LocalMoveX(node, 0, 0.3f))
        .SetLoops(InfiniteLoops);
  }
  for (int f = 0; f < 5; ++f) TweenManager::Step(Frame);
}

void Report(benchmark::State& state, int killsPerIteration) {
  state.counters["live"] = static_cast<double>(TweenManager::ActiveCount());
  state.counters["ns_per_kill"] = benchmark::Counter(
      killsPerIteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  if (TweenManager::ActiveCount() != PlainNodes * TweensPerNode + Sequences * 3) {
    state.SkipWithError("the live count drifted");
  }
  TweenManager::Reset();
}

// Kills a batch of nodes' tweens per timed stretch; their new tweens start with the clock
// stopped, so what is timed is the kill alone (ns_per_kill).
constexpr int Batch = 64;

// Runs `kill` on the next Batch nodes in turn per timed stretch, then starts their tweens again.
template <typename Kill> void KillInBatches(benchmark::State& state, Kill kill) {
  Scene scene;
  StartScene(scene);
  size_t next = 0;
  for (auto _ : state) {
    for (int k = 0; k < Batch; ++k) kill(scene, (next + k) % PlainNodes);
    state.PauseTiming();
    for (int k = 0; k < Batch; ++k) StartTweens(scene, (next + k) % PlainNodes);
    next = (next + Batch) % PlainNodes;
    state.ResumeTiming();
  }
  Report(state, Batch);
}

// Kill(node) on the next nodes in turn (three tweens each, one of them only linked).
void BM_KillNodeTweens(benchmark::State& state) {
  KillInBatches(state, [](Scene& scene, size_t i) { benchmark::DoNotOptimize(Tween::Kill(scene.Nodes[i].get())); });
}
BENCHMARK(BM_KillNodeTweens);

// The same tweens killed through their three handles.
void BM_KillHandleTweens(benchmark::State& state) {
  KillInBatches(state, [](Scene& scene, size_t i) {
    for (Tween& tween : scene.Handles[i]) tween.Kill();
  });
}
BENCHMARK(BM_KillHandleTweens);

// Kill(node) on a node that has no tweens.
void BM_KillNodeWithoutTweens(benchmark::State& state) {
  Scene scene;
  StartScene(scene);
  for (auto _ : state) benchmark::DoNotOptimize(Tween::Kill(scene.Bare.get()));
  Report(state, 1);
}
BENCHMARK(BM_KillNodeWithoutTweens);
}  // namespace

BENCHMARK_MAIN();
