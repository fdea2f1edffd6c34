// PlacementAnalysis: the placement questions the generators and the dead-game rule ask without
// touching the live board: does a shape fit, how many lines would its best placement complete,
// which shapes qualify, and the parametrised three-piece generator. Static and stateless; runs on
// bitboards (Bitboard, ShapeMask) and answers exactly what the straightforward scans of
// ReferenceAnalysis answer. A board here is the board-string form (a tile is occupied when its
// string is not "") or an occupancy grid; block kinds, locks and previews are ignored.
// Bad input is logged with its fixed message and answered with a safe value; nothing throws.
#pragma once

#include "content/BlockTypes.h"
#include "content/PieceInfo.h"
#include "content/PieceSO.h"
#include "engine/Bitboard.h"
#include "engine/PieceParamEnum.h"
#include "engine/ShapeMask.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Node;
class PieceInstance;

class PlacementAnalysis {
 public:
  using PieceSOList = std::vector<std::shared_ptr<PieceSO>>;

  // Fit test on the board-string form. A board list that is not 100 entries long, or a cell list
  // that is not 25 long, counts as missing: logs "CheckPieceCanPlaceOnBoard: blocksOnBoard or
  // pieceShape is null" and answers false. A shape with no filled cell fits nowhere.
  static bool CheckPieceCanPlaceOnBoard(const std::vector<std::string>& blocksOnBoard,
                                        const std::array<bool, ShapeCellCount>& pieceShape);
  static bool CheckPieceCanPlaceOnBoard(const std::vector<std::string>& blocksOnBoard, const PieceSO& piece);
  // The block-id form of a piece (a cell is filled when its string is not "").
  static bool CheckPieceCanPlaceOnBoard(const std::vector<std::string>& blocksOnBoard,
                                        const std::vector<std::string>& pieceShape);
  // A missing piece (nullptr) logs the message above and answers false.
  static bool CheckPieceCanPlaceOnBoard(const std::vector<std::string>& blocksOnBoard, const PieceInfo* pieceInfo);

  // The largest number of full lines after one legal placement (lines already full count), or -1
  // when the shape fits nowhere. Malformed lists log the fit test's message and answer -1.
  static int CheckPieceOnBoard(const std::vector<std::string>& blocksOnBoard,
                               const std::array<bool, ShapeCellCount>& pieceShape);
  static int CheckPieceOnBoard(const std::vector<std::string>& blocksOnBoard, const PieceSO& piece);
  static int CheckPieceOnBoard(const std::vector<std::string>& blocksOnBoard, const std::vector<std::string>& pieceShape);
  static int CheckPieceOnBoard(const std::vector<std::string>& blocksOnBoard, const PieceInfo* pieceInfo);

  // Full rows plus full columns of an occupancy grid.
  static int CountFullLinesOnBoard(const OccupancyGrid& grid);

  // The definitions, in list order, that fit but complete no line at best and have at least
  // `minBlocks` filled cells. A malformed board keeps nothing.
  static PieceSOList FilterPieceShapes(const PieceSOList& pieceSOList, const std::vector<std::string>& blocksOnBoard,
                                       int minBlocks);

  // An index into the list, drawn by the weights of the definitions' entries for the preset.
  // An empty list answers 0 (callers check the list first).
  static int RandomPiece(const PieceSOList& pieceSOList, std::string_view presetName);

  // The shape choice of PieceListGenerator: one definition per entry of `pieceParams`, judged
  // against the same board, from the registry's eligible shapes for the preset within the block
  // bounds. Invalid bounds log "PieceListGenerator: Invalid paramters: minBlocks[<min>]
  // maxBlocks[<max>]", a `pieceParams` not of length 3 logs "PieceListGenerator: Invalid
  // paramters: pieceParams.Length[<n>]"; both answer nothing. A slot with no candidate at all
  // (no eligible shape, no registry) is nullptr.
  static std::optional<PieceSOList> ChoosePieceShapes(const std::vector<std::string>& blocksOnBoard,
                                                      std::string_view presetName, int minBlocks, int maxBlocks,
                                                      const std::vector<PieceParamEnum>& pieceParams);
  // The same choice over a given list of eligible shapes (the registry's list in the game).
  static std::optional<PieceSOList> ChoosePieceShapes(const PieceSOList& eligibleShapes,
                                                      const std::vector<std::string>& blocksOnBoard,
                                                      std::string_view presetName, int minBlocks, int maxBlocks,
                                                      const std::vector<PieceParamEnum>& pieceParams);

  // Creates one piece per entry of `pieceParams` with the scene's PieceInstanceManager
  // (CreateWithPieceShapeID) under the container of the same index, from the shapes
  // ChoosePieceShapes picks; a piece that could not be made (no shape, no container, no factory)
  // is nullptr in the result. Invalid parameters log as ChoosePieceShapes does and create nothing.
  static std::optional<std::vector<PieceInstance*>> PieceListGenerator(const std::vector<Node*>& containterList,
                                                                       const std::vector<std::string>& blocksOnBoard,
                                                                       std::string_view presetName, int minBlocks,
                                                                       int maxBlocks,
                                                                       const std::vector<PieceParamEnum>& pieceParams);

  // The best line count on an occupancy board; logs "This Piece can cause the maximum destructions
  // of <n>". The live board builds its Bitboard from its tiles and calls this.
  static int GetMaxDestructionsDestroyedByPiece(const Bitboard& board, const std::array<bool, ShapeCellCount>& pieceShape);

  // The fixed message of a missing board or shape.
  static constexpr std::string_view MissingListMessage = "CheckPieceCanPlaceOnBoard: blocksOnBoard or pieceShape is null";
};
