// The scene the classic benchmarks need: a frame loop, the game's own block and piece
// definitions in the registry, and both factories; quiet logs while it lives.
#pragma once

#include "content/ContentDefinitionLoader.h"
#include "content/RemoteAssetManager.h"
#include "engine/BlockInstanceManager.h"
#include "engine/PieceInstanceManager.h"
#include "runtime/App.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/SceneManager.h"

#include <memory>

struct ClassicBenchScene {
  std::unique_ptr<App> app = std::make_unique<App>();
  ClassicBenchScene() {
    Log::SetStderrEnabled(false);
    Node* managers = SceneManager::ActiveRoot().CreateChild("Managers");
    auto* registry = managers->AddComponent<RemoteAssetManager>();
    ContentDefinitionLoader::LoadBuiltInDefinitions(TESSERA_SOURCE_CONTENT_DIR, *registry);
    registry->RegisterLocalAssets();
    managers->AddComponent<BlockInstanceManager>()->Initialize();
    managers->AddComponent<PieceInstanceManager>();
  }
  ~ClassicBenchScene() { Log::SetStderrEnabled(true); }
};
