// Cost of rendering the built-in sounds: each clip is rendered the first time it plays, so this
// is the hitch a first play costs, and the whole catalogue is what rendering all at start would.
#include "runtime/ClipSynth.h"
#include "runtime/SynthClips.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void RenderWholeCatalogue(benchmark::State& state) {
  size_t samples = 0;
  for (auto _ : state) {
    samples = 0;
    for (const std::string& name : SynthClips::Names()) {
      ClipSynth synth(SynthClips::SampleRate);
      SynthClips::Describe(name, synth);
      samples += synth.Render().size();
    }
    benchmark::DoNotOptimize(samples);
  }
  state.counters["seconds_of_audio"] = static_cast<double>(samples) / SynthClips::SampleRate;
}
BENCHMARK(RenderWholeCatalogue)->Unit(benchmark::kMillisecond);

// The effects without the music loop (the music starts once, muted by default).
void RenderEffects(benchmark::State& state) {
  for (auto _ : state) {
    size_t samples = 0;
    for (const std::string& name : SynthClips::Names()) {
      if (name == "music_loop") continue;
      ClipSynth synth(SynthClips::SampleRate);
      SynthClips::Describe(name, synth);
      samples += synth.Render().size();
    }
    benchmark::DoNotOptimize(samples);
  }
}
BENCHMARK(RenderEffects)->Unit(benchmark::kMillisecond);

void RenderOneClip(benchmark::State& state, const char* name) {
  for (auto _ : state) {
    ClipSynth synth(SynthClips::SampleRate);
    SynthClips::Describe(name, synth);
    benchmark::DoNotOptimize(synth.Render());
  }
}
BENCHMARK_CAPTURE(RenderOneClip, block_place, "block_place")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderOneClip, gameOver, "gameOver")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderOneClip, combo_5, "combo_5")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderOneClip, music_loop, "music_loop")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
