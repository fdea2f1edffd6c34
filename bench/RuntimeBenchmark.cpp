// Costs of the runtime core's per-frame machinery: delivering a bus event to ten subscribers, and
// one frame of the loop resuming many routines that each wait for the next frame.
#include "runtime/App.h"
#include "runtime/Component.h"
#include "runtime/EventBus.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/Routine.h"
#include "runtime/SceneManager.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct BenchEvent {
  int Value = 0;
};

void BM_BusTriggerTenSubscribers(benchmark::State& state) {
  App app;
  long long sum = 0;
  std::vector<Subscription> subscriptions;
  for (int i = 0; i < 10; ++i) {
    subscriptions.push_back(EventBus::Subscribe<BenchEvent>([&sum](const BenchEvent& event) { sum += event.Value; }));
  }
  BenchEvent event{1};
  for (auto _ : state) {
    EventBus::Trigger(event);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_BusTriggerTenSubscribers);

class Runner : public Component {};

Routine WaitForever(long long* resumes) {
  for (;;) {
    co_await NextFrame();
    ++*resumes;
  }
}

// One App::Iterate with N routines, each waiting for the next frame.
void BM_RoutineResumePerFrame(benchmark::State& state) {
  App app;
  const auto count = static_cast<int>(state.range(0));
  long long resumes = 0;
  // Ten routines per component, as a busy screen might run.
  for (int i = 0; i < count / 10; ++i) {
    auto* runner = SceneManager::ActiveRoot().CreateChild("Runner")->AddComponent<Runner>();
    for (int j = 0; j < 10; ++j) runner->StartRoutine(WaitForever(&resumes));
  }
  app.Iterate(1.0 / 60.0);  // Start and the first frame
  for (auto _ : state) {
    app.Iterate(1.0 / 60.0);
  }
  benchmark::DoNotOptimize(resumes);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RoutineResumePerFrame)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
