#include "engine/PieceInstance.h"

#include "engine/BlockInstanceManager.h"
#include "runtime/Log.h"
#include "runtime/Node.h"

void PieceInstance::Setup(std::shared_ptr<PieceSO> pieceSO, PieceScaleType scaleType,
                          const std::vector<std::string>* blockOverride) {
  _pieceSO = std::move(pieceSO);
  std::vector<std::string> ids(ShapeCellCount);
  if (blockOverride) {
    ids = *blockOverride;
  } else if (_pieceSO) {
    for (int k = 0; k < ShapeCellCount; ++k) {
      ids[k] = _pieceSO->PieceShape[k] ? BlockInstanceManager::DefaultBlockId() : std::string();
    }
  }
  LayOut(ids, scaleType);
}

void PieceInstance::Setup(const PieceInfo& pieceInfo, std::shared_ptr<PieceSO> pieceSO, PieceScaleType scaleType) {
  _pieceSO = std::move(pieceSO);
  LayOut(pieceInfo.PieceShape, scaleType);
}

void PieceInstance::LayOut(const std::vector<std::string>& blockIds, PieceScaleType scaleType) {
  for (BlockInstance* block : _blockInstanceList) Node::Destroy(&block->GetNode());
  _blockInstanceList.clear();
  _blocks.fill(nullptr);

  struct Cell {
    int Index;
    float X, Y;
  };
  BlockInstanceManager* factory = BlockInstanceManager::Instance();
  if (!factory) Log::Error("PieceInstance: no BlockInstanceManager in the scene, {} has no blocks", Name());
  const float side = 1.0f;  // SideLength of the piece block template
  std::vector<Cell> cells;
  float sumX = 0;
  float sumY = 0;
  for (int row = ShapeGridSide - 1; row >= 0; --row) {
    for (int column = 0; column < ShapeGridSide; ++column) {
      int k = row * ShapeGridSide + column;
      if (k >= static_cast<int>(blockIds.size()) || blockIds[k].empty()) continue;
      Cell cell{k, side * (column + 0.5f), side * (row + 0.5f)};
      sumX += cell.X;
      sumY += cell.Y;
      cells.push_back(cell);
    }
  }
  const float n = static_cast<float>(cells.size());
  for (const Cell& cell : cells) {
    BlockInstance* block = factory ? factory->CreatePieceBlock(blockIds[cell.Index], &GetNode()) : nullptr;
    if (!block) continue;
    block->GetNode().SetLocalPosition({cell.X - sumX / n, cell.Y - sumY / n, 0});
    _blocks[cell.Index] = block;
    block->SetShadowStatus(BlockShadowStatus::Strong);
    _blockInstanceList.push_back(block);
  }
  float scale = static_cast<float>(static_cast<int>(scaleType));
  GetNode().SetLocalScale({scale, scale, scale});
}

std::vector<std::string> PieceInstance::PieceShape() const {
  std::vector<std::string> shape(ShapeCellCount);
  for (int k = 0; k < ShapeCellCount; ++k) {
    if (_blocks[k] && _blocks[k]->GetBlockSO()) shape[k] = _blocks[k]->GetBlockSO()->Id;
  }
  return shape;
}

std::array<bool, ShapeCellCount> PieceInstance::ShapeFlags() const {
  if (_pieceSO) return _pieceSO->PieceShape;
  return {};
}

Vector3 PieceInstance::GetCenterWorldPosition() const { return GetNode().Position(); }

void PieceInstance::SetShadowStatus(BlockShadowStatus status) {
  for (BlockInstance* block : _blockInstanceList) block->SetShadowStatus(status);
}
