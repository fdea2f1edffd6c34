// The fair-deal refill check (ClassicFairDeal::IsFair, the exact all-orders search) over a corpus
// of mid- and late-game refills: the boards and deals a greedy bot met from its 8th placement to
// the end of its games, under each strategy. BM_FairDealCheck times the check round the corpus and
// reports the median and 99th percentile of the per-refill CPU time (each refill timed alone over
// many repetitions) as median_us and p99_us; the goals are 20 us and 100 us, and a run over
// either reports an error instead of its figures. BM_FairDealRefill
// is the whole fair refill (draw, check, redraws, search) beside BM_StrategyRefill, the plain
// draw, on the same boards; BM_FairDealRefillWhenNoSetPasses is the slowest case, a board on
// which no set of the preset can pass.
#include "ClassicBenchScene.h"
#include "classic/ClassicBotPlayer.h"
#include "classic/ClassicFairDeal.h"
#include "classic/ClassicPieceGenerator.h"
#include "engine/GameInstanceData.h"
#include "engine/PlacementSearch.h"
#include "runtime/Random.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {
using Strategy = ClassicPieceGenerator::Strategy;

struct Refill {
  Bitboard Board;
  GameInstanceData Game;
  ClassicPieceGenerator::PieceList Pieces;
};

constexpr int FirstRecordedPlacement = 8;
constexpr int GamesPerStrategy = 24;

// Bot games; every refill from the 8th placement on is kept with the deal the strategy made.
std::vector<Refill> Corpus() {
  Random::Seed(2026);
  std::vector<Refill> corpus;
  for (Strategy strategy : {Strategy::V1, Strategy::V2, Strategy::V3}) {
    for (int g = 0; g < GamesPerStrategy; ++g) {
      GameInstanceData game;
      game.PieceShapeProbabilityPresetName = "Default";
      Bitboard board;
      ClassicBotPlayer::Panel panel;
      std::optional<PieceInfo> stack;
      for (int placements = 0; placements < 400;) {
        if (!panel[0] && !panel[1] && !panel[2]) {
          for (int k = 0; k < 100; ++k) game.BlocksOnBoard[static_cast<size_t>(k)] = board.IsOccupied(k / 10, k % 10) ? "x" : "";
          ClassicPieceGenerator::PieceList pieces = ClassicPieceGenerator(game, board).Generate(strategy, 3);
          if (placements >= FirstRecordedPlacement) corpus.push_back({board, game, pieces});
          for (size_t i = 0; i < 3 && i < pieces.size(); ++i) panel[i] = pieces[i];
        }
        std::optional<ClassicBotPlayer::Move> move = ClassicBotPlayer::ChooseMove(board, panel, stack);
        if (!move) break;
        if (move->ToStack) {
          stack = panel[static_cast<size_t>(move->Slot)];
          panel[static_cast<size_t>(move->Slot)].reset();
          continue;
        }
        std::optional<PieceInfo>& source = move->FromStack ? stack : panel[static_cast<size_t>(move->Slot)];
        const ShapeMask shape = ShapeMask::FromPieceShape(source->PieceShape);
        int lines = 0;
        board = Bitboard(PlacementSearch::PlaceAndClear(board.Bits(), shape, move->Anchor, &lines));
        game.AddScore(shape.CellCount() + 10 * lines * (lines >= 3 ? 3 : 1));
        source.reset();
        ++placements;
      }
    }
  }
  return corpus;
}

const std::vector<Refill>& SharedCorpus() {
  static const std::vector<Refill> corpus = Corpus();
  return corpus;
}

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

double Percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  const size_t at = std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())));
  return values[at];
}

void BM_FairDealCheck(benchmark::State& state) {
  ClassicBenchScene scene;
  const std::vector<Refill>& corpus = SharedCorpus();
  size_t next = 0;
  for (auto _ : state) {
    const Refill& refill = corpus[next];
    benchmark::DoNotOptimize(ClassicFairDeal::IsFair(refill.Board, refill.Pieces));
    next = (next + 1) % corpus.size();
  }
  // Each refill alone: CPU time per check over enough repetitions to rise above the clock.
  constexpr int Repetitions = 40;
  std::vector<double> micros;
  int fair = 0;
  for (const Refill& refill : corpus) {
    fair += ClassicFairDeal::IsFair(refill.Board, refill.Pieces) ? 1 : 0;
    const double start = ThreadCpuSeconds();
    for (int r = 0; r < Repetitions; ++r) benchmark::DoNotOptimize(ClassicFairDeal::IsFair(refill.Board, refill.Pieces));
    micros.push_back((ThreadCpuSeconds() - start) * 1e6 / Repetitions);
  }
  state.counters["refills"] = static_cast<double>(corpus.size());
  state.counters["fair_share"] = static_cast<double>(fair) / static_cast<double>(corpus.size());
  state.counters["median_us"] = Percentile(micros, 0.5);
  state.counters["p99_us"] = Percentile(micros, 0.99);
  state.counters["max_us"] = Percentile(micros, 1.0);
  // A check over its goal is reported as the benchmark's error, in place of its figures.
  if (Percentile(micros, 0.99) > 100 || Percentile(micros, 0.5) > 20) state.SkipWithError("the refill check is over its goal");
}
BENCHMARK(BM_FairDealCheck);

void Refills(benchmark::State& state, bool fair) {
  ClassicBenchScene scene;
  const std::vector<Refill>& corpus = SharedCorpus();
  const auto strategy = static_cast<Strategy>(state.range(0));
  size_t next = 0;
  for (auto _ : state) {
    const Refill& refill = corpus[next];
    GameInstanceData game = refill.Game;
    if (fair) {
      benchmark::DoNotOptimize(ClassicFairDeal::Deal(game, refill.Board, strategy, 3).Pieces.data());
    } else {
      benchmark::DoNotOptimize(ClassicPieceGenerator(game, refill.Board).Generate(strategy, 3).data());
    }
    next = (next + 1) % corpus.size();
  }
}

// The slowest refill there is: a board where only single blocks fit and the preset ("Hard")
// gives them no weight, so every redraw fails and the search walks every combination in vain.
void BM_FairDealRefillWhenNoSetPasses(benchmark::State& state) {
  ClassicBenchScene scene;
  BoardBits bits = board_bits::AllCells;
  for (int k = 0; k < 100; ++k) {
    if ((k % 10 - 2 * (k / 10) + 50) % 5 == 0) bits &= ~(board_bits::One << k);
  }
  const Bitboard board(bits);
  GameInstanceData game;
  for (int k = 0; k < 100; ++k) game.BlocksOnBoard[static_cast<size_t>(k)] = board.IsOccupied(k / 10, k % 10) ? "x" : "";
  game.Score = 1500;
  for (auto _ : state) {
    GameInstanceData copy = game;
    copy.PieceShapeProbabilityPresetName = "Hard";
    benchmark::DoNotOptimize(ClassicFairDeal::Deal(copy, board, Strategy::V1, 3).Pieces.data());
  }
}
BENCHMARK(BM_FairDealRefillWhenNoSetPasses)->Unit(benchmark::kMicrosecond);

void BM_StrategyRefill(benchmark::State& state) { Refills(state, false); }
BENCHMARK(BM_StrategyRefill)->Arg(1)->Arg(2)->Arg(3);
void BM_FairDealRefill(benchmark::State& state) { Refills(state, true); }
BENCHMARK(BM_FairDealRefill)->Arg(1)->Arg(2)->Arg(3);
}  // namespace

BENCHMARK_MAIN();
