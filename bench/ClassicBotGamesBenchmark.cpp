// Whole classic games played by the greedy bot on a bare board (strategies and scoring as in the
// game, nothing drawn, nothing stored, no sound): games per second and the mean score per strategy.
#include "ClassicBenchScene.h"
#include "classic/ClassicBotPlayer.h"
#include "engine/EngineSound.h"
#include "runtime/Random.h"

#include <benchmark/benchmark.h>

namespace {
void BM_ClassicBotWholeGames(benchmark::State& state) {
  ClassicBenchScene scene;
  // Nobody listens to a benchmark: the streak's clearing sounds go nowhere.
  EngineSound::SetPlayer([](const std::string&, float) {});
  Random::Seed(static_cast<uint64_t>(state.range(0)));
  const auto strategy = static_cast<ClassicPieceGenerator::Strategy>(state.range(0));
  double games = 0, score = 0, placements = 0;
  for (auto _ : state) {
    ClassicBotPlayer::GameResult result = ClassicBotPlayer::PlayWholeGame(strategy);
    games += 1;
    score += result.Score;
    placements += result.Placements;
  }
  state.SetItemsProcessed(static_cast<int64_t>(games));
  state.counters["games_per_s"] = benchmark::Counter(games, benchmark::Counter::kIsRate);
  state.counters["mean_score"] = games > 0 ? score / games : 0;
  state.counters["mean_placements"] = games > 0 ? placements / games : 0;
  EngineSound::SetPlayer(nullptr);
}
BENCHMARK(BM_ClassicBotWholeGames)->Arg(1)->Arg(2)->Arg(3)->MinTime(2.0);
}  // namespace

BENCHMARK_MAIN();
