// A scene with the game's own block and piece definitions (content/), both factories and a data
// folder, for the classic tests; boards with a given number of occupied tiles and no full line.
#pragma once

#include "content/BlockTypes.h"
#include "content/ContentDefinitionLoader.h"
#include "content/RemoteAssetManager.h"
#include "engine/BlockInstanceManager.h"
#include "engine/PieceInstanceManager.h"
#include "runtime/Node.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class ClassicContentTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    Node* managers = Root().CreateChild("Managers");
    _registry = managers->AddComponent<RemoteAssetManager>();
    ASSERT_TRUE(ContentDefinitionLoader::LoadBuiltInDefinitions(std::string(TESSERA_SOURCE_DIR) + "/content", *_registry));
    _registry->RegisterLocalAssets();
    managers->AddComponent<BlockInstanceManager>()->Initialize();
    managers->AddComponent<PieceInstanceManager>();
  }

  // k tiles taken from a pattern that fills 7 tiles of every row and every column, in board
  // index order, so no line is ever full.
  static std::vector<std::string> BoardWith(int occupied) {
    std::vector<std::string> board(100);
    int placed = 0;
    for (int index = 0; index < 100 && placed < occupied; ++index) {
      const int x = index / 10, y = index % 10;
      if ((y - x + 10) % 10 < 7) {
        board[static_cast<size_t>(index)] = std::string(ClassicBlockId);
        ++placed;
      }
    }
    return board;
  }

  RemoteAssetManager* _registry = nullptr;
};
