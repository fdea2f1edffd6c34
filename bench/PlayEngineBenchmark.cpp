// Per-frame costs of the play engine: the landing preview recomputed on every move of a held
// piece, the end-of-frame fit check of the offered pieces (on random boards and on mid-game boards
// left by a bot), a whole frame of the board playground while a piece is dragged, and the game
// record's stored form.
#include "content/BlockTypes.h"
#include "content/RemoteAssetManager.h"
#include "engine/Bitboard.h"
#include "engine/BlockInstanceManager.h"
#include "engine/BoardInstance.h"
#include "engine/BoardLayout.h"
#include "engine/GameInstanceData.h"
#include "engine/PieceInstanceManager.h"
#include "engine/PlayEngine.h"
#include "runtime/App.h"
#include "runtime/Camera.h"
#include "runtime/Input.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/Random.h"
#include "runtime/SceneManager.h"
#include "samples/BoardPlayground.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A scene with the registry, the factories, a 3 x 3 square shape (id 1) and an L of five (id 2).
struct Scene {
  std::unique_ptr<App> app = std::make_unique<App>();
  RemoteAssetManager* registry = nullptr;

  Scene() {
    Log::SetStderrEnabled(false);
    Node* managers = SceneManager::ActiveRoot().CreateChild("Managers");
    registry = managers->AddComponent<RemoteAssetManager>();
    auto block = std::make_shared<BlockSO>();
    block->Id = std::string(ClassicBlockId);
    block->Name = "Classic";
    registry->RegisterBlockSO(block);
    auto square = std::make_shared<PieceSO>();
    square->PieceID = 1;
    for (int k : {0, 1, 2, 5, 6, 7, 10, 11, 12}) square->PieceShape[k] = true;
    square->Probabilities.push_back({"Default", 1});
    registry->RegisterPieceSO(square);
    auto ell = std::make_shared<PieceSO>();
    ell->PieceID = 2;
    for (int k : {0, 1, 2, 5, 10}) ell->PieceShape[k] = true;
    ell->Probabilities.push_back({"Default", 1});
    registry->RegisterPieceSO(ell);
    auto line = std::make_shared<PieceSO>();
    line->PieceID = 3;
    for (int k : {0, 1, 2, 3, 4}) line->PieceShape[k] = true;
    line->Probabilities.push_back({"Default", 1});
    registry->RegisterPieceSO(line);
    auto small = std::make_shared<PieceSO>();
    small->PieceID = 4;
    for (int k : {0, 1, 5, 6}) small->PieceShape[k] = true;
    small->Probabilities.push_back({"Default", 1});
    registry->RegisterPieceSO(small);
    managers->AddComponent<BlockInstanceManager>()->Initialize();
    managers->AddComponent<PieceInstanceManager>();
  }
  ~Scene() { Log::SetStderrEnabled(true); }
};

std::vector<std::string> RandomBoard(int filledPercent) {
  std::vector<std::string> board(100);
  for (auto& tile : board) {
    if (Random::Range(0, 100) < filledPercent) tile = std::string(ClassicBlockId);
  }
  return board;
}

// Starts the playground's engine on the record, without a piece generator.
void StartPlaying(const BoardLayout& layout, GameInstanceData& record) {
  PlayEngineConfig config;
  config.Board = layout.Board;
  config.StackContainer = layout.StackContainer;
  config.StackRender = layout.StackRender;
  config.PieceContainerList = layout.PieceContainerList;
  config.GameInstanceData = &record;
  layout.Engine->SetConfig(config);
  layout.Engine->StartPlaying();
}

void BM_BoardPreview(benchmark::State& state) {
  Scene scene;
  Random::Seed(1);
  BoardInstance* board = BoardInstance::CreateBoard(&SceneManager::ActiveRoot());
  board->GenerateBlocksOnBoard(RandomBoard(static_cast<int>(state.range(0))));
  PieceInstance* piece = PieceInstanceManager::Instance()->CreateWithPieceShapeID(1, &SceneManager::ActiveRoot());
  piece->GetNode().SetLocalScale({1, 1, 1});
  int step = 0;
  for (auto _ : state) {
    // Walk the piece over the board as a finger would.
    float x = -4.5f + static_cast<float>(step % 37) * 0.25f;
    float y = -4.5f + static_cast<float>((step / 37) % 37) * 0.25f;
    piece->GetNode().SetPosition({x, y, 0});
    benchmark::DoNotOptimize(board->CheckSelectedPieceCanPlaceOnBoard(piece));
    ++step;
  }
}
BENCHMARK(BM_BoardPreview)->Arg(0)->Arg(50)->Arg(90);

