/*
 * Builds a piece's cells from its authored shape and deals at most one special block onto it. An
 * empty string marks an empty cell; a filled cell holds a block id. Dealing first clears earlier
 * specials, then picks a kind by chance and a filled cell for it.
 */
#include "content/PieceInfo.h"

#include "common/RandomUtil.h"
#include "content/LevelBlockInfo.h"
#include "content/RemoteAssetManager.h"

PieceInfo::PieceInfo(const PieceSO& pieceSO, std::string_view defaultBlockId) : PieceShapeId(pieceSO.PieceID) {
  for (int k = 0; k < ShapeCellCount; ++k) {
    PieceShape[k] = pieceSO.PieceShape[k] ? std::string(defaultBlockId) : std::string();
  }
}

int PieceInfo::FilledCellCount() const {
  int count = 0;
  for (const auto& cell : PieceShape) count += cell.empty() ? 0 : 1;
  return count;
}

void PieceInfo::RandomDecideSpecialBlocksOnPiece(const std::vector<LevelBlockInfo>& specialBlocks,
                                                 std::string_view defaultBlockId) {
  // Resetting first lets the same piece be dealt again without specials piling up.
  for (auto& cell : PieceShape) {
    if (!cell.empty() && cell != defaultBlockId) cell = std::string(defaultBlockId);
  }
  RemoteAssetManager* registry = RemoteAssetManager::Instance();
  std::vector<const LevelBlockInfo*> kept;
  for (const auto& special : specialBlocks) {
    // Without a registry no kind is kept, and the piece stays plain.
    auto definition = registry ? registry->GetBlockSO(special.BlockId) : nullptr;
    if (definition && definition->AppearOnPiece) kept.push_back(&special);
  }
  std::vector<int> filledCells;
  for (int k = 0; k < static_cast<int>(PieceShape.size()); ++k) {
    if (!PieceShape[k].empty()) filledCells.push_back(k);
  }
  std::vector<float> weights;
  float sum = 0;
  for (const LevelBlockInfo* special : kept) {
    weights.push_back(special->ProbabilityInPiece);
    sum += special->ProbabilityInPiece;
  }
  // Chances may add up to more than 1; the last weight then goes negative and the walk keeps the
  // earlier chances as authored (0.8 and 0.5 deal 0.8 / 0.2) rather than scaling them down.
  weights.push_back(1.0f - sum);
  // Chances 0.1 and 0.2 give weights 0.1, 0.2 and 0.7. Index 2, one past the kept kinds, means no
  // special block.
  int chosen = RandomUtil::SpecifyProbabilityWalk(weights);
  if (chosen >= static_cast<int>(kept.size()) || filledCells.empty()) return;
  int j = RandomUtil::Range(0, static_cast<int>(filledCells.size()));
  // `j` counts filled cells, not shape positions: with cells 0, 1 and 6 filled, j = 2 changes cell
  // 6.
  PieceShape[filledCells[j]] = kept[chosen]->BlockId;
}

bool PieceInfo::OnJsonRead(JsonReadContext& context) const {
  if (PieceShape.size() == static_cast<size_t>(ShapeCellCount)) return true;
  return context.FailAt("PieceShape", "expected 25 cells, found " + std::to_string(PieceShape.size()));
}
