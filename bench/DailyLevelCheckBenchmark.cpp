// Daily level check speed: what the content test spends per shipped level. The check bot plays
// each level of one shipped month under the check's four fixed deals; one iteration is the whole
// month. Counters give the time per level and per placement, so a slower bot (a heavier board
// evaluation, say) shows before the content test stops being quick.
#include "tools/levels/DailyLevelContent.h"
#include "tools/levels/DailyLevelGenerator.h"
#include "tools/levels/LevelCheckBot.h"

#include "content/ContentDefinitionLoader.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::filesystem::path Content() { return std::filesystem::path(TESSERA_SOURCE_DIR) / "content"; }

void BM_CheckShippedMonth(benchmark::State& state) {
  auto blocks = ContentDefinitionLoader::LoadBlocksFile(Content() / "blocks.json");
  auto pieces = ContentDefinitionLoader::LoadPiecesFile(Content() / "pieces.json");
  std::ifstream stream(Content() / "daily" / DailyLevelContent::FileNameOf("2027-03"), std::ios::binary);
  std::stringstream text;
  text << stream.rdbuf();
  DailyLevelGroup group;
  if (!blocks.IsOk() || !pieces.IsOk() || !DailyLevelGroup::Parse(text.str(), group).Usable) {
    state.SkipWithError("the shipped content does not load");
    return;
  }
  LevelCheckBot bot(blocks.Value, pieces.Value);
  int64_t levels = 0, placements = 0;
  for (auto _ : state) {
    for (const Level& level : group.Levels) {
      const LevelCheckBot::Result result = bot.Check(level, DailyLevelGenerator::CheckSeed, DailyLevelGenerator::CheckRuns,
                                                     DailyLevelGenerator::PlacementBudget);
      benchmark::DoNotOptimize(result.Completed);
      placements += static_cast<int64_t>(result.MeanPlacements * DailyLevelGenerator::CheckRuns);
      ++levels;
    }
  }
  state.counters["per_level"] = benchmark::Counter(static_cast<double>(levels), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["per_placement"] =
      benchmark::Counter(static_cast<double>(placements), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CheckShippedMonth)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
