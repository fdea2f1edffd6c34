// One panel refill of each classic strategy on a corpus of mid-game boards (boards a greedy bot
// left after some placements, at scores that reach every preset rule): the choice alone, and the
// choice with the piece objects made under the panel containers and released again, as a refill
// in the game costs; and the choice of a coded game, whose refill draws from a source of its own
// started from the game code's seed.
#include "ClassicBenchScene.h"
#include "classic/ClassicBotPlayer.h"
#include "classic/ClassicGameCode.h"
#include "classic/ClassicPieceGenerator.h"
#include "engine/GameInstanceData.h"
#include "engine/PieceInstanceManager.h"
#include "runtime/Random.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

namespace {
struct Scene : ClassicBenchScene {
  std::vector<Node*> containers;
  Scene() {
    for (int i = 0; i < 3; ++i) containers.push_back(SceneManager::ActiveRoot().CreateChild("Container"));
  }
};

// 48 mid-game games: boards from 8 to 70 occupied tiles, scores from 120 to 2900.
std::vector<GameInstanceData> Corpus() {
  Random::Seed(42);
  std::vector<GameInstanceData> corpus;
  for (int i = 0; i < 48; ++i) {
    Bitboard board;
    ClassicBotPlayer::Panel panel;
    GameInstanceData game;
    game.PieceShapeProbabilityPresetName = "Default";
    // Random legal drops (no clearing tactics) fill the board to a spread of levels.
    const int drops = 3 + i;
    for (int d = 0; d < drops; ++d) {
      std::optional<PieceInfo> piece = PieceInstanceManager::Instance()->GetRandomPieceShape("Default", nullptr);
      ShapeMask shape = ShapeMask::FromPieceShape(piece->PieceShape);
      BoardBits anchors = board.LegalAnchors(shape);
      if (anchors == 0 || board.OccupiedCount() + shape.CellCount() > 70) continue;
      std::vector<int> legal;
      for (int k = 0; k < 100; ++k) {
        if ((anchors >> k) & 1) legal.push_back(k);
      }
      const int anchor = legal[static_cast<size_t>(Random::Range(0, static_cast<int>(legal.size())))];
      board = Bitboard(board.Bits() | (shape.Cells() << anchor));
    }
    for (int k = 0; k < 100; ++k) game.BlocksOnBoard[static_cast<size_t>(k)] = board.IsOccupied(k / 10, k % 10) ? "x" : "";
    game.Score = 120 + 60 * i;
    corpus.push_back(std::move(game));
  }
  return corpus;
}

void Refill(benchmark::State& state, bool makeObjects, bool coded = false) {
  Scene scene;
  const auto strategy = static_cast<ClassicPieceGenerator::Strategy>(state.range(0));
  std::vector<GameInstanceData> corpus = Corpus();
  std::vector<Bitboard> boards;
  for (const auto& game : corpus) boards.push_back(Bitboard::FromBlocksOnBoard(game.BlocksOnBoard));
  ClassicGameCode code;
  code.Seed = 20261224;
  size_t next = 0;
  for (auto _ : state) {
    GameInstanceData& game = corpus[next];
    const std::string preset = *game.PieceShapeProbabilityPresetName;
    std::optional<Random::ScopedSeed> seeded;
    if (coded) seeded.emplace(code.RefillSeed(static_cast<int>(next)));
    ClassicPieceGenerator::PieceList pieces = ClassicPieceGenerator(game, boards[next]).Generate(strategy);
    seeded.reset();
    if (makeObjects) {
      for (PieceInstance* piece : ClassicPieceGenerator::Create(pieces, scene.containers)) {
        PieceInstanceManager::Instance()->Release(piece);
      }
      state.PauseTiming();
      scene.app->Iterate(0);  // the released objects go away at the end of the frame
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(pieces.data());
    game.PieceShapeProbabilityPresetName = preset;
    next = (next + 1) % corpus.size();
  }
  state.counters["boards"] = static_cast<double>(corpus.size());
}

void BM_StrategyRefillChoice(benchmark::State& state) { Refill(state, false); }
BENCHMARK(BM_StrategyRefillChoice)->Arg(1)->Arg(2)->Arg(3);

void BM_CodedRefillChoice(benchmark::State& state) { Refill(state, false, true); }
BENCHMARK(BM_CodedRefillChoice)->Arg(1)->Arg(2)->Arg(3);

void BM_StrategyRefillWithPieceObjects(benchmark::State& state) { Refill(state, true); }
BENCHMARK(BM_StrategyRefillWithPieceObjects)->Arg(1)->Arg(2)->Arg(3);
}  // namespace

BENCHMARK_MAIN();
