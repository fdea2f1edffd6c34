#include "BoardTest.h"

#include "engine/Bitboard.h"
#include "engine/ReferenceAnalysis.h"
#include "engine/ShapeMask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

class LiveBitboardTest : public BoardTest {
 protected:
  // The live bitboard must say what the tile objects say, counts of full lines included (those
  // are kept step by step, not recounted).
  void ExpectBitboardMatchesTiles(const std::string& after) {
    OccupancyGrid grid{};
    for (BoardTile* tile : _board->Tiles()) grid[tile->x][tile->y] = tile->HasBlocks();
    const Bitboard expected = Bitboard::FromGrid(grid);
    const Bitboard& live = _board->Occupancy();
    ASSERT_TRUE(live.Bits() == expected.Bits()) << "after " << after;
    ASSERT_EQ(live.OccupiedCount(), expected.OccupiedCount()) << "after " << after;
    ASSERT_EQ(live.FullRowCount(), expected.FullRowCount()) << "after " << after;
    ASSERT_EQ(live.FullColumnCount(), expected.FullColumnCount()) << "after " << after;
  }

  // A board to load: some plain blocks, some stacked two deep, some that never clear.
  static std::vector<std::string> RandomBoard(std::mt19937& random) {
    std::vector<std::string> board(100);
    std::uniform_int_distribution<int> percent(0, 99);
    const int fill = percent(random) % 45;
    for (auto& tile : board) {
      if (percent(random) >= fill) continue;
      int kind = percent(random);
      tile = kind < 70 ? "A" : kind < 90 ? "A;B" : "N";
    }
    return board;
  }

  void RunUntil(const bool& done, int maxFrames) {
    for (int i = 0; i < maxFrames && !done; ++i) Step();
  }
};

// A seeded bot plays whole games on the board: random loads, random legal drops of the fixture's
// shapes (lines clear, stacked and stone blocks stay), and at every dead end the fail sweep, a
// revive that clears a patch of tiles and the revive wave. After every step the bitboard matches
// the tiles, and the board's fit answer matches the scan of the board strings.
TEST_F(LiveBitboardTest, FollowsTheTilesThroughBotPlayedGames) {
  std::vector<std::array<bool, ShapeCellCount>> shapes;
  for (int id = 1; id <= 8; ++id) shapes.push_back(_registry->GetPieceSO(id)->PieceShape);
  int placements = 0;
  int clears = 0;
  int revives = 0;
  for (uint32_t game = 0; game < 12; ++game) {
    SCOPED_TRACE("game " + std::to_string(game));
    std::mt19937 random(game);
    _board->RemoveAllBlocksOnBoard();
    ExpectBitboardMatchesTiles("emptying");
    _board->GenerateBlocksOnBoard(RandomBoard(random));
    ExpectBitboardMatchesTiles("loading");
    int revivesLeft = 2;
    for (int move = 0; move < 60; ++move) {
      const std::vector<std::string> strings = _board->GetBlocksOnBoard();
      const Bitboard scanned = Bitboard::FromBlocksOnBoard(strings);
      // Every shape's fit is checked; the bot is dealt three of them and plays one that fits.
      std::vector<int> dealt;
      for (int i = 0; i < 3; ++i) dealt.push_back(std::uniform_int_distribution<int>(0, 7)(random));
      std::vector<int> fitting;
      for (int s = 0; s < static_cast<int>(shapes.size()); ++s) {
        PieceInstance* piece = _pieces->CreateWithPieceShapeID(s + 1, _holder);
        const bool fits = ReferenceAnalysis::CheckPieceCanPlaceOnBoard(strings, shapes[s]);
        ASSERT_EQ(_board->CheckPieceCanPlaceOnBoard(piece), fits) << "shape " << s + 1 << ", move " << move;
        _pieces->Release(piece);
        if (fits && std::find(dealt.begin(), dealt.end(), s) != dealt.end()) fitting.push_back(s);
      }
      if (fitting.empty()) {
        if (revivesLeft-- == 0) break;
        bool swept = false;
        _board->FailAllBlocksOnBoard(true, [&] { swept = true; });
        RunUntil(swept, 200);
        ASSERT_TRUE(swept);
        ExpectBitboardMatchesTiles("the fail sweep");
        // The revive takes the blocks off a 4 x 4 patch (a stone keeps its tile).
        std::uniform_int_distribution<int> corner(0, 6);
        const int x0 = corner(random);
        const int y0 = corner(random);
        std::vector<BlockIndex> patch;
        for (int x = x0; x < x0 + 4; ++x) {
          for (int y = y0; y < y0 + 4; ++y) patch.emplace_back(x, y);
        }
        _board->RemoveBlocksOnBoard(patch);
        ExpectBitboardMatchesTiles("the revive's clear");
        bool revived = false;
        _board->FailAllBlocksOnBoard(false, [&] { revived = true; });
        RunUntil(revived, 200);
        ASSERT_TRUE(revived);
        ExpectBitboardMatchesTiles("the revive wave");
        ++revives;
        continue;
      }
      const int s = fitting[std::uniform_int_distribution<size_t>(0, fitting.size() - 1)(random)];
      const BoardBits anchors = scanned.LegalAnchors(ShapeMask::FromFlags(shapes[s]));
      std::vector<int> legal;
      for (int k = 0; k < 100; ++k) {
        if (((anchors >> k) & 1) != 0) legal.push_back(k);
      }
      ASSERT_FALSE(legal.empty());
      const int anchor = legal[std::uniform_int_distribution<size_t>(0, legal.size() - 1)(random)];
      PieceInstance* piece = HoldPieceAt(s + 1, anchor / 10, anchor % 10);
      ASSERT_TRUE(_board->CheckSelectedPieceCanPlaceOnBoard(piece)) << "shape " << s + 1 << " at " << anchor;
      _board->PlacePieceOnBoard(piece);
      _pieces->Release(piece);
      ExpectBitboardMatchesTiles("a placement");
      ++placements;
      if (!_board->HighlightTilesOnBoard().empty()) {
        _board->DestroyHighlightBlocks();
        ExpectBitboardMatchesTiles("a clear");
        ++clears;
      }
    }
  }
  // The games must have reached every kind of change.
  EXPECT_GT(placements, 200);
  EXPECT_GT(clears, 20);
  EXPECT_GT(revives, 3);
}

// Switching the board off empties it; the bitboard follows, and so does a board whose tiles were
// given blocks before the board collected them.
TEST_F(LiveBitboardTest, FollowsSwitchOffAndBlocksMadeBeforeTheBoardLooked) {
  _board->GenerateBlocksOnBoard(BoardWith({0, 1, 2, 50}));
  _board->GetNode().SetActive(false);
  _board->GetNode().SetActive(true);
  ExpectBitboardMatchesTiles("switching off");
  EXPECT_EQ(_board->Occupancy().OccupiedCount(), 0);

  Node* node = Root().CreateChild("Loose board");
  auto* loose = node->AddComponent<BoardInstance>();
  std::vector<BoardTile*> tiles;
  for (int k = 0; k < BoardInstance::TileCount; ++k) tiles.push_back(node->CreateChild("Tile")->AddComponent<BoardTile>());
  // Tile 7 is the eighth child; it only learns its coordinates when the board collects it.
  tiles[7]->CreateBlockOnTop("A");
  EXPECT_TRUE(loose->Occupancy().IsOccupied(0, 7));
  EXPECT_EQ(loose->Occupancy().OccupiedCount(), 1);
  tiles[7]->RemoveTopBlock();
  EXPECT_EQ(loose->Occupancy().OccupiedCount(), 0);
}

}  // namespace
