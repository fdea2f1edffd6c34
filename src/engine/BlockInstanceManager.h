// BlockInstanceManager: the scene's block factory. Creates block objects by block id (piece
// blocks at drawing order 40, free flying blocks at 35 and scale 100, board blocks at scale 1 with
// the shake clip on non-removable kinds) and knows the default block id: the id of the first
// registered definition named "Classic". Reads definitions from RemoteAssetManager; an empty or
// unknown id creates nothing (the registry logs unknown ids). It initialises again whenever
// remote content has been loaded (EndLoadingAsset), so the default block follows the catalogue.
// Main thread only.
#pragma once

#include "common/SingletonComponent.h"
#include "content/BlockSO.h"
#include "engine/BlockInstance.h"
#include "runtime/EventBus.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BlockInstanceManager : public SingletonComponent<BlockInstanceManager> {
 public:
  static constexpr int PieceBlockSortingOrder = 40;
  static constexpr int IndividualBlockSortingOrder = 35;
  static constexpr int BoardBlockSortingOrder = 10;

  // Logs "BlockInstanceManager Initialize" and sets DefaultBlockId from the registry.
  void Initialize();

  // The id every plain filled cell gets; "" until a block named "Classic" is known.
  static const std::string& DefaultBlockId() { return _defaultBlockId; }
  static void SetDefaultBlockId(std::string id) { _defaultBlockId = std::move(id); }

  // The registry's block list (empty without a registry).
  std::vector<std::shared_ptr<BlockSO>> BlockSOList() const;
  // The registry's look-up; nullptr for "" or an unknown id.
  std::shared_ptr<BlockSO> GetBlockSO(std::string_view blockId) const;

  BlockInstance* CreatePieceBlock(std::string_view blockId, Node* parent);
  // The same from a definition already looked up (nullptr for a null definition or parent).
  BlockInstance* CreatePieceBlock(std::shared_ptr<BlockSO> definition, Node* parent);
  BlockInstance* CreateIndividualBlock(std::string_view blockId, Node* parent);
  BlockInstance* CreateBoardBlock(std::string_view blockId, Node* parent);

  // The shake clip given to non-removable board blocks.
  BlockShakeClip BlockShakeAniamtion{true};

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  BlockInstance* CreateBlock(std::string_view blockId, Node* parent);
  BlockInstance* CreateBlock(std::shared_ptr<BlockSO> definition, Node* parent);

  static inline std::string _defaultBlockId;
  Subscription _loadRemoteSubscription;
};
