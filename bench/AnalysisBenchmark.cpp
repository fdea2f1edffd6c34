// Placement analysis speed: the bitboard fit test and best line count against the straightforward
// scans they replace, and the three-slot piece generator over the game's full shape list. Every
// benchmark runs over the same set of boards: positions taken from seeded simulated games (random
// shipped pieces dropped at random legal spots, full lines cleared) at every stage of a game,
// from nearly empty to nearly lost. Counters give the time per (board, shape) or per call.
#include "content/ContentDefinitionLoader.h"
#include "content/RemoteAssetManager.h"
#include "engine/Bitboard.h"
#include "engine/BlockInstanceManager.h"
#include "engine/PieceInstanceManager.h"
#include "engine/PlacementAnalysis.h"
#include "engine/ReferenceAnalysis.h"
#include "engine/ShapeMask.h"
#include "runtime/App.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/Random.h"
#include "runtime/SceneManager.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {
using Shape = std::array<bool, ShapeCellCount>;
using Board = std::vector<std::string>;

struct Fixture {
  PlacementAnalysis::PieceSOList Pieces;
  std::vector<Shape> Shapes;
  std::vector<ShapeMask> Masks;
  std::vector<Board> Boards;
  std::vector<Bitboard> Bitboards;
};

BoardBits ClearFullLines(BoardBits bits) {
  BoardBits clear = 0;
  for (int i = 0; i < 10; ++i) {
    if ((bits & board_bits::RowMask(i)) == board_bits::RowMask(i)) clear |= board_bits::RowMask(i);
    if ((bits & board_bits::ColumnMask(i)) == board_bits::ColumnMask(i)) clear |= board_bits::ColumnMask(i);
  }
  return bits & ~clear;
}

const Fixture& Data() {
  static const Fixture fixture = [] {
    Fixture f;
    auto loaded = ContentDefinitionLoader::LoadPiecesFile(std::filesystem::path(TESSERA_SOURCE_CONTENT_DIR) / "pieces.json");
    if (!loaded.IsOk()) {
      Log::Error("{}", loaded.Error);
      std::abort();
    }
    f.Pieces = loaded.Value;
    for (const auto& piece : f.Pieces) {
      f.Shapes.push_back(piece->PieceShape);
      f.Masks.push_back(ShapeMask::FromPieceSO(*piece));
    }
    std::mt19937 random(2026);
    while (f.Boards.size() < 256) {
      // One simulated game; keep a position every few moves.
      BoardBits bits = 0;
      for (int move = 0; move < 400 && f.Boards.size() < 256; ++move) {
        const ShapeMask& shape = f.Masks[random() % f.Masks.size()];
        BoardBits anchors = Bitboard(bits).LegalAnchors(shape);
        if (anchors == 0) break;
        int count = board_bits::PopCount(anchors);
        int pick = static_cast<int>(random() % count);
        int anchor = 0;
        for (;; ++anchor) {
          if (((anchors >> anchor) & 1) != 0 && pick-- == 0) break;
        }
        bits = ClearFullLines(bits | (shape.Cells() << anchor));
        if (move % 3 == 0) {
          Bitboard board(bits);
          f.Bitboards.push_back(board);
          Board strings(100, "");
          for (int i = 0; i < 100; ++i) strings[i] = board.IsOccupied(i / 10, i % 10) ? ClassicBlockId : "";
          f.Boards.push_back(strings);
        }
      }
    }
    return f;
  }();
  return fixture;
}

