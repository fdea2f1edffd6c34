/*
 * Exercises the piece and block factories against the small registry that the fixture fills in
 * SetUp. Shapes and block ids go in through the registry, the factories turn them into nodes under
 * the root, and the tests read back positions, order, looks and logged errors. A test that needs a
 * different registry unloads the fixture's content first and registers its own before asking the
 * factories for anything. The last part checks the weighted draw, which works on shape data and
 * creates no nodes.
 */
#include "BoardTestFixture.h"

#include "content/BlockTypes.h"
#include "runtime/Log.h"
#include "runtime/Random.h"

#include <gtest/gtest.h>

namespace {

class PieceTest : public EngineSceneTest {};

TEST_F(PieceTest, DefaultBlockIdComesFromTheBlockNamedClassic) {
  EXPECT_EQ(BlockInstanceManager::DefaultBlockId(), ClassicBlockId);
}

// The delivered block carries the classic name under a different id, so a match shows that the
// lookup goes by name. Initialize isn't called again after the load, so the default has to follow
// the registry without it.
TEST_F(PieceTest, DefaultBlockIdFollowsTheRegistryWhenRemoteContentHasLoaded) {
  Step();
  _registry->UnloadAllRemoteAsset();
  auto delivered = std::make_shared<BlockSO>();
  delivered->Id = "00000000-0000-4000-8000-00000000c1a5";
  delivered->Name = ClassicBlockName;
  _registry->LocalBlockSOList = {delivered};
  _registry->LoadFromCatalog(nullptr);
  EXPECT_EQ(BlockInstanceManager::DefaultBlockId(), delivered->Id);
  // The default id is set through a static call and would outlive this test's scene, so it is put
  // back for the tests that follow.
  BlockInstanceManager::SetDefaultBlockId(std::string(ClassicBlockId));
}

TEST_F(PieceTest, BlocksAreLaidOutAroundThePieceCentre) {
  // A shape without cells still yields a piece, not null, and its block list is empty.
  AddShape(20, {});
  PieceInstance* empty = _pieces->CreateWithPieceShapeID(20, &Root());
  EXPECT_EQ(empty->BlockCount(), 0);
  EXPECT_TRUE(empty->BlockInstanceList().empty());

  PieceInstance* centre = _pieces->CreateWithPieceShapeID(8, &Root());
  ASSERT_EQ(centre->BlockCount(), 1);
  EXPECT_EQ(centre->BlockInstanceList()[0]->GetNode().LocalPosition(), Vector3(0, 0, 0));
  EXPECT_EQ(centre->GetNode().LocalScale(), Vector3(1, 1, 1) * static_cast<float>(PieceScaleType::LevelEditorPieceSequence));

  // Cells 0 and 1 in the bottom row, cell 5 above cell 0; created top row first.
  PieceInstance* ell = _pieces->CreateWithPieceShapeID(4, &Root());
  // Creation runs from the top row down and from left to right within a row, hence 5, 0, 1. The
  // cells sit at (0,0), (1,0) and (0,1), whose mean is (1/3, 1/3), so cell 0 lands at (-1/3, -1/3)
  // and the three offsets add up to zero on both axes.
  const auto& list = ell->BlockInstanceList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], ell->Blocks()[5]);
  EXPECT_EQ(list[1], ell->Blocks()[0]);
  EXPECT_EQ(list[2], ell->Blocks()[1]);
  Vector3 p0 = ell->Blocks()[0]->GetNode().LocalPosition();
  Vector3 p1 = ell->Blocks()[1]->GetNode().LocalPosition();
  Vector3 p5 = ell->Blocks()[5]->GetNode().LocalPosition();
  EXPECT_FLOAT_EQ(p1.x - p0.x, 1);
  EXPECT_FLOAT_EQ(p5.y - p0.y, 1);
  EXPECT_FLOAT_EQ(p5.x, p0.x);
  EXPECT_NEAR(p0.x + p1.x + p5.x, 0, 1e-5);
  EXPECT_NEAR(p0.y + p1.y + p5.y, 0, 1e-5);
  for (BlockInstance* block : list) {
    EXPECT_EQ(block->ShadowStatus(), BlockShadowStatus::Strong);
    EXPECT_EQ(block->SortingOrder(), BlockInstanceManager::PieceBlockSortingOrder);
  }
}

// Cells 0 and 1 have their mean at x = 0.5, so the surviving block stays at -0.5. Centring on the
// created blocks alone would put it at 0. The unknown id also comes back as an empty entry in the
// 25-cell shape.
TEST_F(PieceTest, MissingBlockKindsLeaveGapsButStillCountInTheCentring) {
  PieceInfo info;
  info.PieceShapeId = 2;
  info.PieceShape[0] = "A";
  info.PieceShape[1] = "gone";
  PieceInstance* piece = _pieces->CreateWithPieceInfo(info, &Root());
  ASSERT_EQ(piece->BlockCount(), 1);
  EXPECT_FLOAT_EQ(piece->Blocks()[0]->GetNode().LocalPosition().x, -0.5f);
  std::vector<std::string> expected(25);
  expected[0] = "A";
  EXPECT_EQ(piece->PieceShape(), expected);
}

