// The board fixture of the engine's tests: a board in a scene with the factories, a holder for
// pieces at panel scale, and helpers that hold a piece over a tile and drop it there.
#pragma once

#include "BoardTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

class BoardTest : public EngineSceneTest {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    _board = MakeBoard();
    // Like the panel containers: local units are a hundredth of world units.
    _holder = Root().CreateChild("Holder");
    _holder->SetLocalScale({0.01f, 0.01f, 0.01f});
  }

  // A piece held at board size with its anchor block exactly over tile (x, y), moved by `nudge`.
  PieceInstance* HoldPieceAt(int shapeId, int x, int y, Vector3 nudge = {}, float scale = 100) {
    PieceInstance* piece = _pieces->CreateWithPieceShapeID(shapeId, _holder);
    piece->GetNode().SetLocalScale({scale, scale, scale});
    piece->GetNode().SetPosition({0, 0, 0});
    int anchor = 0;
    while (!piece->GetPieceSO()->PieceShape[anchor]) ++anchor;
    Vector3 anchorOffset = piece->Blocks()[anchor]->GetNode().Position() - piece->GetNode().Position();
    piece->GetNode().SetPosition(_board->GetTilePosition(x, y) - anchorOffset + nudge);
    return piece;
  }

  // Previews, places and clears; answers the cleared records.
  std::vector<BlockAnimation> Drop(int shapeId, int x, int y) {
    PieceInstance* piece = HoldPieceAt(shapeId, x, y);
    EXPECT_TRUE(_board->CheckSelectedPieceCanPlaceOnBoard(piece));
    _board->PlacePieceOnBoard(piece);
    return _board->DestroyHighlightBlocks();
  }

  BoardInstance* _board = nullptr;
  Node* _holder = nullptr;
};
