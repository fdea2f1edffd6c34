/*
 * Builds block nodes for pieces, the board and free flight, and tracks which definition counts as
 * the default. The public creators look an id up in the registry or take a definition, and all end
 * in one private CreateBlock that adds the node and sets it up; each then applies its own drawing
 * order. Initialize runs at Start and again after each remote load heard while enabled.
 */
#include "engine/BlockInstanceManager.h"

#include "content/BlockTypes.h"
#include "content/LoadRemoteEvent.h"
#include "content/RemoteAssetManager.h"
#include "runtime/Log.h"
#include "runtime/Node.h"

void BlockInstanceManager::Awake() { SingletonComponent<BlockInstanceManager>::Awake(); }

void BlockInstanceManager::Start() { Initialize(); }

void BlockInstanceManager::OnEnable() {
  // The handler captures this, so OnDisable has to drop the subscription. A load that ends while
  // the component is disabled is not caught up on by enabling it again.
  _loadRemoteSubscription = EventBus::Subscribe<LoadRemoteEvent>([this](const LoadRemoteEvent& event) {
    if (event.EventType == LoadRemoteEventType::EndLoadingAsset) Initialize();
  });
}

void BlockInstanceManager::OnDisable() { _loadRemoteSubscription.Unsubscribe(); }

void BlockInstanceManager::OnDestroy() { SingletonComponent<BlockInstanceManager>::OnDestroy(); }

void BlockInstanceManager::Initialize() {
  Log::Info("BlockInstanceManager Initialize");
  // The first match wins and ends the search. With no match, as with an empty registry, the
  // earlier id stays in place instead of being cleared.
  for (const auto& block : BlockSOList()) {
    if (block->Name == ClassicBlockName) {
      _defaultBlockId = block->Id;
      Log::Info("DefaultBlockId: {}", _defaultBlockId);
      return;
    }
  }
}

std::vector<std::shared_ptr<BlockSO>> BlockInstanceManager::BlockSOList() const {
  RemoteAssetManager* registry = RemoteAssetManager::Instance();
  if (!registry) return {};
  return registry->BlockSOList();
}

std::shared_ptr<BlockSO> BlockInstanceManager::GetBlockSO(std::string_view blockId) const {
  RemoteAssetManager* registry = RemoteAssetManager::Instance();
  if (!registry || blockId.empty()) return nullptr;
  return registry->GetBlockSO(blockId);
}

BlockInstance* BlockInstanceManager::CreateBlock(std::string_view blockId, Node* parent) {
  return CreateBlock(GetBlockSO(blockId), parent);
}

BlockInstance* BlockInstanceManager::CreateBlock(std::shared_ptr<BlockSO> definition, Node* parent) {
  // Checked before the child is created, so a failed call leaves no empty "Block" node under the
  // parent.
  if (!definition || !parent) return nullptr;
  Node* node = parent->CreateChild("Block");
  auto* block = node->AddComponent<BlockInstance>();
  block->Setup(std::move(definition));
  return block;
}

BlockInstance* BlockInstanceManager::CreatePieceBlock(std::string_view blockId, Node* parent) {
  BlockInstance* block = CreateBlock(blockId, parent);
  // Set after Setup, and carried to the parts too: at 40 the shadow draws at 10 and an icon at 41.
  if (block) block->SetSortingOrder(PieceBlockSortingOrder);
  return block;
}

BlockInstance* BlockInstanceManager::CreatePieceBlock(std::shared_ptr<BlockSO> definition, Node* parent) {
  BlockInstance* block = CreateBlock(std::move(definition), parent);
  if (block) block->SetSortingOrder(PieceBlockSortingOrder);
  return block;
}

BlockInstance* BlockInstanceManager::CreateIndividualBlock(std::string_view blockId, Node* parent) {
  BlockInstance* block = CreateBlock(blockId, parent);
  if (!block) return nullptr;
  block->GetNode().SetLocalScale({100, 100, 100});
  block->SetSortingOrder(IndividualBlockSortingOrder);
  return block;
}

BlockInstance* BlockInstanceManager::CreateBoardBlock(std::string_view blockId, Node* parent) {
  BlockInstance* block = CreateBlock(blockId, parent);
  if (!block) return nullptr;
  block->GetNode().SetLocalScale({1, 1, 1});
  block->SetSortingOrder(BoardBlockSortingOrder);
  // The definition can be read without a check because CreateBlock refuses a null one.
  if (!block->GetBlockSO()->Removable && !block->HasShakeClip() && BlockShakeAniamtion.IsSet) {
    block->AttachShakeClip(BlockShakeAniamtion);
  }
  return block;
}
