/*
 * Fills and serves an in-memory registry of blocks, pieces and monthly level groups.
 * LoadFromCatalog reads delivered texts, parses them and passes the results to the Register and
 * LoadDailyLevelGroup methods, which refuse duplicates. Each kind is held twice, in a map for
 * look-up by key and in a list that keeps registration order, and the two must change together.
 * Changes to the block and piece lists take a new generation number, which tells holders of
 * derived data to rebuild.
 */
#include "content/RemoteAssetManager.h"

#include "common/DateUtil.h"
#include "content/ContentCatalog.h"
#include "content/ContentDefinitionLoader.h"
#include "content/ContentDelivery.h"
#include "content/LoadRemoteEvent.h"
#include "content/LoadUtils.h"
#include "content/RemoteAssetDownloader.h"
#include "runtime/Log.h"
#include "runtime/SynthClips.h"

// The copy shares the definition objects through their pointers, so a change to a block shows in
// both registries. The generation is left out on purpose of the list: its member initialiser draws
// a fresh number for the copy.
RemoteAssetManager::RemoteAssetManager(const RemoteAssetManager& other)
    : PersistentSingleton<RemoteAssetManager>(other),
      LocalBlockSOList(other.LocalBlockSOList),
      LocalPieceSOList(other.LocalPieceSOList),
      _blockSODict(other._blockSODict),
      _blockSOList(other._blockSOList),
      _pieceSODict(other._pieceSODict),
      _pieceSOList(other._pieceSOList),
      _dailyLevelGroupDict(other._dailyLevelGroupDict),
      _dailyLevelGroupList(other._dailyLevelGroupList),
      _remoteContentVersionSO(other._remoteContentVersionSO) {}

uint64_t RemoteAssetManager::NextGeneration() {
  // One counter serves all instances, which keeps their numbers apart. The first value handed out
  // is 1, so a caller can use 0 for "nothing built yet". The increment is not atomic.
  static uint64_t counter = 0;
  return ++counter;
}

void RemoteAssetManager::RegisterLocalAssets() {
  for (const auto& block : LocalBlockSOList) RegisterBlockSO(block);
  for (const auto& piece : LocalPieceSOList) RegisterPieceSO(piece);
}

bool RemoteAssetManager::RegisterBlockSO(std::shared_ptr<BlockSO> block) {
  if (!block) return false;
  if (_blockSODict.contains(block->Id)) return false;
  // The map takes a copy of the pointer before the list takes the original by move. In the reverse
  // order `block` would be null when its Id is read.
  _blockSODict.emplace(block->Id, block);
  _blockSOList.push_back(std::move(block));
  _generation = NextGeneration();
  return true;
}

bool RemoteAssetManager::RegisterPieceSO(std::shared_ptr<PieceSO> piece) {
  if (!piece) return false;
  if (_pieceSODict.contains(piece->PieceID)) return false;
  // Same order as for blocks: the id is read before the pointer is moved away.
  _pieceSODict.emplace(piece->PieceID, piece);
  _pieceSOList.push_back(std::move(piece));
  _generation = NextGeneration();
  return true;
}

void RemoteAssetManager::UnloadAllRemoteAsset(const std::function<void()>& /*callback*/) {
  // The block objects can outlive the registry, since LocalBlockSOList and callers may share them,
  // so their resolved fields are reset one by one. The local lists and the content-version record
  // stay, and a later load can register the built-in definitions again.
  for (const auto& block : _blockSOList) {
    block->LoadedRemovalSound.clear();
    block->LoadedRemovalEffect = nullptr;
  }
  _blockSODict.clear();
  _blockSOList.clear();
  _pieceSODict.clear();
  _pieceSOList.clear();
  _dailyLevelGroupDict.clear();
  _dailyLevelGroupList.clear();
  _generation = NextGeneration();
}