void SetPerItem(benchmark::State& state, size_t itemsPerIteration, const char* name) {
  state.counters[name] = benchmark::Counter(static_cast<double>(itemsPerIteration),
                                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Fit test, straightforward scan of the board strings.
void BM_FitTest_Reference(benchmark::State& state) {
  const Fixture& f = Data();
  for (auto _ : state) {
    int fits = 0;
    for (const Board& board : f.Boards)
      for (const Shape& shape : f.Shapes) fits += ReferenceAnalysis::CheckPieceCanPlaceOnBoard(board, shape);
    benchmark::DoNotOptimize(fits);
  }
  SetPerItem(state, f.Boards.size() * f.Shapes.size(), "s_per_board_shape");
}
BENCHMARK(BM_FitTest_Reference);

// Fit test on bitboards and prepared shapes.
void BM_FitTest_Bitboard(benchmark::State& state) {
  const Fixture& f = Data();
  for (auto _ : state) {
    int fits = 0;
    for (const Bitboard& board : f.Bitboards)
      for (const ShapeMask& shape : f.Masks) fits += board.CanPlace(shape);
    benchmark::DoNotOptimize(fits);
  }
  SetPerItem(state, f.Bitboards.size() * f.Shapes.size(), "s_per_board_shape");
}
BENCHMARK(BM_FitTest_Bitboard);

// The same, including turning each board's strings into a bitboard once for all shapes.
void BM_FitTest_BitboardFromStrings(benchmark::State& state) {
  const Fixture& f = Data();
  for (auto _ : state) {
    int fits = 0;
    for (const Board& strings : f.Boards) {
      Bitboard board = Bitboard::FromBlocksOnBoard(strings);
      for (const ShapeMask& shape : f.Masks) fits += board.CanPlace(shape);
    }
    benchmark::DoNotOptimize(fits);
  }
  SetPerItem(state, f.Boards.size() * f.Shapes.size(), "s_per_board_shape");
}
BENCHMARK(BM_FitTest_BitboardFromStrings);

// Best line count, copying the grid for every placement.
void BM_BestLines_Reference(benchmark::State& state) {
  const Fixture& f = Data();
  for (auto _ : state) {
    int total = 0;
    for (const Board& board : f.Boards)
      for (const Shape& shape : f.Shapes) total += ReferenceAnalysis::CheckPieceOnBoard(board, shape);
    benchmark::DoNotOptimize(total);
  }
  SetPerItem(state, f.Boards.size() * f.Shapes.size(), "s_per_call");
}
BENCHMARK(BM_BestLines_Reference);

void BM_BestLines_Bitboard(benchmark::State& state) {
  const Fixture& f = Data();
  for (auto _ : state) {
    int total = 0;
    for (const Bitboard& board : f.Bitboards)
      for (const ShapeMask& shape : f.Masks) total += board.BestLineCount(shape);
    benchmark::DoNotOptimize(total);
  }
  SetPerItem(state, f.Bitboards.size() * f.Shapes.size(), "s_per_call");
}
BENCHMARK(BM_BestLines_Bitboard);

// The public call on board strings: converts board and shape on every call.
void BM_BestLines_PublicCallOnStrings(benchmark::State& state) {
  const Fixture& f = Data();
  for (auto _ : state) {
    int total = 0;
    for (const Board& board : f.Boards)
      for (const Shape& shape : f.Shapes) total += PlacementAnalysis::CheckPieceOnBoard(board, shape);
    benchmark::DoNotOptimize(total);
  }
  SetPerItem(state, f.Boards.size() * f.Shapes.size(), "s_per_call");
}
BENCHMARK(BM_BestLines_PublicCallOnStrings);

const std::vector<PieceParamEnum> Slots = {PieceParamEnum::CanPlaceAndNoDestroy, PieceParamEnum::DestroyOneAtLeast,
                                           PieceParamEnum::CanNotPlace};

// Shape choice for three slots over the full shipped list, from board strings.
void BM_PieceListGenerator_Choice(benchmark::State& state) {
  const Fixture& f = Data();
  Random::Seed(1);
  size_t calls = 0;
  for (auto _ : state) {
    for (const Board& board : f.Boards) {
      auto chosen = PlacementAnalysis::ChoosePieceShapes(f.Pieces, board, "Default", 0, 0, Slots);
      benchmark::DoNotOptimize(chosen);
    }
  }
  calls = f.Boards.size();
  SetPerItem(state, calls, "s_per_call");
}
BENCHMARK(BM_PieceListGenerator_Choice);

// The whole generator in a scene: registry look-up of the preset's shapes, the choice, and three
// piece objects made by the factory (released between batches, outside the timing).
void BM_PieceListGenerator_WithPieces(benchmark::State& state) {
  const Fixture& f = Data();
  Log::SetStderrEnabled(false);
  {
    App app;
    Node* managers = SceneManager::ActiveRoot().CreateChild("Managers");
    auto* registry = managers->AddComponent<RemoteAssetManager>();
    auto blocks = ContentDefinitionLoader::LoadBlocksFile(std::filesystem::path(TESSERA_SOURCE_CONTENT_DIR) / "blocks.json");
    registry->LocalBlockSOList = blocks.Value;
    registry->LocalPieceSOList = f.Pieces;
    registry->RegisterLocalAssets();
    managers->AddComponent<BlockInstanceManager>();
    managers->AddComponent<PieceInstanceManager>();
    BlockInstanceManager::SetDefaultBlockId(registry->FindDefaultBlockId());
    Node* panel = SceneManager::ActiveRoot().CreateChild("Panel");
    std::vector<Node*> containers = {panel->CreateChild("Slot0"), panel->CreateChild("Slot1"), panel->CreateChild("Slot2")};
    app.Iterate(1.0 / 60);
    Random::Seed(1);
    size_t index = 0;
    for (auto _ : state) {
      auto pieces = PlacementAnalysis::PieceListGenerator(containers, f.Boards[index++ % f.Boards.size()], "Default", 0, 0,
                                                          Slots);
      benchmark::DoNotOptimize(pieces);
      if (index % 64 == 0) {
        state.PauseTiming();
        for (Node* container : containers)
          for (const auto& child : container->Children()) Node::Destroy(child.get());
        app.Iterate(1.0 / 60);
        state.ResumeTiming();
      }
    }
    SetPerItem(state, 1, "s_per_call");
  }
  SceneManager::Reset();
  Log::SetStderrEnabled(true);
}
BENCHMARK(BM_PieceListGenerator_WithPieces);
}  // namespace

BENCHMARK_MAIN();
