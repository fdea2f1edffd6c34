/*
 * Checks a live board against lists of 100 strings, one per tile at index 10 * row + column, where
 * a stack is written as ids joined by semicolons. Most tests load such a list, hold or drop a
 * piece over a tile, and then read back the list, the block looks or the records of cleared
 * blocks. A move runs in a fixed order: the preview check marks shadows and full lines, the piece
 * is placed, and the highlighted blocks are destroyed. The fail and revive sweeps spread over
 * time, so their tests step frames between checks. The last tests cover removal by tile and the
 * records themselves.
 */
#include "BoardTest.h"

#include "engine/EngineSound.h"
#include "runtime/Log.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST_F(BoardTest, BoardStringsRoundTrip) {
  const std::vector<std::vector<std::string>> boards = {
      std::vector<std::string>(100),
      BoardWith({0}),
      BoardWith({99}, "N"),
      BoardWith({0, 9, 90, 99, 45}, "B"),
      [] {
        // Stacks of two and four ids must come back in the same order, since the order says which
        // block lies on top.
        auto board = BoardWith({3, 4});
        board[3] = "A;B";
        board[4] = "N;A;B;" + std::string(ClassicBlockId);
        return board;
      }(),
  };
  for (const auto& board : boards) {
    // Each board starts from empty tiles, so a match cannot come from blocks left by the board
    // before it.
    _board->RemoveAllBlocksOnBoard();
    _board->GenerateBlocksOnBoard(board);
    EXPECT_EQ(_board->GetBlocksOnBoard(), board);
  }
}

// The first id in the string is the bottom block and the last is the top one, which is the block a
// player sees and a clear takes first.
TEST_F(BoardTest, StackedTileIsBuiltBottomFirstWithRisingDrawingOrder) {
  auto board = BoardWith({});
  board[7] = "A;B";
  _board->GenerateBlocksOnBoard(board);
  BoardTile* tile = _board->GetTile(0, 7);
  ASSERT_EQ(tile->blockInstances.size(), 2u);
  EXPECT_EQ(tile->blockInstances[0]->GetBlockSO()->Id, "A");
  EXPECT_EQ(tile->GetTopBlock()->GetBlockSO()->Id, "B");
  EXPECT_GT(tile->blockInstances[1]->SortingOrder(), tile->blockInstances[0]->SortingOrder());
  EXPECT_EQ(tile->GetTopBlock()->X, 0);
  EXPECT_EQ(tile->GetTopBlock()->Y, 7);
  // The count is of occupied tiles, not blocks: two blocks on tile 7 count as one.
  EXPECT_EQ(_board->GetNonEmptyBlocksCountOnBoard(), 1);
}

TEST_F(BoardTest, UnknownIdsAreSkippedAndWrongLengthsWarn) {
  LogCapture log;
  auto board = BoardWith({});
  // The unknown id is logged and dropped while the ids on both sides of it are still built, so the
  // tile reads back as a stack of two.
  board[0] = "A;nope;B";
  _board->GenerateBlocksOnBoard(board);
  EXPECT_EQ(_board->GetBlocksOnBoard()[0], "A;B");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "RemoteAsset: BlockSO id=[nope] not found"));

  // A short list only warns and is still applied. Tile 1 was empty until now, so a count of 2
  // shows that the second entry was built.
  std::vector<std::string> shortList = {"A", "B"};
  _board->GenerateBlocksOnBoard(shortList);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Invalid block list to set full board block"));
  EXPECT_EQ(_board->GetNonEmptyBlocksCountOnBoard(), 2);
}

TEST_F(BoardTest, ClearingTakesOneBlockPerTile) {
  // Row 0 full but for column 0; tile (0, 5) holds two blocks.
  auto board = BoardWithIndexes(RowExcept(0, {0}));
  board[5] = "A;B";
  _board->GenerateBlocksOnBoard(board);
  // The single cell fills (0, 0) and completes row 0. Its ten records come in column order, so
  // record 5 belongs to tile (0, 5).
  auto cleared = Drop(1, 0, 0);
  ASSERT_EQ(cleared.size(), 10u);
  EXPECT_EQ(cleared[5].BlockId, "B");
  EXPECT_EQ(cleared[5].X, 0);
  EXPECT_EQ(cleared[5].Y, 5);
  EXPECT_FLOAT_EQ(cleared[5].InitialPosition.x, _board->GetTilePosition(0, 5).x);
  EXPECT_FLOAT_EQ(cleared[5].InitialPosition.y, _board->GetTilePosition(0, 5).y);
  auto after = _board->GetBlocksOnBoard();
  // Only the top block B was taken, so A stays and keeps the tile occupied after the line clears.
  EXPECT_EQ(after[5], "A");
  EXPECT_EQ(_board->GetNonEmptyBlocksCountOnBoard(), 1);
  EXPECT_TRUE(_board->HighlightTilesOnBoard().empty());
}

