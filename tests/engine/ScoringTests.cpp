/*
 * Pins down the points a move earns from the blocks of the placed piece, the cleared records and
 * the length of the streak. Lines are worked out from the number of records alone, and from three
 * lines on the clear counts as a combo and pays triple. The last test needs a scene, as it builds
 * real pieces.
 */
#include "BoardTestFixture.h"

#include "engine/GameConstants.h"
#include "engine/GameUtils.h"

#include <gtest/gtest.h>

namespace {

std::vector<BlockAnimation> Records(size_t count) { return std::vector<BlockAnimation>(count); }

TEST(ScoringTest, LinesFromClearedRecordCounts) {
  // A tile where a row and a column cross is recorded once, so 2 rows and 1 column give 20 + 10 -
  // 2 = 28 records, and 2.8 rounds to 3 lines.
  struct Case {
    size_t Records;
    int Lines;
    bool Combo;
  };
  // r rows and c columns give 10r + 10c - rc records; hand-made lists round halves to even.
  for (const Case& c : {Case{0, 0, false}, Case{5, 0, false}, Case{10, 1, false}, Case{15, 2, false},
                        Case{19, 2, false}, Case{25, 2, false}, Case{28, 3, true}, Case{44, 4, true},
                        Case{51, 5, true}}) {
    SCOPED_TRACE(c.Records);
    auto list = Records(c.Records);
    EXPECT_EQ(GameUtils::GetBlockDestroyLines(list), c.Lines);
    EXPECT_EQ(GameUtils::IsComboDestroy(list), c.Combo);
    EXPECT_EQ(GameUtils::GetBlockDestroyScore(list), static_cast<int>(c.Records) * (c.Combo ? 3 : 1));
  }
  EXPECT_EQ(GameUtils::GetBlockDestroyLines(nullptr), 0);
}

TEST(ScoringTest, StreakBonusGrowsByTen) {
  EXPECT_EQ(GameUtils::GetStreakScore(1), 20);
  EXPECT_EQ(GameUtils::GetStreakScore(2), 30);
  EXPECT_EQ(GameUtils::GetStreakScore(9), 100);
}

class ScoringSceneTest : public EngineSceneTest {};

TEST_F(ScoringSceneTest, PointsOfOnePlacement) {
  PieceInstance* square = _pieces->CreateWithPieceShapeID(7, &Root());
  PieceInstance* ell = _pieces->CreateWithPieceShapeID(4, &Root());
  struct Case {
    const char* Name;
    PieceInstance* Piece;
    size_t Cleared;
    int Points;
  };
  // In the last case 28 records make a combo: 28 * 3 = 84, on top of the 3 blocks placed.
  const std::vector<Case> cases = {
      {"4 blocks, nothing cleared", square, 0, 4},
      {"3 blocks, one row", ell, 10, 13},
      {"3 blocks, a row and a column crossing", ell, 19, 22},
      {"3 blocks, two rows and a column", ell, 28, 3 + 84},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    int points = GameUtils::GetPiecePlacementScore(c.Piece);
    if (c.Cleared > 0) points += GameUtils::GetBlockDestroyScore(Records(c.Cleared));
    EXPECT_EQ(points, c.Points);
  }
  EXPECT_EQ(GameUtils::GetPiecePlacementScore(static_cast<const PieceInstance*>(nullptr)), 0);
}

}  // namespace