void BM_FitCheckOfOfferedPieces(benchmark::State& state) {
  Scene scene;
  Random::Seed(2);
  BoardLayout layout = BoardLayout::Build(SceneManager::ActiveRoot());
  GameInstanceData record;
  record.BlocksOnBoard = RandomBoard(60);
  PieceInfo square(*scene.registry->GetPieceSO(1), BlockInstanceManager::DefaultBlockId());
  PieceInfo ell(*scene.registry->GetPieceSO(2), BlockInstanceManager::DefaultBlockId());
  record.PiecesOnPanel = {square, ell, square};
  record.PieceInStack = ell;
  StartPlaying(layout, record);
  for (auto _ : state) layout.Engine->CheckPiecesInGame();
}
BENCHMARK(BM_FitCheckOfOfferedPieces);

// A board as a game leaves it after `moves` placements: a seeded bot drops the four shapes of the
// scene at random legal places and full lines clear, as in play.
std::vector<std::string> MidGameBoard(const RemoteAssetManager& registry, uint32_t seed, int moves) {
  Random::Seed(seed);
  Bitboard board;
  for (int move = 0; move < moves; ++move) {
    ShapeMask shape = ShapeMask::FromPieceSO(*registry.GetPieceSO(Random::Range(1, 5)));
    BoardBits anchors = board.LegalAnchors(shape);
    if (anchors == 0) continue;
    std::vector<int> legal;
    for (int k = 0; k < board_bits::CellCount; ++k) {
      if (((anchors >> k) & 1) != 0) legal.push_back(k);
    }
    int anchor = legal[static_cast<size_t>(Random::Range(0, static_cast<int>(legal.size())))];
    BoardBits bits = board.Bits() | (shape.Cells() << anchor);
    BoardBits full = 0;
    for (int i = 0; i < board_bits::Side; ++i) {
      if ((bits & board_bits::RowMask(i)) == board_bits::RowMask(i)) full |= board_bits::RowMask(i);
      if ((bits & board_bits::ColumnMask(i)) == board_bits::ColumnMask(i)) full |= board_bits::ColumnMask(i);
    }
    board = Bitboard(bits & ~full);
  }
  std::vector<std::string> strings(100);
  for (int k = 0; k < board_bits::CellCount; ++k) {
    if (board.IsOccupied(k / 10, k % 10)) strings[static_cast<size_t>(k)] = std::string(ClassicBlockId);
  }
  return strings;
}

// The in-game fit check of a full panel (three pieces and the stack) on a mid-game board that does
// not change between checks, as after most frames of a game; the argument picks the board.
void BM_FitCheckOfFullPanelMidGame(benchmark::State& state) {
  Scene scene;
  BoardLayout layout = BoardLayout::Build(SceneManager::ActiveRoot());
  GameInstanceData record;
  record.BlocksOnBoard = MidGameBoard(*scene.registry, static_cast<uint32_t>(10 + state.range(0)), 20);
  auto info = [&](int id) { return PieceInfo(*scene.registry->GetPieceSO(id), BlockInstanceManager::DefaultBlockId()); };
  record.PiecesOnPanel = {info(1), info(2), info(3)};
  record.PieceInStack = info(4);
  StartPlaying(layout, record);
  layout.Engine->CheckPiecesInGame();
  int filled = 0;
  for (const auto& tile : record.BlocksOnBoard) filled += tile.empty() ? 0 : 1;
  for (auto _ : state) layout.Engine->CheckPiecesInGame();
  state.counters["filled"] = filled;
}
BENCHMARK(BM_FitCheckOfFullPanelMidGame)->DenseRange(0, 3);

void BM_PlaygroundFrameWhileDragging(benchmark::State& state) {
  Scene scene;
  Random::Seed(3);
  BoardPlayground::Build(SceneManager::ActiveRoot());
  App& app = *scene.app;
  app.Iterate(1.0 / 60);
  PlayEngine* engine = PlayEngine::Instance();
  Camera* camera = Camera::Main();
  Input::InjectPointer(PointerPhase::Down, camera->WorldToScreenPoint(engine->PanelPiece(0)->GetNode().Position()));
  app.Iterate(1.0 / 60);
  int step = 0;
  for (auto _ : state) {
    float x = -4.0f + static_cast<float>(step % 32) * 0.25f;
    Input::InjectPointer(PointerPhase::Move, camera->WorldToScreenPoint({x, -2.0f, 0}));
    app.Iterate(1.0 / 60);
    ++step;
  }
}
BENCHMARK(BM_PlaygroundFrameWhileDragging);

void BM_GameRecordRoundTrip(benchmark::State& state) {
  Random::Seed(4);
  GameInstanceData record;
  record.BlocksOnBoard = RandomBoard(50);
  PieceInfo piece;
  piece.PieceShapeId = 7;
  for (int k : {0, 1, 5}) piece.PieceShape[k] = std::string(ClassicBlockId);
  record.PiecesOnPanel = {piece, std::nullopt, piece};
  record.PieceSequence.assign(20, piece);
  for (auto _ : state) {
    std::string text = record.ToJson().dump();
    GameInstanceData back;
    benchmark::DoNotOptimize(GameInstanceData::FromJson(nlohmann::json::parse(text), back));
  }
}
BENCHMARK(BM_GameRecordRoundTrip);

}  // namespace

BENCHMARK_MAIN();
