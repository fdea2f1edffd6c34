// Cost of stepping the tween library, against a straightforward object-per-tween design and a bare
// loop doing only the unavoidable work, and the heap traffic of starting and finishing tweens
// (counted with a global operator new hook).
#include "runtime/Ease.h"
#include "runtime/Node.h"
#include "runtime/Sequence.h"
#include "runtime/Tween.h"
#include "runtime/TweenManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <vector>

namespace {
// Counts calls to the replaced operator new made anywhere in the process, so a reader takes the
// difference of two loads around the stretch it measures.
std::atomic<long> allocations{0};
}  // namespace

// GCC cannot see that these deletes pair with the mallocs below and warns at -O3.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  // Relaxed order is enough: only the total matters, and no other data is published through this
  // counter.
  allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which here would look like running out of memory, so an empty
  // request asks for one byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Forwards to the single-object form, so an array allocation is counted once.
void* operator new[](std::size_t size) { return operator new(size); }
// The memory came from malloc, so each replaced delete must hand it to free; the sized forms
// ignore the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {
// A fixed step rather than measured time, so the work of an iteration does not depend on the
// machine's speed.
constexpr float Frame = 1.0f / 60.0f;
constexpr int Sequences = 50;

// Wraps round the eases, which relies on their values running from 0 to EaseCount - 1; `i` must
// not be negative.
Ease MixedEase(int i) { return static_cast<Ease>(i % EaseCount); }

// Tweens keep raw Node pointers, so each node gets its own heap object with a fixed address, and
// the returned vector must outlive the tweens that use it.
std::vector<std::unique_ptr<Node>> MakeNodes(int count) {
  std::vector<std::unique_ptr<Node>> nodes;
  nodes.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) nodes.push_back(std::make_unique<Node>("N"));
  return nodes;
}

// `count` endless tweens of mixed kinds and eases, plus 50 endless sequences of three steps.
void StartLibraryScene(std::vector<std::unique_ptr<Node>>& nodes, std::vector<float>& numbers, int count) {
  TweenManager::Reset();
  // Four slots per sequence: the sequence itself and its three tweens. For 1500 plain tweens that
  // reserves 1500 + 50 * 4 = 1700.
  TweenManager::Reserve(static_cast<size_t>(count) + Sequences * 4, Sequences);
  for (int i = 0; i < count; ++i) {
    Node* node = nodes[static_cast<size_t>(i)].get();
    // Seven lengths from 0.5 to 1.1 seconds keep the tweens from all turning round on the same
    // frame; i = 9 gives 0.5 + 2 * 0.1 = 0.7.
    const float duration = 0.5f + static_cast<float>(i % 7) * 0.1f;
    Tween tween;
    switch (i % 4) {
      case 0: tween = Tween::LocalMove(node, {5, 3, 0}, duration); break;
      case 1: tween = Tween::Scale(node, 2.0f, duration); break;
      case 2: tween = Tween::RotateZ(node, 180, duration); break;
      default: tween = Tween::To(&numbers[static_cast<size_t>(i)], 10, duration); break;
    }
    // Endless loops keep the number of live tweens constant however many iterations the benchmark
    // runs.
    tween.SetEase(MixedEase(i)).SetLoops(InfiniteLoops, LoopType::Yoyo);
  }
  for (int s = 0; s < Sequences; ++s) {
    // Sequences take the nodes after the first `count`, so they never write to a plain tween's
    // node; the caller must supply count + Sequences nodes.
    Node* node = nodes[static_cast<size_t>(count + s)].get();
    // One loop lasts 0.7 seconds: move and scale start together at 0, the pause runs from 0.3 to
    // 0.4, and the move back ends at 0.7, where the callback fires.
    Sequence::Create()
        .Append(Tween::LocalMoveX(node, 2, 0.3f).SetEase(MixedEase(s)))
        .Join(Tween::Scale(node, 1.5f, 0.2f).SetEase(Ease::OutBack))
        .AppendInterval(0.1f)
        .Append(Tween::LocalMoveX(node, 0, 0.3f).SetEase(Ease::InOutSine))
        .AppendCallback([node] { benchmark::DoNotOptimize(node); })
        .SetLoops(InfiniteLoops);
  }
}

