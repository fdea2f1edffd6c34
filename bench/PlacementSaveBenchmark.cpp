// Frame-thread cost of the saves one classic placement makes: the game in progress and the
// statistics, both into the classic save file, through ClassicDataManager as the game calls it.
// The goal is at most 50 us a placement. With the background save writer the frame thread only
// serialises and hands the bytes over; the flushed form adds waiting for the disk, the
// whole cost of a placement's saves when nothing else is pending (flush:1).
#include "classic/ClassicDataManager.h"
#include "runtime/SaveFile.h"
#if __has_include("runtime/SaveWriter.h")
#include "runtime/SaveWriter.h"
#define TESSERA_HAS_SAVE_WRITER 1
#endif

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A game about half way: 60 tiles filled, three panel pieces, a stacked piece, counters.
GameInstanceData MidGame() {
  GameInstanceData game;
  game.StartTime = "2026-12-24 10:00:00";
  game.StartApplicationVersion = "1.0.0";
  game.PieceShapeProbabilityPresetName = "Default";
  std::mt19937 random(11);
  for (std::string& tile : game.BlocksOnBoard) tile = random() % 10 < 6 ? "Block_" + std::to_string(random() % 8) : "";
  auto piece = [&] {
    PieceInfo info;
    info.PieceShapeId = static_cast<int>(random() % 40);
    for (std::string& cell : info.PieceShape) cell = random() % 3 == 0 ? "Block_Classic" : "";
    return info;
  };
  for (auto& slot : game.PiecesOnPanel) slot = piece();
  game.PieceInStack = piece();
  game.Score = 4200;
  game.ReviveChances = 1;
  game.LineClearCount = 31;
  game.PiecePlaceCount = 77;
  game.ComboCount = 3;
  game.PlayDuration = 412;
  return game;
}

fs::path BenchFolder() {
  static fs::path folder = fs::temp_directory_path() / ("tessera-placement-" + std::to_string(::getpid()));
  return folder;
}

// Argument flush 0: the frame thread's part only; 1: each placement's saves also flushed to disk.
// Argument log: entries in the game's move log (about 4 for every 3 placements; 0 as a record
// without one, 2000 for a game of some 1500 placements, 5000 the log's bound). The log keeps its
// JSON text in chunks of about 4 KB, so 300 entries are all in its open tail, the most it copies.
std::string LogEntry(size_t i) {
  return i % 4 == 0 ? "D423,c42,1ce7" : "P" + std::to_string(i % 3) + ":" + std::to_string(i % 100) + ":c42";
}

GameInstanceData MidGameWithLog(size_t logEntries) {
  GameInstanceData game = MidGame();
  if (logEntries > 0) {
    std::vector<std::string> log;
    for (size_t i = 0; i < logEntries; ++i) log.push_back(LogEntry(i));
    game.MoveLog = log;
  }
  return game;
}

void SavesOfOnePlacement(benchmark::State& state) {
  const bool flush = state.range(0) != 0;
  const auto logEntries = static_cast<size_t>(state.range(1));
  SaveFile::SetBaseFolder(BenchFolder() / ((flush ? "flushed-" : "frame-") + std::to_string(logEntries)));
  GameInstanceData game = MidGameWithLog(logEntries);
  ClassicGameStatistics statistics;
  for (auto _ : state) {
    game.Score += 10;
    game.PiecePlaceCount++;
    statistics.AddAccumulation(10);
    ClassicDataManager::SaveGameInstance(game);
    ClassicDataManager::SaveStatistics(statistics);
#ifdef TESSERA_HAS_SAVE_WRITER
    if (flush) SaveWriter::Flush(std::chrono::seconds(10), "benchmark");
#endif
  }
#ifdef TESSERA_HAS_SAVE_WRITER
  SaveWriter::Flush(std::chrono::seconds(10), "benchmark end");
#endif
  state.counters["file_bytes"] = static_cast<double>(fs::file_size(SaveFile::BaseFolder() / "Classic" / "Classic.sav"));
}

BENCHMARK(SavesOfOnePlacement)
    ->ArgNames({"flush", "log"})
    ->ArgsProduct({{0, 1}, {0, 300, 2000, 5000}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// As the game goes: each placement adds its entry to the log before the saves, so the log's
// open tail fills and closes chunk after chunk. Every 500 placements the log goes back to its
// starting length (outside the timing) so it stays near `log` entries.
void SavesOfOnePlacementWithItsLogEntry(benchmark::State& state) {
  const auto logEntries = static_cast<size_t>(state.range(0));
  SaveFile::SetBaseFolder(BenchFolder() / ("appending-" + std::to_string(logEntries)));
  const GameInstanceData start = MidGameWithLog(logEntries);
  GameInstanceData game = start;
  ClassicGameStatistics statistics;
  size_t placed = 0;
  for (auto _ : state) {
    if (++placed % 500 == 0) {
      state.PauseTiming();
      game.MoveLog = start.MoveLog;
      state.ResumeTiming();
    }
    game.MoveLog->push_back(LogEntry(placed));
    game.Score += 10;
    game.PiecePlaceCount++;
    statistics.AddAccumulation(10);
    ClassicDataManager::SaveGameInstance(game);
    ClassicDataManager::SaveStatistics(statistics);
  }
#ifdef TESSERA_HAS_SAVE_WRITER
  SaveWriter::Flush(std::chrono::seconds(10), "benchmark end");
#endif
}

BENCHMARK(SavesOfOnePlacementWithItsLogEntry)
    ->ArgName("log")
    ->Arg(300)
    ->Arg(2000)
    ->Arg(4400)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
#ifdef TESSERA_HAS_SAVE_WRITER
  SaveWriter::Start();  // as the game does at launch
#endif
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
#ifdef TESSERA_HAS_SAVE_WRITER
  SaveWriter::Stop();
#endif
  std::error_code ignored;
  fs::remove_all(BenchFolder(), ignored);
  return 0;
}
