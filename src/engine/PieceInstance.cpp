/*
 * Builds a piece's block objects from a grid of block ids and keeps them centred on the piece's
 * node. Both Setup forms store the definition, reduce their input to one id per cell and hand over
 * to LayOut, which replaces the earlier blocks, places the new ones and sets the scale. The cell
 * array and the creation-order list are filled together there, and the remaining methods read from
 * them or from the definition.
 */
#include "engine/PieceInstance.h"

#include "engine/BlockColors.h"
#include "engine/BlockInstanceManager.h"
#include "runtime/Log.h"
#include "runtime/Node.h"

void PieceInstance::Setup(std::shared_ptr<PieceSO> pieceSO, PieceScaleType scaleType,
                          const std::vector<std::string>* blockOverride) {
  _pieceSO = std::move(pieceSO);
  BlockIds ids{};
  // An override wins over the definition's grid. One with fewer than 25 ids leaves the remaining
  // cells empty, and extra ids are ignored.
  if (blockOverride) {
    for (int k = 0; k < ShapeCellCount && k < static_cast<int>(blockOverride->size()); ++k) ids[k] = (*blockOverride)[k];
  } else if (_pieceSO) {
    for (int k = 0; k < ShapeCellCount; ++k) {
      if (_pieceSO->PieceShape[k]) ids[k] = BlockInstanceManager::DefaultBlockId();
    }
  }
  LayOut(ids, scaleType);
}

void PieceInstance::Setup(const PieceInfo& pieceInfo, std::shared_ptr<PieceSO> pieceSO, PieceScaleType scaleType) {
  _pieceSO = std::move(pieceSO);
  BlockIds ids{};
  for (int k = 0; k < ShapeCellCount && k < static_cast<int>(pieceInfo.PieceShape.size()); ++k) {
    ids[k] = pieceInfo.PieceShape[k];
  }
  LayOut(ids, scaleType);
}

void PieceInstance::LayOut(const BlockIds& blockIds, PieceScaleType scaleType) {
  // The prepared shape comes from the definition and not from the ids, so an override changes what
  // is drawn but not what the fit tests see.
  _preparedShape = _pieceSO ? ShapeMask::FromPieceSO(*_pieceSO) : ShapeMask();
  // Setup may run again on the same piece: the old blocks are destroyed before both containers
  // drop their pointers.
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
  std::array<Cell, ShapeCellCount> cells;
  int count = 0;
  float sumX = 0;
  float sumY = 0;
  for (int row = ShapeGridSide - 1; row >= 0; --row) {
    for (int column = 0; column < ShapeGridSide; ++column) {
      int k = row * ShapeGridSide + column;
      if (blockIds[k].empty()) continue;
      // Positions are cell centres. Two blocks in columns 0 and 1 of a row have X 0.5 and 1.5, sum
      // 2 and mean 1, so they end up at -0.5 and 0.5.
      Cell cell{k, side * (column + 0.5f), side * (row + 0.5f)};
      sumX += cell.X;
      sumY += cell.Y;
      cells[count++] = cell;
    }
  }
  _blockInstanceList.reserve(count);
  const float n = static_cast<float>(count);
  // Most pieces are one kind throughout: its definition is looked up once, not per cell.
  std::string_view lastId;
  std::shared_ptr<BlockSO> lastDefinition;
  // Every piece carries its shape's colour; the block shows it only in the colourful look.
  const std::string& tint = _pieceSO ? BlockColors::ForShape(_pieceSO->PieceID) : std::string();
  for (int i = 0; i < count && factory; ++i) {
    const Cell& cell = cells[i];
    std::string_view id = blockIds[cell.Index];
    // The first cell looks its id up because no definition is held yet; an id that yields none is
    // looked up again for its next cell.
    if (!lastDefinition || id != lastId) {
      lastId = id;
      lastDefinition = factory->GetBlockSO(id);
    }
    BlockInstance* block = lastDefinition ? factory->CreatePieceBlock(lastDefinition, &GetNode()) : nullptr;
    if (!block) continue;
    block->GetNode().SetLocalPosition({cell.X - sumX / n, cell.Y - sumY / n, 0});
    if (!tint.empty()) block->SetTint(tint);
    _blocks[cell.Index] = block;
    block->SetShadowStatus(BlockShadowStatus::Strong);
    _blockInstanceList.push_back(block);
  }
  // The numeric value of the enumerator is itself the scale factor.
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
