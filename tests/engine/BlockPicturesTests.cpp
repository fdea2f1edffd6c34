#include "BoardTestFixture.h"

#include "content/ContentDefinitionLoader.h"
#include "engine/BlockColors.h"
#include "engine/BlockPictures.h"
#include "runtime/Picture.h"
#include "runtime/PictureLibrary.h"
#include "runtime/Sprite.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class BlockPicturesTest : public EngineSceneTest {
 protected:
  static std::shared_ptr<BlockSO> Kind(const std::string& id, const std::string& icon, uint32_t tint = 0x44AAFF) {
    auto block = std::make_shared<BlockSO>();
    block->Id = id;
    block->BlockSpriteNormal.IsSet = true;
    block->BlockSpriteNormal.Tint = Color::Hex(tint);
    block->BlockSpriteNormal.Icon = icon;
    return block;
  }

  static Sprite* MainSpriteOf(BlockInstance* block) { return block->MainSprite()->GetComponent<Sprite>(); }
  // Icons replaced by a new setup go at the end of the frame; call after Step().
  static Node* IconOf(BlockInstance* block) { return block->MainSprite()->FindChild("Icon"); }
};

// Every icon the shipped block kinds name must be drawn, or those kinds show a bare tile.
TEST_F(BlockPicturesTest, EveryShippedKindShowsTheIconItNames) {
  auto loaded = ContentDefinitionLoader::LoadBlocksFile(std::filesystem::path(TESSERA_SOURCE_DIR) / "content" /
                                                        "blocks.json");
  ASSERT_TRUE(loaded.IsOk()) << loaded.Error;
  int withIcon = 0;
  for (const auto& block : loaded.Value) {
    const BlockPictures::Names& names = BlockPictures::Ensure(*block);
    EXPECT_TRUE(PictureLibrary::Has(names.Normal)) << block->Name;
    EXPECT_TRUE(PictureLibrary::Has(names.Highlight)) << block->Name;
    if (block->BlockSpriteNormal.Icon.empty()) {
      EXPECT_EQ(names.Icon, "") << block->Name;
      continue;
    }
    ++withIcon;
    EXPECT_EQ(names.Icon, "icon_" + block->BlockSpriteNormal.Icon) << block->Name;
  }
  EXPECT_GE(withIcon, 6);
}

TEST_F(BlockPicturesTest, NamesFollowTheIdAndSurviveAReloadedDefinition) {
  auto gem = Kind("g1", "gem");
  auto plain = Kind("p1", "");
  BlockPictures::Names first = BlockPictures::Ensure(*gem);
  EXPECT_EQ(first.Normal, "blockso_g1");
  EXPECT_EQ(first.Highlight, "blockso_g1_highlight");
  EXPECT_EQ(first.Icon, "icon_gem");
  EXPECT_EQ(BlockPictures::Ensure(*plain).Normal, "blockso_p1");
  EXPECT_EQ(BlockPictures::Ensure(*plain).Icon, "");

  // Content read again gives new objects with the same ids; so does a freed and reused address.
  auto reloaded = Kind("g1", "gem");
  EXPECT_EQ(BlockPictures::Ensure(*reloaded).Normal, first.Normal);
  EXPECT_EQ(BlockPictures::Ensure(*gem).Icon, "icon_gem");
}

TEST_F(BlockPicturesTest, AClearedLibraryGetsThePicturesBackAndALateIconIsFound) {
  auto kind = Kind("late", "lantern");
  BlockPictures::Names names = BlockPictures::Ensure(*kind);
  EXPECT_EQ(names.Icon, "");  // no such icon is drawn
  PictureLibrary::Add("icon_lantern", Picture(8, 8));
  EXPECT_EQ(BlockPictures::Ensure(*kind).Icon, "icon_lantern");

  PictureLibrary::Clear();
  EXPECT_FALSE(PictureLibrary::Has(names.Normal));
  const BlockPictures::Names& again = BlockPictures::Ensure(*kind);
  EXPECT_TRUE(PictureLibrary::Has(again.Normal));
  EXPECT_TRUE(PictureLibrary::Has(again.Highlight));
  EXPECT_TRUE(PictureLibrary::Has(BlockPictures::ShadowPicture()));
  EXPECT_EQ(again.Icon, "");  // the loaded icon went with the library
}

