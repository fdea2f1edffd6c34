// Frame-thread cost of the save one daily placement makes: the day's record into its month file,
// through DailyDataManager as the game calls it, with the month's other played days in the same
// file. Every day's record carries its move log now (a completed day keeps it), so the month
// file and each save grow with it; log:0 is the same month as records were before the log. The
// background writer takes the bytes, so this is the serialising and hand-over only.
#include "daily/DailyDataManager.h"
#include "runtime/SaveFile.h"
#include "runtime/SaveWriter.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {
constexpr const char* PlainId = "4aba0672-29fd-4752-a86b-6d8aeec1b253";
constexpr const char* DropId = "10282588-7783-432a-92b1-ac5b83fc75ff";

// A played day of a shipped-like level: a third of the board filled, a few special blocks, one
// Block target, three panel pieces; with `log`, the log of some 60 placements (about 110 entries,
// a tenth of them naming a special block).
GameInstanceData PlayedDay(std::mt19937& random, bool log) {
  GameInstanceData game;
  game.StartTime = "2026-12-24 10:00:00";
  game.StartApplicationVersion = "1.0.0";
  game.PieceShapeProbabilityPresetName = "Default";
  for (std::string& tile : game.BlocksOnBoard) tile = random() % 3 == 0 ? (random() % 8 == 0 ? DropId : PlainId) : "";
  LevelBlockInfo special;
  special.BlockId = DropId;
  special.ProbabilityInPiece = 0.1f;
  game.PossibleSpecialBlocks = {special};
  LevelTargetInfo target;
  target.Type = LevelTargetType::Block;
  target.CollectBlockId = DropId;
  target.AmountRequire = 8;
  target.AmountCompleted = 5;
  game.TargetInfo = {target};
  for (auto& slot : game.PiecesOnPanel) {
    PieceInfo piece;
    piece.PieceShapeId = static_cast<int>(random() % 40);
    for (std::string& cell : piece.PieceShape) cell = random() % 3 == 0 ? PlainId : "";
    slot = piece;
  }
  game.Score = 340;
  game.PiecePlaceCount = 60;
  game.LineClearCount = 14;
  if (log) {
    game.MoveLog = std::vector<std::string>{"S"};
    for (int i = 0; i < 12; ++i) game.MoveLog->push_back(fmt::format("T{}:{}", random() % 100, DropId));
    game.MoveLog->push_back("G1c0ff00ffe0ff");
    for (int i = 0; i < 60; ++i) {
      if (i % 3 == 0) game.MoveLog->push_back("D423,c42,1ce7");
      if (i % 10 == 0) game.MoveLog->push_back(fmt::format("T{}:{}", random() % 100, DropId));
      game.MoveLog->push_back(fmt::format("P{}:{}:c42", i % 3, random() % 100));
    }
  }
  return game;
}

fs::path BenchFolder() {
  static fs::path folder = fs::temp_directory_path() / ("tessera-daily-save-" + std::to_string(::getpid()));
  return folder;
}

// Argument days: other played days in the month file; log: 0 records as before the log, 1 with it.
void SaveOfOneDailyPlacement(benchmark::State& state) {
  const auto days = static_cast<int>(state.range(0));
  const bool log = state.range(1) != 0;
  SaveFile::SetBaseFolder(BenchFolder() / fmt::format("days-{}-log-{}", days, log ? 1 : 0));
  std::mt19937 random(7);
  for (int day = 1; day <= days; ++day) DailyDataManager::SaveGameInstance(fmt::format("2026-12-{:02d}", day), PlayedDay(random, log));
  GameInstanceData today = PlayedDay(random, log);
  SaveWriter::Flush(std::chrono::seconds(10), "benchmark set-up");
  for (auto _ : state) {
    today.Score += 2;
    today.PiecePlaceCount++;
    DailyDataManager::SaveGameInstance("2026-12-31", today);
  }
  SaveWriter::Flush(std::chrono::seconds(10), "benchmark end");
  state.counters["file_bytes"] =
      static_cast<double>(fs::file_size(SaveFile::BaseFolder() / "Daily" / ("Daily-2026-12" + std::string(SaveFile::Extension()))));
}

BENCHMARK(SaveOfOneDailyPlacement)->ArgNames({"days", "log"})->ArgsProduct({{0, 15, 30}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  SaveWriter::Start();  // as the game does at launch
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SaveWriter::Stop();
  std::error_code ignored;
  fs::remove_all(BenchFolder(), ignored);
  return 0;
}
