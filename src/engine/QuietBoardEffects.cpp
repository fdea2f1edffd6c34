#include "engine/QuietBoardEffects.h"

#include "engine/BlockInstance.h"
#include "engine/BlockPictures.h"
#include "runtime/Sprite.h"
#include "runtime/Tween.h"
#include "ui/animations/QuietMotion.h"

namespace {
// A copy of the fail picture over the block's own, at `alpha`, named `name`.
Sprite* Overlay(BlockInstance* block, const char* name, float alpha) {
  Node* main = block->MainSprite();
  Node* node = main->CreateChild(name);
  auto* sprite = node->AddComponent<Sprite>(BlockPictures::FailPicture());
  if (auto* own = main->GetComponent<Sprite>()) sprite->SetSize(own->Size());
  // Above the picture and its icon.
  sprite->SetSortingOrder(block->SortingOrder() + 2);
  sprite->SetColor(Color::White().WithAlpha(alpha));
  return sprite;
}

void After(float seconds, Node* link, std::function<void()> done) {
  Tween call = Tween::DelayedCall(seconds, [done = std::move(done)] {
    if (done) done();
  });
  if (link != nullptr) call.SetLink(link);
}
}  // namespace

std::vector<NodeRef> QuietBoardEffects::FadeToFail(const std::vector<BlockInstance*>& blocks, Node* link,
                                                   std::function<void()> done) {
  std::vector<NodeRef> overlays;
  std::vector<NodeRef> turned;
  for (BlockInstance* block : blocks) {
    if (block == nullptr) continue;
    block->GetNode().SetActive(true);
    if (block->MainSprite()->FindChild(BlockInstance::FailCoverName) != nullptr) continue;
    Sprite* overlay = Overlay(block, BlockInstance::FailCoverName, 0);
    Tween::Fade(overlay, 1, QuietMotion::FadeInSeconds).SetEase(Ease::Linear);
    overlays.emplace_back(&overlay->GetNode());
    turned.emplace_back(&block->GetNode());
  }
  After(QuietMotion::FadeInSeconds, link, [turned, done = std::move(done)] {
    // Under its full cover the block takes the same look; the cover stays until the look goes.
    for (const NodeRef& ref : turned) {
      if (Node* node = ref.Get()) {
        // Only under a cover still fading in: a block brought back meanwhile stays as it is.
        auto* block = node->GetComponent<BlockInstance>();
        if (block != nullptr && block->MainSprite()->FindChild(BlockInstance::FailCoverName) != nullptr) block->SetStatusFail();
      }
    }
    if (done) done();
  });
  return overlays;
}

std::vector<NodeRef> QuietBoardEffects::FadeBack(const std::vector<BlockInstance*>& blocks, Node* link,
                                                 std::function<void()> done) {
  std::vector<NodeRef> overlays;
  for (BlockInstance* block : blocks) {
    if (block == nullptr) continue;
    Node* cover = block->MainSprite()->FindChild(BlockInstance::FailCoverName);
    const bool failed = block->Look() == BlockLook::Fail;
    Sprite* overlay = nullptr;
    if (cover != nullptr) {
      // The cover fades from where it is; renamed, the block's own look no longer removes it.
      cover->SetName("QuietFadeOut");
      Tween::Kill(cover);
      overlay = cover->GetComponent<Sprite>();
    }
    block->SetStatusNormal();
    if (overlay == nullptr && failed) overlay = Overlay(block, "QuietFadeOut", 1);
    if (overlay == nullptr) continue;
    Node* node = &overlay->GetNode();
    Tween::Fade(overlay, 0, QuietMotion::FadeOutSeconds * overlay->Alpha()).SetEase(Ease::Linear).OnComplete([node] {
      Node::Destroy(node);
    });
    overlays.emplace_back(node);
  }
  After(QuietMotion::FadeOutSeconds, link, std::move(done));
  return overlays;
}
