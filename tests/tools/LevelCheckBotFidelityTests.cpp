// The check bot models the board's rules itself (for speed); here its play of shipped levels is
// replayed on the game's own board, move by move, so a bot that completes a level is known to
// have played by the game's rules: where a piece fits, which lines clear, one block deep, stones
// that stay, collectables that surface from under a plain block, and what the targets count.
#include "tools/levels/DailyLevelContent.h"
#include "tools/levels/DailyLevelGenerator.h"
#include "tools/levels/LevelCheckBot.h"

#include "content/ContentDefinitionLoader.h"
#include "content/RemoteAssetManager.h"
#include "engine/BlockAnimation.h"
#include "engine/BlockInstanceManager.h"
#include "engine/BoardInstance.h"
#include "engine/PieceInstance.h"
#include "engine/PieceInstanceManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class LevelCheckBotFidelityTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    Node* managers = Root().CreateChild("Managers");
    _registry = managers->AddComponent<RemoteAssetManager>();
    _registry->UnloadAllRemoteAsset();
    ASSERT_TRUE(ContentDefinitionLoader::LoadBuiltInDefinitions(Content(), *_registry));
    _registry->RegisterLocalAssets();
    _blockFactory = managers->AddComponent<BlockInstanceManager>();
    _pieceFactory = managers->AddComponent<PieceInstanceManager>();
    _blockFactory->Initialize();
    _board = BoardInstance::CreateBoard(&Root());
    _holder = Root().CreateChild("Holder");
    _holder->SetLocalScale({0.01f, 0.01f, 0.01f});
    _bot = std::make_unique<LevelCheckBot>(_registry->LocalBlockSOList, _registry->LocalPieceSOList);
  }
  static std::filesystem::path Content() { return std::filesystem::path(TESSERA_SOURCE_DIR) / "content"; }

  // Holds the piece at board size with its anchor block over tile (x, y) and drops it there; the
  // board's cleared-block records go to `cleared`.
  ::testing::AssertionResult DropOnBoard(const PieceInfo& info, int x, int y, std::vector<BlockAnimation>& cleared) {
    PieceInstance* piece = _pieceFactory->CreateWithPieceInfo(info, _holder);
    if (!piece) return ::testing::AssertionFailure() << "no piece for shape " << info.PieceShapeId;
    piece->GetNode().SetLocalScale({100, 100, 100});
    piece->GetNode().SetPosition({0, 0, 0});
    int anchor = 0;
    while (!piece->Blocks()[static_cast<size_t>(anchor)]) ++anchor;
    const Vector3 offset = piece->Blocks()[static_cast<size_t>(anchor)]->GetNode().Position() - piece->GetNode().Position();
    piece->GetNode().SetPosition(_board->GetTilePosition(x, y) - offset);
    if (!_board->CheckSelectedPieceCanPlaceOnBoard(piece)) {
      return ::testing::AssertionFailure() << "the game refuses shape " << info.PieceShapeId << " at (" << x << ", " << y << ")";
    }
    _board->PlacePieceOnBoard(piece);
    cleared = _board->DestroyHighlightBlocks();
    return ::testing::AssertionSuccess();
  }

  RemoteAssetManager* _registry = nullptr;
  BlockInstanceManager* _blockFactory = nullptr;
  PieceInstanceManager* _pieceFactory = nullptr;
  BoardInstance* _board = nullptr;
  Node* _holder = nullptr;
  std::unique_ptr<LevelCheckBot> _bot;
};

TEST_F(LevelCheckBotFidelityTest, TheGamesBoardFollowsTheBotThroughAShippedWeek) {
  // 2027-03-01 is a Monday: one level of every difficulty, score and collection days, stones,
  // buried collectables and both presets the week uses.
  const std::string text = ReadFileText(Content() / "daily" / DailyLevelContent::FileNameOf("2027-03"));
  DailyLevelGroup group;
  ASSERT_TRUE(DailyLevelGroup::Parse(text, group).Usable);
  ASSERT_GE(group.Levels.size(), 7u);
  std::string stone;
  for (const auto& block : _registry->LocalBlockSOList) {
    if (block->Name == "Stone") stone = block->Id;
  }
  ASSERT_FALSE(stone.empty());
  int moves = 0, stones = 0, buried = 0;
  for (size_t day = 0; day < 7; ++day) {
    const Level& level = group.Levels[day];
    SCOPED_TRACE(level.Name);
    for (const std::string& tile : level.BlocksOnBoard) {
      buried += tile.find(';') != std::string::npos ? 1 : 0;
      stones += tile == stone ? 1 : 0;
    }
    std::vector<LevelCheckBot::Move> played;
    const LevelCheckBot::Result result = _bot->Play(level, DailyLevelGenerator::CheckSeed, DailyLevelGenerator::PlacementBudget, &played);
    ASSERT_TRUE(result.Completed) << result.Reason;
    ASSERT_EQ(static_cast<int>(played.size()), result.Placements);
    _board->RemoveAllBlocksOnBoard();
    _board->GenerateBlocksOnBoard(level.BlocksOnBoard);
    ASSERT_EQ(_board->GetBlocksOnBoard(), level.BlocksOnBoard);
    // The targets as the game counts them from the board's records: placed and cleared blocks
    // for a score (its least, with no combo or streak), cleared blocks of the kind for a target
    // kind. They must reach what the bot counted, and so complete the level.
    std::vector<int> counted(level.TargetsToCollect.size(), 0);
    for (size_t i = 0; i < played.size(); ++i) {
      SCOPED_TRACE("placement " + std::to_string(i + 1));
      std::vector<BlockAnimation> cleared;
      ASSERT_TRUE(DropOnBoard(played[i].Piece, played[i].X, played[i].Y, cleared));
      ASSERT_EQ(_board->GetBlocksOnBoard(), played[i].BoardAfter);
      ASSERT_EQ(static_cast<int>(cleared.size()), played[i].Cleared);
      for (size_t t = 0; t < counted.size(); ++t) {
        const LevelTarget& target = level.TargetsToCollect[t];
        if (target.Type == LevelTargetType::Score) {
          counted[t] += played[i].Piece.FilledCellCount() + static_cast<int>(cleared.size());
        } else {
          for (const BlockAnimation& record : cleared) counted[t] += record.BlockId == target.CollectBlockId ? 1 : 0;
        }
      }
      ASSERT_EQ(counted, played[i].TargetsAfter);
      Step();
    }
    for (size_t t = 0; t < counted.size(); ++t) EXPECT_GE(counted[t], level.TargetsToCollect[t].AmountRequire) << t;
    moves += static_cast<int>(played.size());
  }
  // The week really exercised the rules that matter.
  EXPECT_GT(moves, 100);
  EXPECT_GT(stones, 0);
  EXPECT_GT(buried, 0);
}

}  // namespace
