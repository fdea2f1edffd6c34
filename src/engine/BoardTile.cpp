/*
 * Keeps one tile's stack of blocks and draws the overlays above it. The methods that add or remove
 * blocks call OccupancyChanged only when the stack turns from empty to filled or back, so the
 * board is not told about changes higher in the stack. Shadow and highlight share one child
 * sprite, and _overlay records which of the two it shows; the hint has its own sprite and flag.
 */
#include "engine/BoardTile.h"

#include "engine/BlockInstanceManager.h"
#include "engine/BlockPictures.h"
#include "engine/BoardInstance.h"
#include "engine/EngineSound.h"
#include "runtime/Node.h"
#include "runtime/SceneManager.h"
#include "runtime/Sprite.h"

// Looks up the board and creates both overlays ahead of use. The other methods fetch them through
// the same helpers, so they also work before Start.
void BoardTile::Start() {
  Board();
  OverlayNode("Shadow", 5);
  OverlayNode("Hint", 4);
}

BoardInstance* BoardTile::Board() const {
  if (!_board) _board = GetNode().GetComponentInParent<BoardInstance>();
  return _board;
}

Vector3 BoardTile::WorldPosition() const { return GetNode().Position(); }

Node* BoardTile::OverlayNode(const char* name, int sortingOrder) {
  Node* node = GetNode().FindChild(name);
  if (!node) {
    node = GetNode().CreateChild(name);
    auto* sprite = node->AddComponent<Sprite>();
    sprite->SetSortingOrder(sortingOrder);
    sprite->SetEnabled(false);  // a sprite without a picture would draw a plain square
  }
  return node;
}

BlockInstance* BoardTile::CreateBlockOnTop(std::string_view blockId) {
  BlockInstanceManager* factory = BlockInstanceManager::Instance();
  if (!factory) return nullptr;
  BlockInstance* block = factory->CreateBoardBlock(blockId, &GetNode());
  if (!block) return nullptr;
  block->X = x;
  block->Y = y;
  // The size is read before the block is added, so each block is raised by the number of blocks
  // beneath it: the third one gets 2 more than its own order.
  block->SetSortingOrder(block->SortingOrder() + static_cast<int>(blockInstances.size()));
  blockInstances.push_back(block);
  if (blockInstances.size() == 1) OccupancyChanged();
  return block;
}

void BoardTile::OccupancyChanged() {
  if (BoardInstance* board = Board()) board->OnTileOccupancyChanged(*this);
}

void BoardTile::RemoveTopBlock() {
  BlockInstance* top = GetTopBlock();
  if (!top) return;
  const auto& definition = top->GetBlockSO();
  if (definition && !definition->LoadedRemovalSound.empty()) {
    EngineSound::PlayOneShot(definition->LoadedRemovalSound, 1.0f);
  }
  if (definition && definition->LoadedRemovalEffect) {
    // The effect hangs under the scene root and not under the block, so it is still there after
    // the block is destroyed.
    Node* effect = Node::Instantiate(*definition->LoadedRemovalEffect, &SceneManager::ActiveRoot());
    effect->SetPosition(top->GetNode().Position());
    effect->SetLocalEulerAngles({0, 0, 0});
    if (Board()) Board()->StartRoutine(DestroyLater(effect, 1.0));
  }
  // A block without a definition counts as removable.
  if (!definition || definition->Removable) {
    blockInstances.pop_back();
    Node::Destroy(&top->GetNode());
    if (blockInstances.empty()) OccupancyChanged();
  } else {
    top->Shake();
  }
}

Routine BoardTile::DestroyLater(Node* effect, double seconds) {
  // The effect can be destroyed during the wait, so it is held by reference and checked again
  // afterwards.
  NodeRef ref(effect);
  co_await WaitSeconds(seconds);
  if (Node* alive = ref.Get()) Node::Destroy(alive);
}

// Clears the stack without sounds or effects, and takes blocks that are not removable too. The
// board is told once, after the list is empty.
void BoardTile::RemoveAllBlocks() {
  if (blockInstances.empty()) return;
  for (BlockInstance* block : blockInstances) Node::Destroy(&block->GetNode());
  blockInstances.clear();
  OccupancyChanged();
}

void BoardTile::VisibleShadowOnBlock(bool visible) {
  auto* sprite = OverlayNode("Shadow", 5)->GetComponent<Sprite>();
  if (visible) {
    _overlay = TileOverlay::Shadow;
    // The ghost is the held block itself at half strength, so it reads over empty and filled
    // tiles alike; a block without a kind falls back to the board's plain shadow.
    const auto& definition = PrePlaceBlock ? PrePlaceBlock->GetBlockSO() : nullptr;
    if (definition) {
      sprite->SetPicture(PrePlaceBlock->NormalPicture());
      sprite->SetColor(Color::White().WithAlpha(GhostAlpha));
      sprite->SetSize({1, 1});
    } else {
      BoardInstance* board = Board();
      sprite->SetPicture(board ? board->ShadowSprite : BlockPictures::ShadowPicture());
      sprite->SetColor(Color::White().WithAlpha(0.28f));
      sprite->SetSize({0.9f, 0.9f});
    }
    sprite->SetEnabled(true);
  } else {
    _overlay = TileOverlay::None;
    sprite->SetEnabled(false);
  }
}

// A filled tile lights its own blocks and leaves the overlay alone; an empty one shows the held
// block's highlight picture. Hide the highlight before changing PrePlaceBlock, because the held
// block is switched back through that pointer.
void BoardTile::VisibleHighlightOnBlock(bool visible) {
  if (!blockInstances.empty()) {
    for (BlockInstance* block : blockInstances) block->VisibleHighlight(visible);
    return;
  }
  auto* sprite = OverlayNode("Shadow", 5)->GetComponent<Sprite>();
  if (visible) {
    if (PrePlaceBlock && PrePlaceBlock->GetBlockSO()) {
      _overlay = TileOverlay::Highlight;
      sprite->SetPicture(PrePlaceBlock->HighlightPicture());
      sprite->SetColor(Color::White());
      sprite->SetSize({1, 1});
      sprite->SetEnabled(true);
      PrePlaceBlock->VisibleHighlight(true);
    }
  } else {
    _overlay = TileOverlay::None;
    sprite->SetEnabled(false);
    if (PrePlaceBlock) PrePlaceBlock->VisibleHighlight(false);
  }
}

void BoardTile::VisibleHintOnTile(bool visible) {
  _hintVisible = visible;
  auto* sprite = OverlayNode("Hint", 4)->GetComponent<Sprite>();
  BoardInstance* board = Board();
  sprite->SetPicture(board ? board->HintSprite : BlockPictures::HintPicture());
  sprite->SetColor(Color::Hex(0xFFE27A, 0.8f));
  sprite->SetEnabled(visible);
}
