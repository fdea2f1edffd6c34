// Save-file write cost: SaveFile::Save of a 10 KB record (serialise, temp file, fsync, backup
// link, rename, folder fsync) beside the bare minimum a crash-safe replace needs (write, fsync,
// rename, folder fsync) of the same bytes, in the same run and the same folder. The goal is at
// most 1.2x the bare write.
#include "runtime/JsonRecord.h"
#include "runtime/JsonText.h"
#include "runtime/SaveFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct BenchPiece {
  int ShapeId = 0;
  std::vector<std::string> BlockIds;
};
JSON_RECORD(BenchPiece, ShapeId, BlockIds)

// Shaped like a game in progress: board strings, panel pieces, counters.
struct BenchRecord {
  std::vector<std::string> Board;
  std::vector<BenchPiece> PieceInPanel;
  BenchPiece StackPiece;
  long long Score = 0;
  int Streak = 0;
  std::string StartTime;
  std::vector<int> History;
};
JSON_RECORD(BenchRecord, Board, PieceInPanel, StackPiece, Score, Streak, StartTime, History)

BenchRecord MakeRecord() {
  BenchRecord record;
  std::mt19937 random(7);
  for (int i = 0; i < 100; ++i) {
    std::string tile;
    int blocks = static_cast<int>(random() % 4);
    for (int b = 0; b < blocks; ++b) tile += (b ? ";" : "") + std::string("Block_") + std::to_string(random() % 12);
    record.Board.push_back(tile);
  }
  for (int p = 0; p < 3; ++p) {
    BenchPiece piece{static_cast<int>(random() % 40), std::vector<std::string>(25)};
    for (auto& id : piece.BlockIds) id = random() % 3 ? "" : "Block_" + std::to_string(random() % 12);
    record.PieceInPanel.push_back(piece);
  }
  record.StackPiece = record.PieceInPanel[0];
  record.Score = 123456;
  record.Streak = 4;
  record.StartTime = "2026-12-23 10:00:00";
  // Pad to about 10 KB of JSON.
  while (ToJsonText(record).size() < 10 * 1024) record.History.push_back(static_cast<int>(random() % 100000));
  return record;
}

// Exactly what SaveFile writes for one key.
std::string FileBytes() { return "{\"GameInstance\":" + ToJsonText(MakeRecord()) + "}"; }

struct Folder {
  Folder() {
    path = fs::temp_directory_path() / ("tessera-bench-" + std::to_string(::getpid()));
    fs::create_directories(path);
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

Folder& BenchFolder() {
  static Folder folder;
  return folder;
}

void SaveFileWrite(benchmark::State& state) {
  SaveFile::SetBaseFolder(BenchFolder().path / "save");
  BenchRecord record = MakeRecord();
  for (auto _ : state) {
    record.Score++;
    StorageResult result = SaveFile::Save("GameInstance", record, "Classic/Classic");
    if (!result.IsOk()) state.SkipWithError(result.Message.c_str());
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(BenchFolder().path / "save" / "Classic" / "Classic.sav"));
}

// The same bytes the save file holds, replaced the crash-safe way with nothing else around it.
void BareWrite(benchmark::State& state) {
  fs::path folder = BenchFolder().path / "bare";
  fs::create_directories(folder);
  std::string bytes = FileBytes();
  fs::path target = folder / "Classic.sav";
  fs::path temp = folder / "Classic.sav.tmp";
  for (auto _ : state) {
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0) {
      state.SkipWithError("write failed");
    }
    ::close(fd);
    if (::rename(temp.c_str(), target.c_str()) != 0) state.SkipWithError("rename failed");
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0) state.SkipWithError("folder fsync failed");
    ::close(dir);
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

// The bare write plus keeping the previous file as a hard-linked backup (link, rename).
void BareWriteWithBackup(benchmark::State& state) {
  fs::path folder = BenchFolder().path / "barebak";
  fs::create_directories(folder);
  std::string bytes = FileBytes();
  fs::path target = folder / "Classic.sav";
  fs::path temp = folder / "Classic.sav.tmp";
  fs::path bakTemp = folder / "Classic.sav.tmp-bak";
  fs::path bak = folder / "Classic.sav.bak";
  for (auto _ : state) {
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0) {
      state.SkipWithError("write failed");
    }
    ::close(fd);
    if (::link(target.c_str(), bakTemp.c_str()) == 0) ::rename(bakTemp.c_str(), bak.c_str());
    if (::rename(temp.c_str(), target.c_str()) != 0) state.SkipWithError("rename failed");
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0) state.SkipWithError("folder fsync failed");
    ::close(dir);
  }
}

// Both writes in turn within each iteration, so drift in the disk's speed (other programs, the
// journal) falls on both alike; "ratio" is SaveFile time over bare time.
void SaveFileOverBareWrite(benchmark::State& state) {
  SaveFile::SetBaseFolder(BenchFolder().path / "paired");
  fs::path folder = BenchFolder().path / "paired-bare";
  fs::create_directories(folder);
  BenchRecord record = MakeRecord();
  std::string bytes = FileBytes();
  fs::path target = folder / "Classic.sav";
  fs::path temp = folder / "Classic.sav.tmp";
  double saveSeconds = 0;
  double bareSeconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0) {
      state.SkipWithError("write failed");
    }
    ::close(fd);
    if (::rename(temp.c_str(), target.c_str()) != 0) state.SkipWithError("rename failed");
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0) state.SkipWithError("folder fsync failed");
    ::close(dir);
    auto middle = std::chrono::steady_clock::now();
    record.Score++;
    StorageResult result = SaveFile::Save("GameInstance", record, "Classic/Classic");
    if (!result.IsOk()) state.SkipWithError(result.Message.c_str());
    auto end = std::chrono::steady_clock::now();
    bareSeconds += std::chrono::duration<double>(middle - start).count();
    saveSeconds += std::chrono::duration<double>(end - middle).count();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  state.counters["bare_us"] = benchmark::Counter(bareSeconds * 1e6, benchmark::Counter::kAvgIterations);
  state.counters["save_us"] = benchmark::Counter(saveSeconds * 1e6, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = bareSeconds > 0 ? saveSeconds / bareSeconds : 0;
}

// Serialisation alone, to show where the difference goes.
void RecordToText(benchmark::State& state) {
  BenchRecord record = MakeRecord();
  for (auto _ : state) benchmark::DoNotOptimize(ToJsonText(record));
}

BENCHMARK(BareWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(SaveFileWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BareWrite)->Unit(benchmark::kMicrosecond)->UseRealTime()->Name("BareWrite/again");
BENCHMARK(SaveFileOverBareWrite)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BareWriteWithBackup)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(RecordToText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