TEST_F(PieceTest, FactoriesReportUnknownShapes) {
  // The capture has to exist before the factory calls, since it is what their error messages are
  // read from.
  LogCapture log;
  PieceInfo info;
  info.PieceShapeId = 999;
  EXPECT_EQ(_pieces->CreateWithPieceInfo(info, &Root()), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Piece instantiation failed, no Piece SO found with given piece shape id: 999"));
  EXPECT_EQ(_pieces->CreateWithPieceShapeID(999, &Root()), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "实例化Piece失败，没有找到对应的SO"));
  EXPECT_EQ(_pieces->CreateWithBlockInfo("NoSuchPreset", nullptr, &Root()), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "None piece found for preset probability name: NoSuchPreset"));
  EXPECT_EQ(_blocks->CreateBoardBlock("", &Root()), nullptr);
}

TEST_F(PieceTest, BlockFactoriesSetOrderScaleAndShake) {
  BlockInstance* flying = _blocks->CreateIndividualBlock("A", &Root());
  EXPECT_EQ(flying->SortingOrder(), 35);
  EXPECT_EQ(flying->GetNode().LocalScale(), Vector3(100, 100, 100));
  EXPECT_FALSE(_blocks->CreateBoardBlock("A", &Root())->HasShakeClip());
  // "N" is registered as not removable and "A" as removable; of these two, just the former gets a
  // shake clip.
  EXPECT_TRUE(_blocks->CreateBoardBlock("N", &Root())->HasShakeClip());
}

TEST_F(PieceTest, BlockLooksAndShadows) {
  BlockInstance* block = _blocks->CreatePieceBlock("A", &Root());
  struct Case {
    BlockShadowStatus Status;
    bool Visible;
    float Alpha;
    Vector3 Offset;
    Vector3 Scale;
  };
  // One block passes through all three states in turn, so each call has to set visibility, alpha,
  // offset and scale itself and can't lean on what the previous state left.
  for (const Case& c : {Case{BlockShadowStatus::None, false, 0, {0, 0, 0}, {1, 1, 1}},
                        Case{BlockShadowStatus::Strong, true, 0.3f, {0.2f, -0.2f, 0}, {1, 1, 1}},
                        Case{BlockShadowStatus::Weak, true, 0.05f, {0.4f, -0.4f, 0}, {0.9f, 0.9f, 1}}}) {
    block->SetShadowStatus(c.Status);
    EXPECT_EQ(block->ShadowSprite()->IsActiveSelf(), c.Visible);
    EXPECT_FLOAT_EQ(block->ShadowAlpha(), c.Alpha);
    EXPECT_EQ(block->ShadowSprite()->LocalPosition(), c.Offset);
    EXPECT_EQ(block->ShadowSprite()->LocalScale(), c.Scale);
  }
  block->VisibleHighlight(true);
  EXPECT_EQ(block->Look(), BlockLook::Highlight);
  block->SetStatusDisable();
  EXPECT_EQ(block->Look(), BlockLook::Disable);
  // The node is switched off on purpose: showing the fail look must also make the block active
  // again.
  block->GetNode().SetActive(false);
  block->SetStatusFail();
  EXPECT_EQ(block->Look(), BlockLook::Fail);
  EXPECT_TRUE(block->GetNode().IsActiveSelf());
  block->SetStatusNormal();
  EXPECT_EQ(block->Look(), BlockLook::Normal);
}

TEST_F(PieceTest, ShapesAreDrawnByWeightAmongEligibleOnes) {
  // The fixture's eight shapes each carry weight 1 under the same preset and would skew the draw,
  // so they are cleared first. With the classic block as the sole kind left, each filled cell must
  // resolve to its id.
  _registry->UnloadAllRemoteAsset();
  AddBlock(std::string(ClassicBlockId), "Classic");
  AddShape(1, {0}, 1.0f);
  AddShape(2, {0, 1}, 3.0f);
  AddShape(3, {0, 5}, 0.0f);
  auto twice = AddShape(4, {0, 1, 5}, 5.0f);
  // Shape 4 now has two entries for one preset and is left out of the list despite its weight.
  // Shape 3 is left out for its zero weight, though the probability set still reports it.
  twice->Probabilities.push_back({"Default", 5.0f});
  auto names = _pieces->ListPieceProbabilityPresetNames();
  EXPECT_EQ(names, std::vector<std::string>{"Default"});
  auto list = _pieces->GetPieceShapeList("Default");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].PieceShapeId, 1);
  EXPECT_EQ(list[1].PieceShapeId, 2);
  EXPECT_EQ(list[1].PieceShape[1], ClassicBlockId);
  EXPECT_FLOAT_EQ(_pieces->GetPieceProbabilitySet("Default").at(3), 0.0f);

  Random::Seed(7);
  int second = 0;
  const int draws = 4000;
  for (int i = 0; i < draws; ++i) second += _pieces->GetRandomPieceShape("Default", nullptr)->PieceShapeId == 2;
  // Weights 1 and 3 give shape 2 a share of 3 / (1 + 3) = 0.75. Over 4000 draws the standard
  // deviation is about 0.007, so 0.03 leaves more than four of them, and the fixed seed keeps the
  // result repeatable.
  EXPECT_NEAR(second / static_cast<double>(draws), 0.75, 0.03);
}

}  // namespace
