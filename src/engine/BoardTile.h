// BoardTile: one of the board's 100 tiles — its coordinates, the stack of blocks on it (bottom
// first, the tile owns them), the held piece's block that would land here during a preview, the
// landing ghost (child "Shadow", order 5: the held block's own picture at GhostAlpha), the tutorial hint (child "Hint", order 4) and
// the lock used by the tutorial. Blocks come from BlockInstanceManager; an unknown id adds
// nothing. Change the stack only through the methods below: they tell the board when the tile
// becomes empty or filled, which keeps the board's bitboard true. Main thread only.
#pragma once

#include "engine/BlockInstance.h"
#include "runtime/Component.h"

#include <string_view>
#include <vector>

class BoardInstance;

// What the tile's shadow overlay shows.
enum class TileOverlay { None, Shadow, Highlight };

class BoardTile : public Component {
 public:
  int x = 0;
  int y = 0;
  // How strongly the landing ghost shows the held block.
  static constexpr float GhostAlpha = 0.5f;

  std::vector<BlockInstance*> blockInstances;  // bottom first
  BlockInstance* PrePlaceBlock = nullptr;

  // Free (no block) and not locked.
  bool CanPlace() const { return blockInstances.empty() && _isEnable; }
  bool IsEnable() const { return _isEnable; }
  void SetEnable(bool enable) { _isEnable = enable; }
  bool HasBlocks() const { return !blockInstances.empty(); }

  // Puts a new board block of that kind on top; nullptr when the id names no definition.
  BlockInstance* CreateBlockOnTop(std::string_view blockId);
  // Removes the top block: plays its removal sound and effect, then destroys it when removable,
  // else leaves it and shakes it. Nothing on an empty tile.
  void RemoveTopBlock();
  void RemoveAllBlocks();
  BlockInstance* GetTopBlock() const { return blockInstances.empty() ? nullptr : blockInstances.back(); }
  void SetPrePlaceBlock(BlockInstance* block) { PrePlaceBlock = block; }

  void VisibleShadowOnBlock(bool visible);
  void VisibleHighlightOnBlock(bool visible);
  void VisibleHintOnTile(bool visible);
  TileOverlay Overlay() const { return _overlay; }
  bool IsHintVisible() const { return _hintVisible; }

  BoardInstance* Board() const;
  Vector3 WorldPosition() const;

  void Start() override;

 private:
  Node* OverlayNode(const char* name, int sortingOrder);
  Routine DestroyLater(Node* effect, double seconds);
  void OccupancyChanged();

  bool _isEnable = true;
  TileOverlay _overlay = TileOverlay::None;
  bool _hintVisible = false;
  mutable BoardInstance* _board = nullptr;
};
