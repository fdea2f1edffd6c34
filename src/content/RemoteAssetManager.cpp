#include "content/RemoteAssetManager.h"

#include "runtime/Log.h"

RemoteAssetManager::RemoteAssetManager(const RemoteAssetManager& other)
    : PersistentSingleton<RemoteAssetManager>(other),
      LocalBlockSOList(other.LocalBlockSOList),
      LocalPieceSOList(other.LocalPieceSOList),
      _blockSODict(other._blockSODict),
      _blockSOList(other._blockSOList),
      _pieceSODict(other._pieceSODict),
      _pieceSOList(other._pieceSOList) {}

uint64_t RemoteAssetManager::NextGeneration() {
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
  _blockSODict.emplace(block->Id, block);
  _blockSOList.push_back(std::move(block));
  _generation = NextGeneration();
  return true;
}

bool RemoteAssetManager::RegisterPieceSO(std::shared_ptr<PieceSO> piece) {
  if (!piece) return false;
  if (_pieceSODict.contains(piece->PieceID)) return false;
  _pieceSODict.emplace(piece->PieceID, piece);
  _pieceSOList.push_back(std::move(piece));
  _generation = NextGeneration();
  return true;
}

void RemoteAssetManager::UnloadAllRemoteAsset(const std::function<void()>& /*callback*/) {
  for (const auto& block : _blockSOList) {
    block->LoadedRemovalSound.clear();
    block->LoadedRemovalEffect = nullptr;
  }
  _blockSODict.clear();
  _blockSOList.clear();
  _pieceSODict.clear();
  _pieceSOList.clear();
  _generation = NextGeneration();
}

std::shared_ptr<BlockSO> RemoteAssetManager::GetBlockSO(std::string_view blockId) const {
  if (blockId.empty()) return nullptr;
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
  for (const auto& block : _blockSOList) {
    if (block->Name == ClassicBlockName) return block->Id;
  }
  return "";
}
