#include "engine/PlacementAnalysis.h"

#include "common/RandomUtil.h"
#include "content/RemoteAssetManager.h"
#include "engine/PieceInstanceManager.h"
#include "runtime/Log.h"

namespace {
bool IsBoardList(const std::vector<std::string>& blocksOnBoard) {
  return blocksOnBoard.size() == static_cast<size_t>(board_bits::CellCount);
}

float PresetWeight(const PieceSO& piece, std::string_view presetName) {
  float weight = 0;
  if (piece.IsEligibleForPreset(presetName, &weight)) return weight;
  return piece.ProbabilityForPreset(presetName);
}
}  // namespace

bool PlacementAnalysis::CheckPieceCanPlaceOnBoard(const std::vector<std::string>& blocksOnBoard,
                                                  const std::array<bool, ShapeCellCount>& pieceShape) {
  if (!IsBoardList(blocksOnBoard)) {
    Log::Error("{}", MissingListMessage);
    return false;
  }
  return Bitboard::FromBlocksOnBoard(blocksOnBoard).CanPlace(ShapeMask::FromFlags(pieceShape));
}

bool PlacementAnalysis::CheckPieceCanPlaceOnBoard(const std::vector<std::string>& blocksOnBoard, const PieceSO& piece) {
  return CheckPieceCanPlaceOnBoard(blocksOnBoard, piece.PieceShape);
}

bool PlacementAnalysis::CheckPieceCanPlaceOnBoard(const std::vector<std::string>& blocksOnBoard,
                                                  const std::vector<std::string>& pieceShape) {
  if (!IsBoardList(blocksOnBoard) || pieceShape.size() != ShapeCellCount) {
    Log::Error("{}", MissingListMessage);
    return false;
  }
  return Bitboard::FromBlocksOnBoard(blocksOnBoard).CanPlace(ShapeMask::FromPieceShape(pieceShape));
}

bool PlacementAnalysis::CheckPieceCanPlaceOnBoard(const std::vector<std::string>& blocksOnBoard,
                                                  const PieceInfo* pieceInfo) {
  if (pieceInfo == nullptr) {
    Log::Error("{}", MissingListMessage);
    return false;
  }
  return CheckPieceCanPlaceOnBoard(blocksOnBoard, pieceInfo->PieceShape);
}

int PlacementAnalysis::CheckPieceOnBoard(const std::vector<std::string>& blocksOnBoard,
                                         const std::array<bool, ShapeCellCount>& pieceShape) {
  if (!IsBoardList(blocksOnBoard)) {
    Log::Error("{}", MissingListMessage);
    return -1;
  }
  return Bitboard::FromBlocksOnBoard(blocksOnBoard).BestLineCount(ShapeMask::FromFlags(pieceShape));
}

int PlacementAnalysis::CheckPieceOnBoard(const std::vector<std::string>& blocksOnBoard, const PieceSO& piece) {
  return CheckPieceOnBoard(blocksOnBoard, piece.PieceShape);
}

int PlacementAnalysis::CheckPieceOnBoard(const std::vector<std::string>& blocksOnBoard,
                                         const std::vector<std::string>& pieceShape) {
  if (!IsBoardList(blocksOnBoard) || pieceShape.size() != ShapeCellCount) {
    Log::Error("{}", MissingListMessage);
    return -1;
  }
  return Bitboard::FromBlocksOnBoard(blocksOnBoard).BestLineCount(ShapeMask::FromPieceShape(pieceShape));
}

int PlacementAnalysis::CheckPieceOnBoard(const std::vector<std::string>& blocksOnBoard, const PieceInfo* pieceInfo) {
  if (pieceInfo == nullptr) {
    Log::Error("{}", MissingListMessage);
    return -1;
  }
  return CheckPieceOnBoard(blocksOnBoard, pieceInfo->PieceShape);
}

int PlacementAnalysis::CountFullLinesOnBoard(const OccupancyGrid& grid) { return Bitboard::FromGrid(grid).CountFullLines(); }

PlacementAnalysis::PieceSOList PlacementAnalysis::FilterPieceShapes(const PieceSOList& pieceSOList,
                                                                   const std::vector<std::string>& blocksOnBoard,
                                                                   int minBlocks) {
  PieceSOList kept;
  if (!IsBoardList(blocksOnBoard)) {
    Log::Error("{}", MissingListMessage);
    return kept;
  }
  Bitboard board = Bitboard::FromBlocksOnBoard(blocksOnBoard);
  for (const auto& piece : pieceSOList) {
    if (!piece) continue;
    ShapeMask shape = ShapeMask::FromPieceSO(*piece);
    if (shape.CellCount() < minBlocks) continue;
    if (board.BestLineCount(shape) == 0) kept.push_back(piece);
  }
  return kept;
}

int PlacementAnalysis::RandomPiece(const PieceSOList& pieceSOList, std::string_view presetName) {
  std::vector<float> weights;
  weights.reserve(pieceSOList.size());
  for (const auto& piece : pieceSOList) weights.push_back(piece ? PresetWeight(*piece, presetName) : 0.0f);
  return RandomUtil::SpecifyProbabilityRandom(weights);
}

std::optional<PlacementAnalysis::PieceSOList> PlacementAnalysis::ChoosePieceShapes(
    const std::vector<std::string>& blocksOnBoard, std::string_view presetName, int minBlocks, int maxBlocks,
    const std::vector<PieceParamEnum>& pieceParams) {
  RemoteAssetManager* registry = RemoteAssetManager::Instance();
  PieceSOList eligible;
  if (registry != nullptr) eligible = registry->GetPieceSOListByPresetName(presetName);
  return ChoosePieceShapes(eligible, blocksOnBoard, presetName, minBlocks, maxBlocks, pieceParams);
}