void BM_TweenLibraryStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto nodes = MakeNodes(count + Sequences);
  std::vector<float> numbers(static_cast<size_t>(count), 0.0f);
  StartLibraryScene(nodes, numbers, count);
  for (int i = 0; i < 10; ++i) TweenManager::Step(Frame);  // warm: every tween started
  for (auto _ : state) TweenManager::Step(Frame);
  state.counters["tweens"] = static_cast<double>(TweenManager::ActiveCount());
  // The inverted rate is time divided by (iterations * tweens), so a 17 microsecond step over 1700
  // tweens reports 10 ns. Each sequence counts as four, as in the reservation.
  state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(count + Sequences * 4),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
  // The endless tweens still point into `nodes` and `numbers`, so they are dropped before those
  // locals are destroyed.
  TweenManager::Reset();
}
// The run with 0 plain tweens times the 50 sequences alone.
BENCHMARK(BM_TweenLibraryStep)->Arg(0)->Arg(1500)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The reference: one heap object per tween with a virtual Update and a std::function that writes
// the value; a sequence is an object holding its children and their start times.
struct ReferenceTween {
  // Needed because the benchmark destroys derived tweens through pointers to this base.
  virtual ~ReferenceTween() = default;
  virtual void Update(float dt) = 0;
};

struct ReferenceValueTween : ReferenceTween {
  Vector3 From, To;
  float Duration = 1, Elapsed = 0;
  bool Forward = true;
  Ease Curve = Ease::Linear;
  std::function<void(Vector3)> Apply;
  void Update(float dt) override {
    Elapsed += dt;
    if (Elapsed >= Duration) {  // yoyo
      // Subtracting keeps the overshoot, so the timing does not drift. One subtraction is enough
      // only while dt is shorter than Duration; here a step is 1/60 s and the shortest plain tween
      // is 0.5 s.
      Elapsed -= Duration;
      Forward = !Forward;
    }
    // The way back reads the same curve from 1 down to 0: with Duration 0.5 and Elapsed 0.1 it
    // gives 0.8.
    const float t = Forward ? Elapsed / Duration : 1.0f - Elapsed / Duration;
    Apply(Lerp(From, To, Easing::Evaluate(Curve, t)));
  }
};

struct ReferenceSequence : ReferenceTween {
  struct Child {
    float Start;
    std::unique_ptr<ReferenceValueTween> Tween;
  };
  std::vector<Child> Children;
  float Duration = 0, Elapsed = 0;
  std::function<void()> OnLoop;
  void Update(float dt) override {
    Elapsed += dt;
    if (Elapsed >= Duration) {
      Elapsed -= Duration;
      // Called unconditionally, so OnLoop must be set before the first wrap; an empty
      // std::function would throw.
      OnLoop();
    }
    for (Child& child : Children) {
      const float local = Elapsed - child.Start;
      // A child outside its window writes nothing and its target keeps the last value. With Start
      // 0.4 and Duration 0.3, Elapsed 0.35 is skipped and Elapsed 0.5 plays the child at 0.1.
      if (local < 0 || local > child.Tween->Duration) continue;
      // Clearing the child's clock makes its position depend on the sequence's clock alone. When
      // `local` equals Duration exactly, Update flips to the way back at Elapsed 0, which still
      // gives t = 1, the end value.
      child.Tween->Elapsed = 0;
      child.Tween->Forward = true;
      child.Tween->Update(local);
    }
  }
};

