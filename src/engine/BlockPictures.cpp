#include "engine/BlockPictures.h"

#include "runtime/PictureGenerator.h"
#include "runtime/PictureLibrary.h"

BlockPictures::Names BlockPictures::Ensure(const BlockSO& block) {
  PictureLibrary::AddGenerated();
  Names names;
  Color tint = block.BlockSpriteNormal.IsSet ? block.BlockSpriteNormal.Tint : Color::Hex(0x4F8DF7);
  names.Normal = "blockso_" + block.Id;
  names.Highlight = names.Normal + "_highlight";
  if (!PictureLibrary::Has(names.Normal)) PictureLibrary::Add(names.Normal, PictureGenerator::Block(tint));
  if (!PictureLibrary::Has(names.Highlight)) {
    PictureLibrary::Add(names.Highlight, PictureGenerator::BlockHighlight(tint));
  }
  if (!block.BlockSpriteNormal.Icon.empty()) {
    std::string icon = "icon_" + block.BlockSpriteNormal.Icon;
    if (PictureLibrary::Has(icon)) names.Icon = icon;
  }
  return names;
}
