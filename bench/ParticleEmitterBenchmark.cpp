// Cost of a frame of particle effects: 20 emitters keeping about 100 particles each alive
// (2000 particles moving, recolouring and resizing), once the pools are warm.
#include "runtime/App.h"
#include "runtime/Node.h"
#include "runtime/ParticleEmitter.h"
#include "runtime/SceneManager.h"

#include <benchmark/benchmark.h>

namespace {

void ParticleFrame(benchmark::State& state) {
  const int emitters = static_cast<int>(state.range(0));
  App app;
  ParticleEmitter::Settings settings;
  settings.Rate = 200;
  settings.Loop = true;
  settings.LifetimeMin = 0.4f;
  settings.LifetimeMax = 0.6f;
  settings.SpeedMin = 1;
  settings.SpeedMax = 3;
  settings.Gravity = {0, -5};
  settings.Drag = 0.5f;
  settings.SpinMin = -90;
  settings.SpinMax = 90;
  settings.EndTint = Color(1, 1, 1, 0);
  settings.EndSizeScale = 0.2f;
  settings.MaxParticles = 200;
  for (int i = 0; i < emitters; ++i) {
    auto* emitter = SceneManager::ActiveRoot().CreateChild("Effect")->AddComponent<ParticleEmitter>(settings);
    emitter->Seed(static_cast<uint64_t>(i) + 1);
  }
  for (int frame = 0; frame < 120; ++frame) app.Iterate(1.0 / 60.0);  // warm the pools
  for (auto _ : state) app.Iterate(1.0 / 60.0);
  state.counters["particles"] = emitters * 100;
}
BENCHMARK(ParticleFrame)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