// Picks kind, duration and ease from `i` by the same formulas as the library scene, so both step a
// like mix. `number` is used only when i % 4 is 3 and `node` only otherwise, so the unused one may
// be null.
std::unique_ptr<ReferenceValueTween> MakeReference(Node* node, float* number, int i) {
  auto tween = std::make_unique<ReferenceValueTween>();
  tween->Duration = 0.5f + static_cast<float>(i % 7) * 0.1f;
  tween->Curve = MixedEase(i);
  switch (i % 4) {
    case 0:
      tween->From = node->LocalPosition();
      tween->To = {5, 3, 0};
      tween->Apply = [node](Vector3 v) { node->SetLocalPosition(v); };
      break;
    case 1:
      tween->From = node->LocalScale();
      tween->To = {2, 2, 2};
      tween->Apply = [node](Vector3 v) { node->SetLocalScale(v); };
      break;
    case 2:
      tween->From = node->LocalEulerAngles();
      tween->To = {0, 0, 180};
      tween->Apply = [node](Vector3 v) { node->SetLocalEulerAngles(v); };
      break;
    default:
      tween->To = {10, 0, 0};
      tween->Apply = [number](Vector3 v) { *number = v.x; };
      break;
  }
  return tween;
}

void BM_ReferenceStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto nodes = MakeNodes(count + Sequences);
  std::vector<float> numbers(static_cast<size_t>(count), 0.0f);
  std::vector<std::unique_ptr<ReferenceTween>> tweens;
  for (int i = 0; i < count; ++i) {
    tweens.push_back(MakeReference(nodes[static_cast<size_t>(i)].get(), &numbers[static_cast<size_t>(i)], i));
  }
  for (int s = 0; s < Sequences; ++s) {
    Node* node = nodes[static_cast<size_t>(count + s)].get();
    auto sequence = std::make_unique<ReferenceSequence>();
    // k stays below 3, so the null number is never written through. The children move, scale and
    // rotate: two start at 0 and the third at 0.4, ending at 0.7 like the library's sequences.
    for (int k = 0; k < 3; ++k) {
      auto child = MakeReference(node, nullptr, k);
      child->Duration = 0.3f;
      sequence->Children.push_back({k == 2 ? 0.4f : 0.0f, std::move(child)});
    }
    sequence->Duration = 0.7f;
    sequence->OnLoop = [node] { benchmark::DoNotOptimize(node); };
    tweens.push_back(std::move(sequence));
  }
  for (auto _ : state) {
    for (auto& tween : tweens) tween->Update(Frame);
  }
  // Divides by the same count as the library benchmark, so the two figures compare directly.
  state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(count + Sequences * 4),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReferenceStep)->Arg(1500)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The floor: the same 1500 tweens (no sequences) as a bare loop over a dense array that does only
// what every step must do (advance the clock, read the curve table, write the target), with none
// of the library's checks, callbacks or handles. What the library costs above this is its own.
struct BareTween {
  // Position covers a whole there-and-back pair, from 0 up to 2 * Duration; InvDuration spares a
  // division per step.
  float Position = 0, Duration = 1, InvDuration = 1;
  int Kind = 0;
  // An offset in floats from the start of the curve table, not a row number.
  int CurveRow = 0;
  Vector3 From, Delta;
  Node* Target = nullptr;
  float* Number = nullptr;
};

