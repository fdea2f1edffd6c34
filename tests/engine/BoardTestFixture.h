// A scene with the registry, both factories and a board, plus a handful of block kinds and shapes
// for the engine's tests. Block ids: the classic block, "A", "B", "N" (not removable), "X" (never
// on pieces). Shapes by id: 1 single, 2 two across (cells 0, 1), 3 two up (0, 5), 4 small L
// (0, 1, 5), 5 three across, 6 five across, 7 2 x 2 square, 8 single at the centre cell 12.
#pragma once

#include "content/BlockTypes.h"
#include "content/RemoteAssetManager.h"
#include "engine/BlockInstanceManager.h"
#include "engine/BoardInstance.h"
#include "engine/PieceInstanceManager.h"
#include "runtime/Node.h"
#include "support/TestSupport.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class EngineSceneTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    Node* managers = Root().CreateChild("Managers");
    _registry = managers->AddComponent<RemoteAssetManager>();
    _registry->UnloadAllRemoteAsset();
    AddBlock(std::string(ClassicBlockId), "Classic");
    AddBlock("A", "Apple");
    AddBlock("B", "Berry");
    AddBlock("N", "Stone", false);
    AddBlock("X", "Hidden", true, false);
    AddShape(1, {0});
    AddShape(2, {0, 1});
    AddShape(3, {0, 5});
    AddShape(4, {0, 1, 5});
    AddShape(5, {0, 1, 2});
    AddShape(6, {0, 1, 2, 3, 4});
    AddShape(7, {0, 1, 5, 6});
    AddShape(8, {12});
    _blocks = managers->AddComponent<BlockInstanceManager>();
    _pieces = managers->AddComponent<PieceInstanceManager>();
    _blocks->Initialize();
  }

  std::shared_ptr<BlockSO> AddBlock(const std::string& id, const std::string& name, bool removable = true,
                                    bool appearOnPiece = true) {
    auto block = std::make_shared<BlockSO>();
    block->Id = id;
    block->Name = name;
    block->Removable = removable;
    block->AppearOnPiece = appearOnPiece;
    block->BlockSpriteNormal.IsSet = true;
    block->BlockSpriteNormal.Tint = Color::Hex(0x44AAFF);
    _registry->RegisterBlockSO(block);
    return block;
  }

  std::shared_ptr<PieceSO> AddShape(int id, std::initializer_list<int> cells, float defaultWeight = 1.0f) {
    auto piece = std::make_shared<PieceSO>();
    piece->PieceID = id;
    for (int cell : cells) piece->PieceShape[cell] = true;
    piece->Probabilities.push_back({"Default", defaultWeight});
    _registry->RegisterPieceSO(piece);
    return piece;
  }

  BoardInstance* MakeBoard() { return BoardInstance::CreateBoard(&Root()); }

  // A board-string list with `id` on the listed board indexes.
  static std::vector<std::string> BoardWith(std::initializer_list<int> indexes, const std::string& id = "A") {
    std::vector<std::string> board(100);
    for (int index : indexes) board[index] = id;
    return board;
  }
  // Every index of row x except the listed columns.
  static std::vector<int> RowExcept(int x, std::initializer_list<int> columns) {
    std::vector<int> indexes;
    for (int y = 0; y < 10; ++y) {
      bool skip = false;
      for (int c : columns) skip = skip || c == y;
      if (!skip) indexes.push_back(10 * x + y);
    }
    return indexes;
  }
  static std::vector<int> ColumnExcept(int y, std::initializer_list<int> rows) {
    std::vector<int> indexes;
    for (int x = 0; x < 10; ++x) {
      bool skip = false;
      for (int r : rows) skip = skip || r == x;
      if (!skip) indexes.push_back(10 * x + y);
    }
    return indexes;
  }
  static std::vector<std::string> BoardWithIndexes(const std::vector<int>& indexes, const std::string& id = "A") {
    std::vector<std::string> board(100);
    for (int index : indexes) board[index] = id;
    return board;
  }

  RemoteAssetManager* _registry = nullptr;
  BlockInstanceManager* _blocks = nullptr;
  PieceInstanceManager* _pieces = nullptr;
};