// The drop at (4, 4) completes a row and a column at once. They share that tile, so there are 10 +
// 10 - 1 = 19 records, and the shared block must not be cleared twice.
TEST_F(BoardTest, CrossingRowAndColumnGiveNineteenRecords) {
  std::vector<int> filled = RowExcept(4, {4});
  for (int index : ColumnExcept(4, {4})) filled.push_back(index);
  _board->GenerateBlocksOnBoard(BoardWithIndexes(filled));
  auto cleared = Drop(1, 4, 4);
  ASSERT_EQ(cleared.size(), 19u);
  int crossings = 0;
  for (const auto& record : cleared) crossings += (record.X == 4 && record.Y == 4) ? 1 : 0;
  EXPECT_EQ(crossings, 1);
  EXPECT_EQ(_board->GetNonEmptyBlocksCountOnBoard(), 0);
}

// A record says that a tile was part of a completed line, not that its block is gone. Code that
// counts cleared blocks from the records will include blocks that stayed, such as N here.
TEST_F(BoardTest, NonRemovableBlockStaysShakesAndStillYieldsARecord) {
  auto board = BoardWithIndexes(RowExcept(2, {0}));
  board[23] = "N";
  _board->GenerateBlocksOnBoard(board);
  // The pointer is taken before the drop and used after it, which works only because this block is
  // not removed.
  BlockInstance* stone = _board->GetTile(2, 3)->GetTopBlock();
  ASSERT_TRUE(stone->HasShakeClip());
  auto cleared = Drop(1, 2, 0);
  ASSERT_EQ(cleared.size(), 10u);
  EXPECT_EQ(cleared[3].BlockId, "N");
  EXPECT_EQ(stone->ShakeCount(), 1);
  EXPECT_EQ(_board->GetBlocksOnBoard()[23], "N");
  EXPECT_EQ(_board->GetNonEmptyBlocksCountOnBoard(), 1);
}

TEST_F(BoardTest, PreviewShowsShadowsAndLinesAndUndoesThem) {
  // Columns 0 and 1 are the only gaps in row 0, so the two-cell piece held at (0, 0) would
  // complete it.
  _board->GenerateBlocksOnBoard(BoardWithIndexes(RowExcept(0, {0, 1})));
  PieceInstance* piece = HoldPieceAt(2, 0, 0);
  ASSERT_TRUE(_board->CheckSelectedPieceCanPlaceOnBoard(piece));
  ASSERT_EQ(_board->ShadowTilesOnBoard().size(), 2u);
  EXPECT_EQ(_board->ShadowTilesOnBoard()[0], _board->GetTile(0, 0));
  // While previewing, the tile points at the held piece's own block. The pointer has to be cleared
  // when the preview ends, or the tile would keep referring to a block that never landed there.
  EXPECT_EQ(_board->GetTile(0, 0)->PrePlaceBlock, piece->BlockInstanceList()[0]);
  // The highlight covers the whole line: the eight tiles already filled and the two under the
  // piece.
  EXPECT_EQ(_board->HighlightTilesOnBoard().size(), 10u);
  EXPECT_EQ(_board->GetTile(0, 5)->GetTopBlock()->Look(), BlockLook::Highlight);

  // Moving away undoes everything.
  piece->GetNode().SetPosition({50, 50, 0});
  EXPECT_FALSE(_board->CheckSelectedPieceCanPlaceOnBoard(piece));
  EXPECT_TRUE(_board->ShadowTilesOnBoard().empty());
  EXPECT_TRUE(_board->HighlightTilesOnBoard().empty());
  EXPECT_EQ(_board->GetTile(0, 0)->PrePlaceBlock, nullptr);
  EXPECT_EQ(_board->GetTile(0, 0)->Overlay(), TileOverlay::None);
  EXPECT_EQ(_board->GetTile(0, 5)->GetTopBlock()->Look(), BlockLook::Normal);
  // With no piece held the check answers false, so callers may pass null.
  EXPECT_FALSE(_board->CheckSelectedPieceCanPlaceOnBoard(nullptr));
}

