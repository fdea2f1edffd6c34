// PieceInstance: one drawn piece — its shape definition and its block objects laid out around the
// piece's origin (the centre of its blocks, one block side apart in the piece's own units). The
// piece owns its blocks; destroying the piece's node destroys them. Blocks come from the scene's
// BlockInstanceManager; a cell whose block id names no definition keeps no block but still counts
// in the centring. Without a block factory the piece gets no blocks (an error is logged). The
// definition's shape is prepared as a ShapeMask once, at set-up, for the board's fit tests.
#pragma once

#include "content/BlockTypes.h"
#include "content/PieceInfo.h"
#include "content/PieceSO.h"
#include "engine/BlockInstance.h"
#include "engine/ShapeMask.h"
#include "runtime/Component.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class PieceInstance : public Component {
 public:
  // Lays the blocks out from `blockOverride` (25 ids) when given, else from the definition's grid
  // with the default block in every filled cell, then applies the uniform scale.
  void Setup(std::shared_ptr<PieceSO> pieceSO, PieceScaleType scaleType,
             const std::vector<std::string>* blockOverride = nullptr);
  // Lays the blocks out from the piece info's block ids.
  void Setup(const PieceInfo& pieceInfo, std::shared_ptr<PieceSO> pieceSO, PieceScaleType scaleType);

  const std::shared_ptr<PieceSO>& GetPieceSO() const { return _pieceSO; }
  int PieceID() const { return _pieceSO ? _pieceSO->PieceID : 0; }
  // Block objects by cell (25 entries, null for an empty cell).
  const std::array<BlockInstance*, ShapeCellCount>& Blocks() const { return _blocks; }
  // Block objects in creation order: row 4 down to row 0, left to right within a row.
  const std::vector<BlockInstance*>& BlockInstanceList() const { return _blockInstanceList; }
  int BlockCount() const { return static_cast<int>(_blockInstanceList.size()); }
  // The block id of each cell's block object, "" for none (special blocks show).
  std::vector<std::string> PieceShape() const;
  // The piece's grid as flags (the definition's grid; all false without a definition).
  std::array<bool, ShapeCellCount> ShapeFlags() const;
  // The definition's grid prepared for bitboard tests (empty, fitting nowhere, without a definition).
  const ShapeMask& PreparedShape() const { return _preparedShape; }
  Vector3 GetCenterWorldPosition() const;
  // Gives every block the shadow state.
  void SetShadowStatus(BlockShadowStatus status);

 private:
  // One block id per cell, "" for none; views into strings that outlive the layout.
  using BlockIds = std::array<std::string_view, ShapeCellCount>;
  void LayOut(const BlockIds& blockIds, PieceScaleType scaleType);

  std::shared_ptr<PieceSO> _pieceSO;
  ShapeMask _preparedShape;
  std::array<BlockInstance*, ShapeCellCount> _blocks{};
  std::vector<BlockInstance*> _blockInstanceList;
};
