/*
 * Looks piece definitions up in the asset registry and turns them into piece objects under a
 * parent node, or into plain PieceInfo values. A random piece takes the longest path: the preset
 * selects and weighs the shapes, one is drawn and possibly given special blocks, and the result
 * goes through the same creation step as a ready-made PieceInfo. The manager keeps no list of the
 * pieces it creates, so the caller holds the pointer until it hands it to Release.
 */
#include "engine/PieceInstanceManager.h"

#include "common/RandomUtil.h"
#include "content/RemoteAssetManager.h"
#include "engine/BlockInstanceManager.h"
#include "runtime/Check.h"
#include "runtime/Log.h"
#include "runtime/Node.h"

#include <algorithm>

namespace {
std::shared_ptr<PieceSO> FindPieceSO(int pieceId) {
  RemoteAssetManager* registry = RemoteAssetManager::Instance();
  // Without a registry the result is null, which the callers report as a missing definition.
  return registry ? registry->GetPieceSO(pieceId) : nullptr;
}
}  // namespace

// Dereferences parent unchecked, so callers must test it first.
PieceInstance* PieceInstanceManager::NewPieceObject(Node* parent) {
  Node* node = parent->CreateChild("Piece");
  node->SetTag("PieceInstance");
  node->SetLayer(0);
  return node->AddComponent<PieceInstance>();
}

PieceInstance* PieceInstanceManager::CreateWithPieceInfo(const PieceInfo& pieceInfo, Node* parent) {
  std::shared_ptr<PieceSO> definition = FindPieceSO(pieceInfo.PieceShapeId);
  // The definition is checked before any node is made, so a failed lookup leaves no empty piece
  // object under the parent.
  CHECK_OR_RETURN(definition, nullptr,
      "Piece instantiation failed, no Piece SO found with given piece shape id: {}", pieceInfo.PieceShapeId);
  if (!parent) return nullptr;
  PieceInstance* piece = NewPieceObject(parent);
  piece->Setup(pieceInfo, std::move(definition), PieceScaleType::LevelEditorPieceSequence);
  return piece;
}

PieceInstance* PieceInstanceManager::CreateWithBlockInfo(std::string_view probabilityPresetName,
                                                         const std::vector<LevelBlockInfo>* blockInfos,
                                                         Node* parent) {
  std::optional<PieceInfo> info = GetRandomPieceShape(probabilityPresetName, blockInfos);
  // The failed draw has already been logged by GetRandomPieceShape.
  if (!info) return nullptr;
  return CreateWithPieceInfo(*info, parent);
}

PieceInstance* PieceInstanceManager::CreateWithPieceShapeID(int pieceShapeId, Node* parent) {
  std::shared_ptr<PieceSO> definition = FindPieceSO(pieceShapeId);
  CHECK_OR_RETURN(definition, nullptr, "实例化Piece失败，没有找到对应的SO");
  if (!parent) return nullptr;
  PieceInstance* piece = NewPieceObject(parent);
  // No override is passed, so each filled cell gets the default block.
  piece->Setup(std::move(definition), PieceScaleType::LevelEditorPieceSequence);
  return piece;
}

void PieceInstanceManager::Release(PieceInstance* piece) {
  if (piece) Node::Destroy(&piece->GetNode());
}

std::optional<PieceInfo> PieceInstanceManager::GetRandomPieceShape(std::string_view probabilityPreset,
                                                                   const std::vector<LevelBlockInfo>* specialBlocks) {
  RemoteAssetManager* registry = RemoteAssetManager::Instance();
  // The two vectors grow in step, so an index drawn from weights also addresses eligible.
  std::vector<std::shared_ptr<PieceSO>> eligible;
  std::vector<float> weights;
  if (registry) {
    for (const auto& piece : registry->PieceSOList()) {
      float weight = 0;
      if (piece->IsEligibleForPreset(probabilityPreset, &weight)) {
        eligible.push_back(piece);
        weights.push_back(weight);
      }
    }
  }
  // A missing registry and a preset without eligible shapes both end here, so the draw below has
  // at least one weight.
  CHECK_OR_RETURN(!eligible.empty(), std::nullopt,
                  "None piece found for preset probability name: {}", probabilityPreset);
  int index = RandomUtil::SpecifyProbabilityRandom(weights);
  PieceInfo info(*eligible[index], BlockInstanceManager::DefaultBlockId());
  if (specialBlocks && !specialBlocks->empty()) {
    info.RandomDecideSpecialBlocksOnPiece(*specialBlocks, BlockInstanceManager::DefaultBlockId());
  }
  return info;
}

std::vector<PieceInfo> PieceInstanceManager::GetPieceShapeList(std::string_view probabilityPreset) const {
  std::vector<PieceInfo> list;
  RemoteAssetManager* registry = RemoteAssetManager::Instance();
  if (!registry) return list;
  for (const auto& piece : registry->PieceSOList()) {
    // The same eligibility test as in the random draw, so the list holds the shapes that draw
    // picks from.
    if (piece->IsEligibleForPreset(probabilityPreset)) list.emplace_back(*piece, BlockInstanceManager::DefaultBlockId());
  }
  return list;
}

std::map<int, float> PieceInstanceManager::GetPieceProbabilitySet(std::string_view presetName) const {
  std::map<int, float> set;
  RemoteAssetManager* registry = RemoteAssetManager::Instance();
  if (!registry) return set;
  for (const auto& piece : registry->PieceSOList()) {
    for (const auto& entry : piece->Probabilities) {
      // Matches the stored entry by name without the eligibility test, so a shape is listed
      // whatever its weight. The first matching entry of a definition counts; if two definitions
      // share a PieceID, the later one overwrites the earlier.
      if (entry.PresetName == presetName) {
        set[piece->PieceID] = entry.Probability;
        break;
      }
    }
  }
  return set;
}

std::vector<std::string> PieceInstanceManager::ListPieceProbabilityPresetNames() const {
  std::vector<std::string> names;
  RemoteAssetManager* registry = RemoteAssetManager::Instance();
  if (!registry) return names;
  for (const auto& piece : registry->PieceSOList()) {
    for (const auto& entry : piece->Probabilities) {
      // The linear search keeps the names in order of first appearance.
      if (std::find(names.begin(), names.end(), entry.PresetName) == names.end()) names.push_back(entry.PresetName);
    }
  }
  return names;
}