std::optional<PlacementAnalysis::PieceSOList> PlacementAnalysis::ChoosePieceShapes(
    const PieceSOList& eligibleShapes, const std::vector<std::string>& blocksOnBoard, std::string_view presetName,
    int minBlocks, int maxBlocks, const std::vector<PieceParamEnum>& pieceParams) {
  if (minBlocks < 0 || maxBlocks < 0 || (minBlocks > 0 && maxBlocks > 0)) {
    Log::Error("PieceListGenerator: Invalid paramters: minBlocks[{}] maxBlocks[{}]", minBlocks, maxBlocks);
    return std::nullopt;
  }
  if (pieceParams.size() != 3) {
    Log::Error("PieceListGenerator: Invalid paramters: pieceParams.Length[{}]", pieceParams.size());
    return std::nullopt;
  }

  // A malformed board is treated as the fit test treats it: nothing fits there.
  bool boardValid = IsBoardList(blocksOnBoard);
  if (!boardValid) Log::Error("{}", MissingListMessage);
  Bitboard board = boardValid ? Bitboard::FromBlocksOnBoard(blocksOnBoard) : Bitboard();

  struct Candidate {
    const std::shared_ptr<PieceSO>* Piece;
    ShapeMask Shape;
    float Weight;
    int BestLines;  // -2 until computed
  };
  std::vector<Candidate> candidates;
  candidates.reserve(eligibleShapes.size());
  for (const auto& piece : eligibleShapes) {
    if (!piece) continue;
    ShapeMask shape = ShapeMask::FromPieceSO(*piece);
    if (minBlocks > 0 && shape.CellCount() < minBlocks) continue;
    if (maxBlocks > 0 && shape.CellCount() > maxBlocks) continue;
    candidates.push_back({&piece, shape, PresetWeight(*piece, presetName), -2});
  }

  auto fits = [&](const Candidate& candidate) { return boardValid && board.CanPlace(candidate.Shape); };
  auto bestLines = [&](Candidate& candidate) {
    if (candidate.BestLines == -2) candidate.BestLines = boardValid ? board.BestLineCount(candidate.Shape) : -1;
    return candidate.BestLines;
  };

  PieceSOList chosen;
  chosen.reserve(pieceParams.size());
  std::vector<size_t> selection;
  std::vector<float> weights;
  selection.reserve(candidates.size());
  weights.reserve(candidates.size());
  for (PieceParamEnum param : pieceParams) {
    selection.clear();
    for (size_t i = 0; i < candidates.size(); ++i) {
      Candidate& candidate = candidates[i];
      bool take = false;
      switch (param) {
        case PieceParamEnum::CanNotPlace: take = !fits(candidate); break;
        case PieceParamEnum::CanPlaceAndRandomDestroy: take = fits(candidate); break;
        case PieceParamEnum::CanPlaceAndNoDestroy: take = bestLines(candidate) == 0; break;
        case PieceParamEnum::DestroyOneAtLeast: take = bestLines(candidate) > 0; break;
        case PieceParamEnum::Random: take = true; break;
      }
      if (take) selection.push_back(i);
    }
    // No shape of the kind: draw from the whole list instead.
    if (selection.empty()) {
      for (size_t i = 0; i < candidates.size(); ++i) selection.push_back(i);
    }
    if (selection.empty()) {
      chosen.push_back(nullptr);
      continue;
    }
    weights.clear();
    for (size_t i : selection) weights.push_back(candidates[i].Weight);
    int index = RandomUtil::SpecifyProbabilityRandom(weights);
    if (index < 0 || static_cast<size_t>(index) >= selection.size()) index = 0;
    chosen.push_back(*candidates[selection[index]].Piece);
  }
  return chosen;
}

std::optional<std::vector<PieceInstance*>> PlacementAnalysis::PieceListGenerator(
    const std::vector<Node*>& containterList, const std::vector<std::string>& blocksOnBoard, std::string_view presetName,
    int minBlocks, int maxBlocks, const std::vector<PieceParamEnum>& pieceParams) {
  std::optional<PieceSOList> shapes = ChoosePieceShapes(blocksOnBoard, presetName, minBlocks, maxBlocks, pieceParams);
  if (!shapes) return std::nullopt;
  PieceInstanceManager* factory = PieceInstanceManager::Instance();
  if (factory == nullptr) Log::Error("PieceListGenerator: no PieceInstanceManager in the scene");
  std::vector<PieceInstance*> pieces;
  for (size_t j = 0; j < shapes->size(); ++j) {
    const std::shared_ptr<PieceSO>& shape = (*shapes)[j];
    Node* container = j < containterList.size() ? containterList[j] : nullptr;
    if (shape && container == nullptr) Log::Error("PieceListGenerator: no container for piece {}", j);
    bool canCreate = factory != nullptr && shape && container != nullptr;
    pieces.push_back(canCreate ? factory->CreateWithPieceShapeID(shape->PieceID, container) : nullptr);
  }
  return pieces;
}

int PlacementAnalysis::GetMaxDestructionsDestroyedByPiece(const Bitboard& board,
                                                          const std::array<bool, ShapeCellCount>& pieceShape) {
  int best = board.BestLineCount(ShapeMask::FromFlags(pieceShape));
  Log::Info("This Piece can cause the maximum destructions of {}", best);
  return best;
}