TEST_F(BlockPicturesTest, ABlockSetUpAgainShowsOnlyTheNewKind) {
  auto star = Kind("s1", "star", 0xF5B800);
  auto plain = Kind("p2", "");
  _registry->RegisterBlockSO(star);
  _registry->RegisterBlockSO(plain);
  BlockInstance* block = _blocks->CreateBoardBlock("s1", &Root());
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(MainSpriteOf(block)->PictureName(), "blockso_s1");
  ASSERT_NE(IconOf(block), nullptr);
  EXPECT_EQ(IconOf(block)->GetComponent<Sprite>()->PictureName(), "icon_star");
  block->VisibleHighlight(true);
  EXPECT_EQ(MainSpriteOf(block)->PictureName(), "blockso_s1_highlight");

  // The highlight look stays on, so the new kind's highlight must replace the old one.
  block->Setup(plain);
  Step();
  EXPECT_EQ(MainSpriteOf(block)->PictureName(), "blockso_p2");
  EXPECT_EQ(IconOf(block), nullptr);
  block->VisibleHighlight(true);
  EXPECT_EQ(MainSpriteOf(block)->PictureName(), "blockso_p2_highlight");
  block->SetStatusDisable();
  EXPECT_EQ(MainSpriteOf(block)->PictureName(), BlockPictures::DisabledPicture());
  block->SetStatusFail();
  EXPECT_EQ(MainSpriteOf(block)->PictureName(), BlockPictures::FailPicture());
  block->SetStatusNormal();
  EXPECT_EQ(MainSpriteOf(block)->PictureName(), "blockso_p2");

  // And back to a kind with an icon: one icon, drawn above the block.
  block->Setup(star);
  block->SetSortingOrder(12);
  Step();
  ASSERT_NE(IconOf(block), nullptr);
  EXPECT_EQ(block->MainSprite()->ChildCount(), 1u);
  EXPECT_EQ(IconOf(block)->GetComponent<Sprite>()->SortingOrder(), 13);
  block->SetStatusDisable();
  EXPECT_FALSE(IconOf(block)->IsActiveSelf());
}

// Pieces mixing kinds: every cell gets its own kind even though runs of one kind share a look-up.
TEST_F(BlockPicturesTest, APieceOfMixedKindsGivesEachCellItsKind) {
  AddShape(30, {0, 1, 2, 5, 6});
  PieceInfo info;
  info.PieceShapeId = 30;
  info.PieceShape[0] = "A";
  info.PieceShape[1] = std::string(ClassicBlockId);
  info.PieceShape[2] = "A";
  info.PieceShape[5] = "B";
  info.PieceShape[6] = "B";
  PieceInstance* piece = _pieces->CreateWithPieceInfo(info, &Root());
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->PieceShape(), info.PieceShape);
  // The plain cell shows its shape's colour in the colourful look and the kind's own picture in
  // the classic look; special kinds never change.
  for (bool colourful : {true, false}) {
    BlockColors::SetColourful(colourful, &Root());
    for (int cell : {0, 1, 2, 5, 6}) {
      ASSERT_NE(piece->Blocks()[cell], nullptr) << cell;
      const bool plain = info.PieceShape[cell] == ClassicBlockId;
      const std::string expected =
          plain && colourful ? "block_" + BlockColors::ForShape(30) : "blockso_" + info.PieceShape[cell];
      EXPECT_EQ(MainSpriteOf(piece->Blocks()[cell])->PictureName(), expected) << cell << " colourful " << colourful;
    }
  }
  BlockColors::SetColourful(true);
}

}  // namespace