bool RemoteAssetManager::LoadDailyLevelGroup(std::string_view text) {
  auto group = std::make_shared<DailyLevelGroup>();
  DailyLevelGroup::ParseResult read = DailyLevelGroup::Parse(text, *group);
  // Logged before the Usable test, because a group can be usable and still have levels that were
  // left out.
  for (const std::string& error : read.Errors) Log::Error("RemoteAsset: Daily level group: {}", error);
  if (!read.Usable) return false;
  // The month is the key: a second text for the same month is refused whole, and its levels are
  // not merged into the first group.
  if (_dailyLevelGroupDict.count(group->Month) != 0) {
    Log::Error("RemoteAsset: Read duplicate month level groups, Json: {}", text);
    return false;
  }
  _dailyLevelGroupDict.emplace(group->Month, group);
  _dailyLevelGroupList.push_back(group);
  Log::Info("RemoteAsset: Load Daily level group {0} sucessfully.", group->Month);
  return true;
}

void RemoteAssetManager::LoadDailyLevelGroups(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) LoadDailyLevelGroup(text);
  // Counts the texts passed in, including those that were refused.
  Log::Info("RemoteAsset: Load DailyLevelGroup Completed, count: {}", texts.size());
}

std::shared_ptr<const DailyLevelGroup> RemoteAssetManager::GetDailyLevelGroup(std::string_view monthYear) const {
  auto found = _dailyLevelGroupDict.find(std::string(monthYear));
  if (found != _dailyLevelGroupDict.end()) return found->second;
  Log::Error("RemoteAsset: DailyLevelGroup monthYear=[{}] not found", monthYear);
  return nullptr;
}

const Level* RemoteAssetManager::GetDailyLevel(std::string_view day) const {
  const Level* level = nullptr;
  // The pattern test comes before the month is cut from the text, so a malformed day skips the
  // look-up. A bad pattern, an unknown month and a missing day all end in the same log line.
  if (DateUtil::IsDayPattern(day)) {
    auto found = _dailyLevelGroupDict.find(DateUtil::DayStringToMonth(day));
    if (found != _dailyLevelGroupDict.end()) level = found->second->FindLevel(day);
  }
  if (!level) Log::Error("RemoteAsset: DailyLevel day=[{}] not found", day);
  return level;
}

std::shared_ptr<BlockSO> RemoteAssetManager::GetBlockSO(std::string_view blockId) const {
  if (blockId.empty()) return nullptr;
  // The map is keyed by std::string without transparent look-up, so the view has to be copied into
  // a string.
  auto found = _blockSODict.find(std::string(blockId));
  if (found != _blockSODict.end()) return found->second;
  Log::Error("RemoteAsset: BlockSO id=[{}] not found", blockId);
  return nullptr;
}

std::shared_ptr<PieceSO> RemoteAssetManager::GetPieceSO(int pieceId) const {
  auto found = _pieceSODict.find(pieceId);
  if (found != _pieceSODict.end()) return found->second;
  Log::Error("RemoteAsset: PieceSO id=[{}] not found", pieceId);
  return nullptr;
}

std::vector<std::shared_ptr<PieceSO>> RemoteAssetManager::GetPieceSOListByPresetName(
    std::string_view presetName) const {
  std::vector<std::shared_ptr<PieceSO>> eligible;
  for (const auto& piece : _pieceSOList) {
    if (piece->IsEligibleForPreset(presetName)) eligible.push_back(piece);
  }
  return eligible;
}

std::string RemoteAssetManager::FindDefaultBlockId() const {
  // Built-in blocks are registered first during a load, so a built-in block of that name is found
  // before a delivered one.
  for (const auto& block : _blockSOList) {
    if (block->Name == ClassicBlockName) return block->Id;
  }
  return "";
}

Routine RemoteAssetManager::LoadRemoteAsset() {
  co_await EndOfFrame();
  RemoteAssetDownloader* downloader = RemoteAssetDownloader::Instance();
  LoadFromCatalog(downloader ? &downloader->Delivery() : nullptr);
}