// The preview is all or nothing: one block without a free tile of its own refuses the whole piece
// and leaves no shadow or overlay behind. In the first two cases the first block would fit on (3,
// 3) and only the second, over (3, 4), is stopped.
TEST_F(BoardTest, PreviewIsRefusedWhenAnyBlockHasNoFreeTile) {
  struct Case {
    const char* Name;
    int Shape, X, Y;
    float Scale;
    std::vector<int> Occupied;
    std::vector<BlockIndex> Locked;
  };
  const std::vector<Case> cases = {
      {"occupied", 2, 3, 3, 100, {34}, {}},
      {"locked", 2, 3, 3, 100, {}, {{3, 4}}},
      {"off the board", 2, 3, 9, 100, {}, {}},
      // At a fifth of board size both blocks are nearest to the same tile.
      {"claimed twice", 2, 3, 3, 20, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    _board->RemoveAllBlocksOnBoard();
    // Null means every tile, so this undoes whatever the previous case locked. Without it a lock
    // could carry over and refuse a later case for the wrong reason.
    _board->SetTileEnable(nullptr, true);
    _board->GenerateBlocksOnBoard(BoardWithIndexes(c.Occupied));
    _board->SetTileEnable(&c.Locked, false);
    PieceInstance* piece = HoldPieceAt(c.Shape, c.X, c.Y, {}, c.Scale);
    EXPECT_FALSE(_board->CheckSelectedPieceCanPlaceOnBoard(piece));
    EXPECT_TRUE(_board->ShadowTilesOnBoard().empty());
    for (BoardTile* tile : _board->Tiles()) EXPECT_EQ(tile->Overlay(), TileOverlay::None);
  }
}

// Each block goes to its nearest tile, if that tile is within reach. A nudge of (0.49, 0.49) is
// about 0.693 from the tile and still fits, while (0.5, 0.5) is about 0.707 away and does not, so
// the limit lies between the two. On an exact tie the lower index wins: (5, 5) is 55, ahead of (5,
// 6) at 56 and (6, 5) at 65.
TEST_F(BoardTest, NearestTileWithinReachAndEarlierOnATie) {
  struct Case {
    const char* Name;
    Vector3 Nudge;
    bool Fits;
    BlockIndex Tile;
  };
  const std::vector<Case> cases = {
      {"exactly on", {0, 0, 0}, true, {5, 5}},
      {"half way right: tie goes to the earlier tile", {0.5f, 0, 0}, true, {5, 5}},
      {"half way up: tie goes to the earlier tile", {0, 0.5f, 0}, true, {5, 5}},
      {"just past half way right", {0.51f, 0, 0}, true, {5, 6}},
      {"corner, inside the reach", {0.49f, 0.49f, 0}, true, {5, 5}},
      {"diagonal just outside the reach", {0.5f, 0.5f, 0}, false, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    PieceInstance* piece = HoldPieceAt(1, 5, 5, c.Nudge);
    ASSERT_EQ(_board->CheckSelectedPieceCanPlaceOnBoard(piece), c.Fits);
    if (c.Fits) {
      EXPECT_EQ(_board->ShadowTilesOnBoard()[0], _board->GetTile(c.Tile.x, c.Tile.y));
    }
  }
}

TEST_F(BoardTest, PlacedSpecialBlocksKeepTheirKind) {
  PieceInfo info;
  info.PieceShapeId = 2;
  info.PieceShape[0] = std::string(ClassicBlockId);
  info.PieceShape[1] = "B";
  PieceInstance* piece = _pieces->CreateWithPieceInfo(info, _holder);
  // The scale is set before the offset is measured, because scaling moves the blocks away from the
  // piece's origin.
  piece->GetNode().SetLocalScale({100, 100, 100});
  // Taking this offset off the tile's position puts the first block, not the piece's origin,
  // exactly on (6, 2); the second then falls on (6, 3), index 63.
  Vector3 offset = piece->Blocks()[0]->GetNode().Position() - piece->GetNode().Position();
  piece->GetNode().SetPosition(_board->GetTilePosition(6, 2) - offset);
  ASSERT_TRUE(_board->CheckSelectedPieceCanPlaceOnBoard(piece));
  _board->PlacePieceOnBoard(piece);
  auto board = _board->GetBlocksOnBoard();
  EXPECT_EQ(board[62], ClassicBlockId);
  EXPECT_EQ(board[63], "B");
  EXPECT_TRUE(_board->ShadowTilesOnBoard().empty());
  // No line was completed, so destroying the highlighted blocks is harmless and gives no records.
  EXPECT_TRUE(_board->DestroyHighlightBlocks().empty());
}

// Shape cells are numbered in rows of five, so cells 0 and 1 lie side by side and cells 0 and 5
// lie in neighbouring rows.
TEST_F(BoardTest, FitTestOnTheLiveBoard) {
  std::array<bool, ShapeCellCount> across{}, up{};
  across[0] = across[1] = true;
  up[0] = up[5] = true;
  EXPECT_TRUE(_board->CheckPieceCanPlaceOnBoard(across));
  EXPECT_TRUE(_board->CheckPieceCanPlaceOnBoard(up));
  std::vector<int> all;
  // Only tiles 0 and 1 stay free. The pair across fits there, but the upright pair also needs tile
  // 10, or tile 11, and both are taken.
  for (int i = 2; i < 100; ++i) all.push_back(i);
  _board->GenerateBlocksOnBoard(BoardWithIndexes(all));
  // Locks play no part in the fit test.
  _board->SetTileEnable(0, 0, false);
  EXPECT_TRUE(_board->CheckPieceCanPlaceOnBoard(across));
  EXPECT_FALSE(_board->CheckPieceCanPlaceOnBoard(up));
}

TEST_F(BoardTest, BestLineCountOnTheLiveBoardCountsStackedTilesOnce) {
  // Tiles 0, 1 and 10 are left free. The upright pair fills 0 and 10 and completes column 0; the
  // pair across fills 0 and 1 and completes row 0. Neither completes both, so each answer is 1,
  // and the stack on tile 5 adds nothing.
  std::vector<int> filled = RowExcept(0, {0, 1});
  for (int index : ColumnExcept(0, {0, 1})) filled.push_back(index);
  auto board = BoardWithIndexes(filled);
  board[5] = "A;B";
  _board->GenerateBlocksOnBoard(board);
  std::array<bool, ShapeCellCount> up{}, across{};
  up[0] = up[5] = true;
  across[0] = across[1] = true;
  // The capture opens before the call because the method logs its result as it works it out.
  LogCapture log;
  EXPECT_EQ(_board->GetMaxDestructionsDestroyedByPiece(up), 1);
  EXPECT_TRUE(log.Contains("This Piece can cause the maximum destructions of 1"));
  EXPECT_EQ(_board->GetMaxDestructionsDestroyedByPiece(across), 1);
  std::array<bool, ShapeCellCount> five{};
  for (int k = 0; k < 5; ++k) five[k] = true;
  std::vector<int> all;
  for (int i = 0; i < 100; ++i) all.push_back(i);
  _board->GenerateBlocksOnBoard(BoardWithIndexes(all));
  // On a full board the shape fits nowhere, and the answer is -1 rather than 0, so callers can
  // tell "no placement" from "no line completed".
  EXPECT_EQ(_board->GetMaxDestructionsDestroyedByPiece(five), -1);
}

// Both setters take a list of tiles, or null for the whole board. Locking everything and then
// opening a list leaves just those tiles open, which is why (3, 5), next to an opened tile, stays
// locked.
TEST_F(BoardTest, HintsAndLocksOnListedOrAllTiles) {
  std::vector<BlockIndex> tiles = {{1, 2}, {3, 4}};
  _board->SetHintOnTile(&tiles, true);
  EXPECT_TRUE(_board->GetTile(1, 2)->IsHintVisible());
  EXPECT_TRUE(_board->GetTile(3, 4)->IsHintVisible());
  EXPECT_FALSE(_board->GetTile(0, 0)->IsHintVisible());
  _board->SetHintOnTile(nullptr, false);
  EXPECT_FALSE(_board->GetTile(1, 2)->IsHintVisible());

  _board->SetTileEnable(nullptr, false);
  EXPECT_FALSE(_board->GetTile(9, 9)->CanPlace());
  _board->SetTileEnable(&tiles, true);
  EXPECT_TRUE(_board->GetTile(3, 4)->CanPlace());
  EXPECT_FALSE(_board->GetTile(3, 5)->CanPlace());
}

TEST_F(BoardTest, FailSweepThenReviveWave) {
  _board->GenerateBlocksOnBoard(BoardWith({0, 11, 55, 99}));
  bool failed = false;
  _board->FailAllBlocksOnBoard(true, [&] { failed = true; });
  // The callback must not run inside the call itself; it comes during the 0.2 s stepped below.
  EXPECT_FALSE(failed);
  Step(10, 0.02);
  EXPECT_TRUE(failed);
  for (int index : {0, 11, 55, 99}) EXPECT_EQ(_board->Tiles()[index]->GetTopBlock()->Look(), BlockLook::Fail);

  bool revived = false;
  _board->FailAllBlocksOnBoard(false, [&] { revived = true; });
  Step(30, 1.0 / 60);  // 0.5 s: the centre ring is back, the outer ring not yet
  EXPECT_EQ(_board->Tiles()[55]->GetTopBlock()->Look(), BlockLook::Normal);
  EXPECT_EQ(_board->Tiles()[0]->GetTopBlock()->Look(), BlockLook::Fail);
  EXPECT_FALSE(revived);
  // One more second brings the wave to the corner at tile 0, and the callback runs only now, not
  // when the centre returns.
  Step(60, 1.0 / 60);
  EXPECT_TRUE(revived);
  EXPECT_EQ(_board->Tiles()[0]->GetTopBlock()->Look(), BlockLook::Normal);
  Step(30, 1.0 / 60);
  // The effect nodes hang under the tiles and must be gone by 2 s after the revive began, or each
  // revive would leave more of them behind.
  for (BoardTile* tile : _board->Tiles()) EXPECT_EQ(tile->GetNode().FindChild("ReviveEffect"), nullptr);
}

TEST_F(BoardTest, SwitchingTheBoardOffEmptiesIt) {
  _board->GenerateBlocksOnBoard(BoardWith({1, 2, 3}));
  // Switching the node off clears the blocks and switching it on does not bring them back. Code
  // that hides the board and needs its blocks again must keep a GetBlocksOnBoard list first.
  _board->GetNode().SetActive(false);
  _board->GetNode().SetActive(true);
  EXPECT_EQ(_board->GetNonEmptyBlocksCountOnBoard(), 0);
}

}  // namespace

namespace {

// Builds on the engine scene directly rather than on BoardTest, so the removal test makes its own
// board.
class BoardRemovalTest : public EngineSceneTest {};

TEST_F(BoardRemovalTest, TopBlockRemovalPlaysItsSoundAndEffect) {
  BoardInstance* board = MakeBoard();
  // The template sits under the root and its copies carry the same name, so the counts below
  // include the template itself.
  Node* effectTemplate = Root().CreateChild("SparkTemplate");
  effectTemplate->SetActive(false);
  auto block = _registry->GetBlockSO("B");
  block->LoadedRemovalSound = "block_pop";
  block->LoadedRemovalEffect = effectTemplate;
  auto list = BoardWith({});
  list[12] = "A;B";
  list[13] = "B";
  board->GenerateBlocksOnBoard(list);
  // Sounds logged before the removal are dropped, so the log holds only what the removal plays.
  EngineSound::ClearLog();
  // Tile (1, 4) is empty and is passed over: three tiles are listed, but only two sounds and two
  // effects result.
  std::vector<BlockIndex> tiles = {{1, 2}, {1, 3}, {1, 4}};
  board->RemoveBlocksOnBoard(tiles);
  EXPECT_EQ(board->GetBlocksOnBoard()[12], "A");
  EXPECT_EQ(board->GetBlocksOnBoard()[13], "");
  ASSERT_EQ(EngineSound::PlayLog().size(), 2u);
  EXPECT_EQ(EngineSound::PlayLog()[0].Clip, "block_pop");
  int effects = 0;
  for (const auto& child : Root().Children()) effects += child->Name() == "SparkTemplate" ? 1 : 0;
  // Two copies and the template make three; after 70 frames, about 1.17 s, only the template is
  // left.
  EXPECT_EQ(effects, 3);
  Step(70, 1.0 / 60);  // the copies go after a second
  effects = 0;
  for (const auto& child : Root().Children()) effects += child->Name() == "SparkTemplate" ? 1 : 0;
  EXPECT_EQ(effects, 1);
  // The definition holds a plain pointer to a scene node, so it is cleared before the scene is
  // torn down.
  block->LoadedRemovalEffect = nullptr;
}

// A record made without an id takes the classic block's id. A copy carries the id, tile and
// position but not the completion callback, so finishing the copy's animation cannot run the
// original's callback a second time.
TEST_F(BoardRemovalTest, HandMadeAndCopiedRecords) {
  BlockAnimation made(3, 4, {1, 2, 0});
  EXPECT_EQ(made.BlockId, ClassicBlockId);
  made.OnComplete = [] {};
  BlockAnimation copy = BlockAnimation::CopyOf(made);
  EXPECT_EQ(copy.BlockId, made.BlockId);
  EXPECT_EQ(copy.X, 3);
  EXPECT_EQ(copy.Y, 4);
  EXPECT_EQ(copy.InitialPosition, Vector3(1, 2, 0));
  EXPECT_FALSE(static_cast<bool>(copy.OnComplete));
}

}  // namespace
