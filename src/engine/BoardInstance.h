// BoardInstance: the 10 x 10 board. Tile (x, y) sits in row x from the bottom and column y from
// the left, one world unit apart, board index 10x + y. It turns the board-string form (100
// strings, stacked ids joined by ";") into blocks and back, previews where a held piece would land
// and which lines it would complete (nearest tile within 0.707 units, earlier tile on a tie),
// places the piece, clears completed lines one block deep with one BlockAnimation per tile, and
// runs the fail sweep and revive wave (sequences of tweens tied to the board's node, so pausing, time
// scale and the board's end stop them like every other animation). It keeps the occupancy of its
// tiles as a live bitboard, updated by the tiles whenever a stack becomes empty or filled, so fit
// tests read bits instead of tile objects. Bad board lists log a warning and never read past their
// end. Uses BlockInstanceManager for blocks and PlacementAnalysis for the line count. Main thread.
#pragma once

#include "content/BlockIndex.h"
#include "content/BlockTypes.h"
#include "engine/Bitboard.h"
#include "engine/BlockAnimation.h"
#include "engine/BoardTile.h"
#include "engine/PieceInstance.h"
#include "runtime/Component.h"
#include "runtime/Node.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class BoardInstance : public Component {
 public:
  static constexpr int Size = 10;
  static constexpr int TileCount = 100;
  static constexpr float PreviewRadius = 0.707f;

  // Builds a board node with its 100 tiles (tile pictures included) under `parent`, centred on
  // the node's position.
  static BoardInstance* CreateBoard(Node* parent, const std::string& name = "Board");

  // Pictures of the landing shadow (for a held block without a kind) and of the tutorial hint.
  std::string ShadowSprite = "block_shadow";
  std::string HintSprite = "glow";
  // Copied under each tile by the revive wave (a plain glow when null).
  Node* ReviveEffectTemplate = nullptr;

  // Building and reading.
  void GenerateBlocksOnBoard(const std::vector<std::string>& blockIds);
  void RemoveAllBlocksOnBoard();
  std::vector<std::string> GetBlocksOnBoard();
  // The colours of the board's plain blocks in board-string form (palette names, "" for none);
  // ApplyBlockColors gives the blocks now on the board the colours of such a list.
  std::vector<std::string> GetBlockColorsOnBoard();
  void ApplyBlockColors(const std::vector<std::string>& blockColors);
  int GetNonEmptyBlocksCountOnBoard();
  Vector3 GetTilePosition(int x, int y);
  void RemoveBlocksOnBoard(const std::vector<BlockIndex>& blockIndexList);
  // The tile at (x, y), or nullptr off the board.
  BoardTile* GetTile(int x, int y);
  const std::vector<BoardTile*>& Tiles();

  // Tutorial support; a null list means every tile.
  void SetHintOnTile(const std::vector<BlockIndex>* blockIndexList, bool visible);
  void SetHintOnTile(int x, int y, bool visible);
  void SetTileEnable(const std::vector<BlockIndex>* blockIndexList, bool enable);
  void SetTileEnable(int x, int y, bool enable);

  // Placement.
  bool CheckSelectedPieceCanPlaceOnBoard(PieceInstance* piece);
  void PlacePieceOnBoard(PieceInstance* piece);
  // Takes back whatever the last preview shows (shadows, pre-placed blocks, line highlights).
  void ClearPreview();
  std::vector<BlockAnimation> DestroyHighlightBlocks();
  bool CheckPieceCanPlaceOnBoard(const std::array<bool, ShapeCellCount>& shape);
  // Reads the piece's prepared mask and the live bitboard only: no allocation, no tile object.
  bool CheckPieceCanPlaceOnBoard(const PieceInstance* piece);
  int GetMaxDestructionsDestroyedByPiece(const std::array<bool, ShapeCellCount>& shape);
  const std::vector<BoardTile*>& HighlightTilesOnBoard() const { return _highlightTilesOnBoard; }
  const std::vector<BoardTile*>& ShadowTilesOnBoard() const { return _shadowTilesOnBoard; }

  // Which tiles hold blocks, kept current as blocks are placed, cleared and loaded.
  const Bitboard& Occupancy();
  // Called by a tile whose stack became empty or filled.
  void OnTileOccupancyChanged(const BoardTile& tile);

  // Whole-board effects.
  void RecoverAllBlocksOnBoard();
  void FailAllBlocksOnBoard(bool isDisable, std::function<void()> callback = {});

  void Start() override;
  void OnDisable() override;

 private:
  void EnsureTiles();
  bool IsRowFull(int x);
  bool IsColumnFull(int y);
  void AddLineTile(BoardTile* tile);
  void StartFailSweep(std::function<void()> callback);
  void StartReviveRing(int ring, std::function<void()> callback);
  void StopEffects();

  std::array<std::array<BoardTile*, Size>, Size> _tilesOnBoard{};
  std::vector<BoardTile*> _tileList;
  std::vector<BoardTile*> _highlightTilesOnBoard;
  std::vector<BoardTile*> _shadowTilesOnBoard;
  Bitboard _occupancy;
  // Glows of a revive wave still on screen, removed if the board is switched off mid-wave.
  std::vector<NodeRef> _reviveEffects;
};