void RemoteAssetManager::LoadFromCatalog(const ContentDelivery* delivery) {
  LoadRemoteEvent::Trigger(LoadRemoteEventType::StartLoadingAsset);
  // The `read` helper below dereferences `delivery` unchecked, so it may be called only where this
  // is true.
  const bool hasCatalog = delivery && delivery->HasCatalog();
  auto read = [&](const ContentCatalogEntry& entry) -> std::optional<std::string> {
    std::optional<std::string> text = delivery->ReadAsset(entry);
    if (!text) Log::Error("RemoteAsset: {} is not downloaded or does not match the catalogue", entry.File);
    return text;
  };

  if (hasCatalog) {
    if (const ContentCatalogEntry* entry = delivery->Catalog().FindKey(ContentCatalog::RemoteVersionKey)) {
      if (std::optional<std::string> text = read(*entry)) {
        JsonResult<RemoteContentVersionSO> record = FromJsonText<RemoteContentVersionSO>(*text);
        if (record.IsOk()) {
          // Assigned only after a good parse; when the asset is absent or broken, the record from
          // an earlier load stays in force.
          _remoteContentVersionSO = record.Value;
        } else {
          Log::Error("RemoteAsset: {}: {}", entry->File, record.Error.Message);
        }
      }
    }
  }

  RegisterLocalAssets();

  if (hasCatalog) {
    for (const ContentCatalogEntry* entry : delivery->Catalog().WithLabel(ContentCatalog::BlockLabel)) {
      std::optional<std::string> text = read(*entry);
      if (!text) continue;
      auto blocks = ContentDefinitionLoader::ParseBlocks(*text, entry->File);
      if (!blocks.IsOk()) {
        // One broken file costs only its own definitions; the loop goes on with the next entry.
        Log::Error("{}", blocks.Error);
        continue;
      }
      for (auto& block : blocks.Value) RegisterBlockSO(block);
    }
  }
  Log::Info("RemoteAsset: Load BlockSO Completed, count: {}", _blockSOList.size());
  // Runs after both sources are registered, so built-in blocks get their sounds here as well as
  // delivered ones.
  for (const auto& block : _blockSOList) {
    // Removal sounds are the game's built-in clips; a name that is not one leaves the block silent.
    if (!block->RemovalSound.empty() && SynthClips::Has(block->RemovalSound)) block->LoadedRemovalSound = block->RemovalSound;
  }

  if (hasCatalog) {
    for (const ContentCatalogEntry* entry : delivery->Catalog().WithLabel(ContentCatalog::PieceLabel)) {
      std::optional<std::string> text = read(*entry);
      if (!text) continue;
      auto pieces = ContentDefinitionLoader::ParsePieces(*text, entry->File);
      if (!pieces.IsOk()) {
        Log::Error("{}", pieces.Error);
        continue;
      }
      for (auto& piece : pieces.Value) RegisterPieceSO(piece);
    }
  }
  Log::Info("RemoteAsset: Load PieceSO Completed, count: {}", _pieceSOList.size());

  size_t texts = 0;
  if (hasCatalog) {
    for (const ContentCatalogEntry* entry : delivery->Catalog().WithLabel(ContentCatalog::LevelGroupLabel)) {
      std::optional<std::string> text = read(*entry);
      if (!text) continue;
      // Counts texts that could be read, so the total below can exceed the number of groups
      // registered.
      ++texts;
      LoadDailyLevelGroup(*text);
    }
  }
  Log::Info("RemoteAsset: Load DailyLevelGroup Completed, count: {}", texts);
  // LoadDailyLevelGroup takes no number itself, so this one covers the groups. It also moves on
  // when nothing new was registered, so derived data is rebuilt after each load.
  _generation = NextGeneration();
  LoadRemoteEvent::Trigger(LoadRemoteEventType::EndLoadingAsset);
}

std::string RemoteAssetManager::GetRemoteContentVersion() const {
  return _remoteContentVersionSO ? _remoteContentVersionSO->ContentVersion : "";
}

bool RemoteAssetManager::IsBasicContentCompatibleWithApp() const {
  // With no record there is no minimum to compare. Otherwise only the basic minimum counts here;
  // EventMinAppVersion is not consulted.
  if (!_remoteContentVersionSO) return true;
  return LoadUtils::CompatibleWithAppVersion(_remoteContentVersionSO->BasicMinAppVersion, LoadUtils::ApplicationVersion());
}
