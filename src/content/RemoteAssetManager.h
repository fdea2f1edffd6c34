// RemoteAssetManager: the registry of block and piece definitions, keyed by id. A persistent
// singleton: the first instance lives for the whole run (Instance(), nullptr before it exists).
// The built-in lists LocalBlockSOList / LocalPieceSOList are registered first, so a built-in
// definition wins over a delivered one with the same id; after that the first registration of an
// id wins and later ones are skipped silently. Look-up misses log their fixed message and answer
// nullptr. Depends on runtime, common (singleton base) and the definition records. Main thread only.
//
// Generation() changes whenever the registered lists change (and differs between instances), so
// callers can keep data derived from the lists and rebuild it only when the value moves on.
//
// LoadRemoteAsset fills the registry from the content catalogue: the content-version record,
// the built-in lists, then the assets labelled "Block", "Piece" and "LevelGroup-Daily", read from
// the verified cache only. A level-group text that does not parse is logged and skipped. Without
// a content-version record GetRemoteContentVersion answers "" and IsBasicContentCompatibleWithApp
// answers true: content that says nothing about its needs is taken as fitting.
#pragma once

#include "content/BlockSO.h"
#include "content/DailyLevelGroup.h"
#include "content/PieceSO.h"
#include "content/RemoteContentVersionSO.h"
#include "common/PersistentSingleton.h"
#include "runtime/Routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class ContentDelivery;

class RemoteAssetManager : public PersistentSingleton<RemoteAssetManager> {
 public:
  RemoteAssetManager() = default;
  RemoteAssetManager(const RemoteAssetManager& other);

  // Built-in fallback definitions configured on the object (filled from content/ at start).
  std::vector<std::shared_ptr<BlockSO>> LocalBlockSOList;
  std::vector<std::shared_ptr<PieceSO>> LocalPieceSOList;

  // Registers every built-in definition whose id is not known yet.
  void RegisterLocalAssets();
  // Registers one definition; false (and nothing changes) when the id is already known or the
  // pointer is null.
  bool RegisterBlockSO(std::shared_ptr<BlockSO> block);
  bool RegisterPieceSO(std::shared_ptr<PieceSO> piece);

  // Clears every block's resolved sound and effect, then empties the registry. The callback is
  // accepted and not called.
  void UnloadAllRemoteAsset(const std::function<void()>& callback = {});

  // "" gives nullptr silently; an unknown id logs "RemoteAsset: BlockSO id=[<id>] not found".
  std::shared_ptr<BlockSO> GetBlockSO(std::string_view blockId) const;
  // An unknown id logs "RemoteAsset: PieceSO id=[<id>] not found".
  std::shared_ptr<PieceSO> GetPieceSO(int pieceId) const;
  // Registered pieces, in registration order, eligible for the preset (exactly one entry for
  // it with a weight above 0).
  std::vector<std::shared_ptr<PieceSO>> GetPieceSOListByPresetName(std::string_view presetName) const;

  // Waits for the end of the frame, then LoadFromCatalog with the downloader's delivery.
  Routine LoadRemoteAsset();
  // Steps of the load within one call; raises StartLoadingAsset and EndLoadingAsset. Without a
  // delivery (or catalogue) only the built-in lists are registered.
  void LoadFromCatalog(const ContentDelivery* delivery);
  // ContentVersion of the loaded record; "" when none loaded.
  std::string GetRemoteContentVersion() const;
  // Whether the app may use the basic content; true when no record loaded.
  bool IsBasicContentCompatibleWithApp() const;
  void SetRemoteContentVersion(std::optional<RemoteContentVersionSO> record) { _remoteContentVersionSO = std::move(record); }

  // Registration-order lists.
  const std::vector<std::shared_ptr<BlockSO>>& BlockSOList() const { return _blockSOList; }
  const std::vector<std::shared_ptr<PieceSO>>& PieceSOList() const { return _pieceSOList; }

  // Id of the first registered block named "Classic", or "" when there is none.
  std::string FindDefaultBlockId() const;

  // Daily level groups, one per month. Reads one group text: a text that is not a usable group
  // is logged and skipped; levels that do not read are logged with month and day and left out;
  // a month already registered keeps its first group and the new text is logged whole. True when
  // the group was registered.
  bool LoadDailyLevelGroup(std::string_view text);
  // Every text in order, then the completion line with the number of texts read.
  void LoadDailyLevelGroups(const std::vector<std::string>& texts);
  // nullptr (error logged) when no group has that month.
  std::shared_ptr<const DailyLevelGroup> GetDailyLevelGroup(std::string_view monthYear) const;
  // The level named `day` in its month's group; nullptr (error logged) when there is none.
  // The registry's own level: callers read it and never change it.
  const Level* GetDailyLevel(std::string_view day) const;
  // Registered groups in load order.
  const std::vector<std::shared_ptr<const DailyLevelGroup>>& DailyLevelGroupList() const { return _dailyLevelGroupList; }

  // Never the same for two different states of the lists, across every instance of the run.
  uint64_t Generation() const { return _generation; }

 private:
  static uint64_t NextGeneration();

  uint64_t _generation = NextGeneration();
  std::unordered_map<std::string, std::shared_ptr<BlockSO>> _blockSODict;
  std::vector<std::shared_ptr<BlockSO>> _blockSOList;
  std::unordered_map<int, std::shared_ptr<PieceSO>> _pieceSODict;
  std::vector<std::shared_ptr<PieceSO>> _pieceSOList;
  std::unordered_map<std::string, std::shared_ptr<const DailyLevelGroup>> _dailyLevelGroupDict;
  std::vector<std::shared_ptr<const DailyLevelGroup>> _dailyLevelGroupList;
  std::optional<RemoteContentVersionSO> _remoteContentVersionSO;
};