void BM_BareLoopStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto nodes = MakeNodes(count);
  std::vector<float> numbers(static_cast<size_t>(count), 0.0f);
  std::vector<BareTween> tweens(static_cast<size_t>(count));
  // Every CurveRow offset counts from here, which relies on Linear being the first ease and the
  // rows lying back to back in enum order.
  const float* curves = Easing::SampleRow(Ease::Linear).Values;
  for (int i = 0; i < count; ++i) {
    BareTween& tween = tweens[static_cast<size_t>(i)];
    tween.Duration = 0.5f + static_cast<float>(i % 7) * 0.1f;
    tween.InvDuration = 1.0f / tween.Duration;
    tween.Kind = i % 4;
    // A row holds one value more than SampleCount, because that many intervals need both end
    // points.
    tween.CurveRow = static_cast<int>(MixedEase(i)) * (Easing::SampleCount + 1);
    tween.Delta = tween.Kind == 1 ? Vector3{1, 1, 1} : Vector3{5, 3, 0};
    tween.Target = nodes[static_cast<size_t>(i)].get();
    tween.Number = &numbers[static_cast<size_t>(i)];
  }
  for (auto _ : state) {
    for (BareTween& tween : tweens) {
      tween.Position += Frame;
      if (tween.Position >= 2 * tween.Duration) tween.Position -= 2 * tween.Duration;  // yoyo pair
      float t = tween.Position * tween.InvDuration;
      // Folds the second half back: with Duration 0.5, Position 0.75 gives t = 1.5, which becomes
      // 0.5.
      t = t < 1 ? t : 2 - t;
      // Staying below 1 keeps row[i + 1] inside the row; t = 1 would make `i` equal SampleCount
      // and read one past its end.
      const float f = std::min(t, 0.999f) * Easing::SampleCount;
      const int i = static_cast<int>(f);
      const float* row = curves + tween.CurveRow;
      // Blends the two neighbouring samples: f = 12.25 takes row[12] plus a quarter of the step to
      // row[13].
      const float e = row[i] + (row[i + 1] - row[i]) * (f - static_cast<float>(i));
      const Vector3 v = tween.From + tween.Delta * e;
      switch (tween.Kind) {
        case 0: tween.Target->SetLocalPosition(v); break;
        case 1: tween.Target->SetLocalScale(v); break;
        case 2: tween.Target->SetLocalEulerAngles(v); break;
        default: *tween.Number = v.x; break;
      }
    }
    // Makes the compiler treat the written values as observed, so it cannot drop the stores.
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                                             benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareLoopStep)->Arg(1500)->Unit(benchmark::kMicrosecond);

// Starts 200 tweens and 10 sequences (with callbacks) on a warm pool and plays them to the end;
// counts the heap allocations this makes per started tween.
void BM_TweenStartAndFinish(benchmark::State& state) {
  constexpr int PerRound = 200;
  constexpr int SequencesPerRound = 10;
  auto nodes = MakeNodes(PerRound);
  std::vector<float> numbers(PerRound, 0.0f);
  TweenManager::Reset();
  int calls = 0;
  auto round = [&] {
    for (int i = 0; i < PerRound; ++i) {
      Node* node = nodes[static_cast<size_t>(i)].get();
      Tween tween = (i % 2 == 0) ? Tween::LocalMove(node, {1, 2, 0}, 0.1f) : Tween::To(&numbers[static_cast<size_t>(i)], 1, 0.1f);
      tween.SetEase(MixedEase(i)).OnComplete([&calls] { ++calls; });
    }
    // These share the first ten nodes with the plain tweens, but they write scale while those
    // write position or a number.
    for (int s = 0; s < SequencesPerRound; ++s) {
      Node* node = nodes[static_cast<size_t>(s)].get();
      Sequence::Create()
          .Append(Tween::Scale(node, 2.0f, 0.05f))
          .AppendCallback([&calls] { ++calls; })
          .Append(Tween::Scale(node, 1.0f, 0.05f))
          .OnComplete([&calls] { ++calls; });
    }
    // Eight frames are about 0.133 seconds, past the 0.1 seconds that both the tweens and the
    // sequences last, so a round ends everything it started.
    for (int f = 0; f < 8; ++f) TweenManager::Step(Frame);
  };
  for (int i = 0; i < 3; ++i) round();  // warm-up
  // Read after the warm-up, so allocations made by the first rounds stay out of the figure.
  const long before = allocations.load();
  long rounds = 0;
  for (auto _ : state) {
    round();
    ++rounds;
  }
  const long made = allocations.load() - before;
  // Each sequence counts as itself and its two tweens: 200 + 10 * 3 = 230 started per round.
  const double started = static_cast<double>(rounds) * (PerRound + SequencesPerRound * 3);
  state.counters["allocs_per_tween"] = static_cast<double>(made) / started;
  // Leftover tweens would mean the rounds did not play to the end and the figure is not per
  // finished tween, so the run is reported as an error.
  if (TweenManager::ActiveCount() != 0) state.SkipWithError("tweens left running");
  benchmark::DoNotOptimize(calls);
  TweenManager::Reset();
}
BENCHMARK(BM_TweenStartAndFinish)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
