// GameProgramBench: what the benchmarks that start the game program itself share — the program's
// path (the build's own, or --tessera=PATH for an installed one), a scratch folder per benchmark
// process, and a main that takes --tessera=PATH before Google Benchmark reads the rest and
// removes the scratch folder at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace GameProgramBench {

inline std::string& TesseraPath() {
  static std::string path = TESSERA_BINARY;
  return path;
}

// One folder per benchmark process under the system's temporary folder, named after `what`.
inline std::filesystem::path ScratchFolder(const std::string& what) {
  static std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("tessera-" + what + "-" + std::to_string(::getpid()));
  return root;
}

// Runs the registered benchmarks; answers 1 when `failed` says a run could not be measured.
inline int Main(int argc, char** argv, const std::filesystem::path& scratch, bool (*failed)() = nullptr) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--tessera=", 10) == 0) {
      TesseraPath() = argv[i] + 10;
    } else {
      rest.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
  return failed != nullptr && failed() ? 1 : 0;
}

}  // namespace GameProgramBench
