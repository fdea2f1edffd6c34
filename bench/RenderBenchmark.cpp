// A software-rendered frame of 300 world sprites and 50 texts: collecting the draw list from the
// scene, drawing it with SDL's software renderer (as screenshots do), and both together. Textures
// and text are warm after the first frame, as in a running game.
#include "runtime/App.h"
#include "runtime/Camera.h"
#include "runtime/Canvas.h"
#include "runtime/DrawList.h"
#include "runtime/Log.h"
#include "runtime/PictureGenerator.h"
#include "runtime/PictureLibrary.h"
#include "runtime/RectTransform.h"
#include "runtime/SceneManager.h"
#include "runtime/Screen.h"
#include "runtime/Sprite.h"
#include "runtime/Text.h"
#include "runtime/platform/SdlRenderer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {
// Builds the scene once per benchmark function call, outside the timed loop, and draws it once so
// that the loops start with warm caches. The drawer renders through SDL into an in-memory surface,
// so no window is needed.
class RenderScene {
 public:
  RenderScene() {
    Screen::Reset();
    PictureLibrary::AddGenerated();
    Node& root = SceneManager::ActiveRoot();
    root.CreateChild("Camera")->AddComponent<Camera>()->SetOrthographicSize(8);
    const auto& palette = PictureGenerator::Palette();
    for (int i = 0; i < 300; ++i) {
      Node* node = root.CreateChild("Block");
      // Ten columns one unit apart and thirty rows half a unit apart: sprite 299 lands at x = -4.5
      // + 9 = 4.5, y = -7.5 + 29 * 0.5 = 7.
      node->SetLocalPosition({-4.5f + (i % 10) * 1.0f, -7.5f + (i / 10) * 0.5f, 0});
      node->SetLocalScale({0.9f, 0.9f, 1});
      Sprite* sprite = node->AddComponent<Sprite>("block_" + palette[i % palette.size()].Name);
      // Orders cycle 0, 1, 2 in creation order, so neighbours in a row never share one.
      sprite->SetSortingOrder(i % 3);
    }
    Node* canvas = root.CreateChild("Canvas");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 50; ++i) {
      Node* node = canvas->CreateChild("Label");
      node->AddComponent<RectTransform>()->Place({0.5f, 1}, {340, 40}, {-180.0f + (i % 2) * 360, -30.0f - (i / 2) * 48});
      // The number differs for each label (0, 120, up to 5880), so no two of the 50 strings are
      // equal.
      Text* text = node->AddComponent<Text>("Score " + std::to_string(i * 120) + " — Очки — Điểm");
      text->SetFontSize(26);
      if (i % 5 == 0) text->SetOutline({true, Color(0, 0, 0, 0.7f), 2});
    }
    _app.Iterate(1.0 / 60);
    _surface = SDL_CreateRGBSurfaceWithFormat(0, Screen::Width(), Screen::Height(), 32, SDL_PIXELFORMAT_RGBA32);
    _renderer = SDL_CreateSoftwareRenderer(_surface);
    _drawer = std::make_unique<SdlRenderer>(_renderer);
    _list.CollectFrame();
    _drawer->Draw(_list);  // warm the textures and text cache
  }
  ~RenderScene() {
    // The drawer was built on the renderer and the renderer on the surface, so they go in reverse
    // order. Left to the member's own destructor, the drawer would outlive its renderer.
    _drawer.reset();
    SDL_DestroyRenderer(_renderer);
    SDL_FreeSurface(_surface);
  }
  DrawList& List() { return _list; }
  SdlRenderer& Drawer() { return *_drawer; }
  SDL_Renderer* Native() { return _renderer; }

 private:
  // Declared first, so the app exists before the constructor body builds nodes and is destroyed
  // after the other members.
  App _app;
  SDL_Surface* _surface = nullptr;
  SDL_Renderer* _renderer = nullptr;
  std::unique_ptr<SdlRenderer> _drawer;
  DrawList _list;
};

void BM_CollectDrawList(benchmark::State& state) {
  RenderScene scene;
  for (auto _ : state) {
    scene.List().CollectFrame();
    benchmark::DoNotOptimize(scene.List().Vertices().data());
  }
  state.counters["commands"] = static_cast<double>(scene.List().Commands().size());
}
BENCHMARK(BM_CollectDrawList)->Unit(benchmark::kMicrosecond);

void BM_SoftwareDraw(benchmark::State& state) {
  RenderScene scene;
  // Collected once outside the loop, so each iteration draws the same list and only drawing is
  // timed.
  scene.List().CollectFrame();
  for (auto _ : state) {
    scene.Drawer().Draw(scene.List());
    // SDL may queue draw commands; flushing makes the rasterising happen inside the iteration
    // being timed.
    SDL_RenderFlush(scene.Native());
  }
}
BENCHMARK(BM_SoftwareDraw)->Unit(benchmark::kMillisecond);

void BM_SoftwareFrame300Sprites50Texts(benchmark::State& state) {
  RenderScene scene;
  for (auto _ : state) {
    scene.List().CollectFrame();
    scene.Drawer().Draw(scene.List());
    SDL_RenderFlush(scene.Native());
  }
}
BENCHMARK(BM_SoftwareFrame300Sprites50Texts)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  Log::SetStderrLevel(LogLevel::Warning);
  benchmark::Initialize(&argc, argv);
  // Initialize takes out the flags it knows, so a mistyped one is still here and ends the program
  // with 1 before anything runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
