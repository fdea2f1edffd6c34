#include "engine/BlockPictures.h"

#include "runtime/PictureGenerator.h"
#include "runtime/PictureLibrary.h"

#include <deque>

namespace {
struct Entry {
  const BlockSO* Definition;
  std::string Id;
  BlockPictures::Names Names;
};

// One entry per block id seen since the library was last cleared. A handful of kinds exist, so
// a linear scan on the definition's address beats hashing its id. A deque keeps the answers
// handed out in place while new kinds arrive.
struct Cache {
  uint32_t Generation = 0;
  std::deque<Entry> Entries;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

BlockPictures::Names MakeNames(const BlockSO& block) {
  BlockPictures::Names names;
  Color tint = block.BlockSpriteNormal.IsSet ? block.BlockSpriteNormal.Tint : Color::Hex(0x4F8DF7);
  names.Normal = "blockso_" + block.Id;
  names.Highlight = names.Normal + "_highlight";
  // Painted when first drawn.
  if (!PictureLibrary::Has(names.Normal)) PictureLibrary::AddLazy(names.Normal, [tint] { return PictureGenerator::Block(tint); });
  if (!PictureLibrary::Has(names.Highlight)) {
    PictureLibrary::AddLazy(names.Highlight, [tint] { return PictureGenerator::BlockHighlight(tint); });
  }
  return names;
}

// The icon may be loaded into the library after the kind was first seen, so a missing one is
// looked for again.
void ResolveIcon(const BlockSO& block, BlockPictures::Names& names) {
  if (!names.Icon.empty() || block.BlockSpriteNormal.Icon.empty()) return;
  std::string icon = "icon_" + block.BlockSpriteNormal.Icon;
  if (PictureLibrary::Has(icon)) names.Icon = std::move(icon);
}
}  // namespace

const BlockPictures::Names& BlockPictures::Ensure(const BlockSO& block) {
  Cache& cache = TheCache();
  if (cache.Generation != PictureLibrary::Generation()) {
    cache.Entries.clear();
    PictureLibrary::AddGenerated();
    cache.Generation = PictureLibrary::Generation();
  }
  Entry* hit = nullptr;
  for (Entry& entry : cache.Entries) {
    if (entry.Definition == &block && entry.Id == block.Id) {
      hit = &entry;
      break;
    }
  }
  if (!hit) {
    // Another definition object of a known id (reloaded content) takes over its entry.
    for (Entry& entry : cache.Entries) {
      if (entry.Id == block.Id) {
        entry.Definition = &block;
        hit = &entry;
        break;
      }
    }
  }
  if (!hit) {
    cache.Entries.push_back({&block, block.Id, MakeNames(block)});
    hit = &cache.Entries.back();
  }
  ResolveIcon(block, hit->Names);
  return hit->Names;
}

const std::string& BlockPictures::DisabledPicture() {
  static const std::string name = "block_disabled";
  return name;
}

const std::string& BlockPictures::FailPicture() {
  static const std::string name = "block_fail";
  return name;
}

const std::string& BlockPictures::ShadowPicture() {
  static const std::string name = "block_shadow";
  return name;
}
