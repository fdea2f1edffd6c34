/*
 * Answers whether and how well shapes fit a board, and chooses the next set of pieces from those
 * answers. The questions about a single piece check the list sizes, convert board and shape to bit
 * form and ask Bitboard. The choice runs in stages: definitions are prepared with their weights,
 * narrowed by block count, tested against the board, and then drawn once per requested kind.
 * PieceListGenerator puts object creation on top of that. Prepared registry shapes are cached
 * between calls, and working lists are reused per thread, so their contents hold for one call
 * only.
 */
#include "engine/PlacementAnalysis.h"

#include "common/RandomUtil.h"
#include "content/RemoteAssetManager.h"
#include "engine/LineCompletion.h"
#include "engine/PieceInstanceManager.h"
#include "runtime/Check.h"
#include "runtime/Log.h"

#include <cstdint>
#include <utility>

namespace {
// Tests the length only, which the conversion to a Bitboard relies on; the tile ids are not
// examined.
bool IsBoardList(const std::vector<std::string>& blocksOnBoard) {
  return blocksOnBoard.size() == static_cast<size_t>(board_bits::CellCount);
}

float PresetWeight(const PieceSO& piece, std::string_view presetName) {
  float weight = 0;
  if (piece.IsEligibleForPreset(presetName, &weight)) return weight;
  // A piece that is not eligible still gets the probability stored for the preset, so a caller's
  // own list can hold shapes the preset would leave out.
  return piece.ProbabilityForPreset(presetName);
}
}  // namespace

bool PlacementAnalysis::CheckPieceCanPlaceOnBoard(const std::vector<std::string>& blocksOnBoard,
                                                  const std::array<bool, ShapeCellCount>& pieceShape) {
  CHECK_OR_RETURN(IsBoardList(blocksOnBoard), false, "{}", MissingListMessage);
  return Bitboard::FromBlocksOnBoard(blocksOnBoard).CanPlace(ShapeMask::FromFlags(pieceShape));
}

bool PlacementAnalysis::CheckPieceCanPlaceOnBoard(const std::vector<std::string>& blocksOnBoard, const PieceSO& piece) {
  return CheckPieceCanPlaceOnBoard(blocksOnBoard, piece.PieceShape);
}

bool PlacementAnalysis::CheckPieceCanPlaceOnBoard(const std::vector<std::string>& blocksOnBoard,
                                                  const std::vector<std::string>& pieceShape) {
  // Both lists are measured before either is converted, and one message covers both.
  CHECK_OR_RETURN(IsBoardList(blocksOnBoard) && pieceShape.size() == ShapeCellCount, false, "{}", MissingListMessage);
  return Bitboard::FromBlocksOnBoard(blocksOnBoard).CanPlace(ShapeMask::FromPieceShape(pieceShape));
}

bool PlacementAnalysis::CheckPieceCanPlaceOnBoard(const std::vector<std::string>& blocksOnBoard,
                                                  const PieceInfo* pieceInfo) {
  CHECK_OR_RETURN(pieceInfo != nullptr, false, "{}", MissingListMessage);
  return CheckPieceCanPlaceOnBoard(blocksOnBoard, pieceInfo->PieceShape);
}

int PlacementAnalysis::CheckPieceOnBoard(const std::vector<std::string>& blocksOnBoard,
                                         const std::array<bool, ShapeCellCount>& pieceShape) {
  // The -1 keeps a malformed list apart from a line count, which starts at 0.
  CHECK_OR_RETURN(IsBoardList(blocksOnBoard), -1, "{}", MissingListMessage);
  return Bitboard::FromBlocksOnBoard(blocksOnBoard).BestLineCount(ShapeMask::FromFlags(pieceShape));
}

int PlacementAnalysis::CheckPieceOnBoard(const std::vector<std::string>& blocksOnBoard, const PieceSO& piece) {
  return CheckPieceOnBoard(blocksOnBoard, piece.PieceShape);
}

int PlacementAnalysis::CheckPieceOnBoard(const std::vector<std::string>& blocksOnBoard,
                                         const std::vector<std::string>& pieceShape) {
  CHECK_OR_RETURN(IsBoardList(blocksOnBoard) && pieceShape.size() == ShapeCellCount, -1, "{}", MissingListMessage);
  return Bitboard::FromBlocksOnBoard(blocksOnBoard).BestLineCount(ShapeMask::FromPieceShape(pieceShape));
}

int PlacementAnalysis::CheckPieceOnBoard(const std::vector<std::string>& blocksOnBoard, const PieceInfo* pieceInfo) {
  CHECK_OR_RETURN(pieceInfo != nullptr, -1, "{}", MissingListMessage);
  return CheckPieceOnBoard(blocksOnBoard, pieceInfo->PieceShape);
}

// Counts lines that are full already; no piece is involved.
int PlacementAnalysis::CountFullLinesOnBoard(const OccupancyGrid& grid) { return Bitboard::FromGrid(grid).CountFullLines(); }

PlacementAnalysis::PieceSOList PlacementAnalysis::FilterPieceShapes(const PieceSOList& pieceSOList,
                                                                   const std::vector<std::string>& blocksOnBoard,
                                                                   int minBlocks) {
  PieceSOList kept;
  // A malformed board yields an empty list, the same as when no shape passes.
  CHECK_OR_RETURN(IsBoardList(blocksOnBoard), kept, "{}", MissingListMessage);
  Bitboard board = Bitboard::FromBlocksOnBoard(blocksOnBoard);
  for (const auto& piece : pieceSOList) {
    if (!piece) continue;
    ShapeMask shape = ShapeMask::FromPieceSO(*piece);
    // The cheap block count comes first and spares the search over the board for shapes that are
    // too small.
    if (shape.CellCount() < minBlocks) continue;
    // Only a best count of exactly 0 keeps a piece, so one that can complete a line anywhere is
    // dropped.
    if (board.BestLineCount(shape) == 0) kept.push_back(piece);
  }
  return kept;
}

int PlacementAnalysis::RandomPiece(const PieceSOList& pieceSOList, std::string_view presetName) {
  std::vector<float> weights;
  weights.reserve(pieceSOList.size());
  // A null entry gets weight 0 instead of being skipped, so the returned index still addresses
  // pieceSOList.
  for (const auto& piece : pieceSOList) weights.push_back(piece ? PresetWeight(*piece, presetName) : 0.0f);
  return RandomUtil::SpecifyProbabilityRandom(weights);
}

namespace {
// A definition ready for the choice: its prepared shape and preset weight, and where it sits in
// the list it came from.
struct PreparedShape {
  ShapeMask Shape;
  float Weight;
  // Needed because preparing skips entries: from the list {null, A, B} the first prepared shape is
  // A with Index 1.
  uint32_t Index;
};

// Refills the caller's vector so its storage is reused. Unlike the cache below, this keeps shapes
// that are not eligible for the preset, with the weight PresetWeight finds for them.
void PrepareShapes(const PlacementAnalysis::PieceSOList& pieces, std::string_view presetName,
                   std::vector<PreparedShape>& prepared) {
  prepared.clear();
  prepared.reserve(pieces.size());
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (!pieces[i]) continue;
    prepared.push_back({ShapeMask::FromPieceSO(*pieces[i]), PresetWeight(*pieces[i], presetName), static_cast<uint32_t>(i)});
  }
}

// The registry's preset lists, prepared once per registry state. Definitions are read-only, so
// only a change of the registered lists makes an entry stale.
struct PresetShapeCache {
  // If the registry also reports 0 on the first call, nothing is lost: Presets is still empty, so
  // the list is built anyway.
  uint64_t Generation = 0;
  std::vector<std::pair<std::string, std::vector<PreparedShape>>> Presets;

  // The returned reference points into Presets and holds until the next call that adds a preset or
  // sees a new generation, so it must be used at once and not stored.
  const std::vector<PreparedShape>& For(const RemoteAssetManager& registry, std::string_view presetName) {
    if (Generation != registry.Generation()) {
      Generation = registry.Generation();
      Presets.clear();
    }
    for (const auto& [name, shapes] : Presets) {
      if (name == presetName) return shapes;
    }
    const PlacementAnalysis::PieceSOList& all = registry.PieceSOList();
    std::vector<PreparedShape> shapes;
    for (size_t i = 0; i < all.size(); ++i) {
      float weight = 0;
      if (!all[i] || !all[i]->IsEligibleForPreset(presetName, &weight)) continue;
      // The index refers to the registry's full list and not to the eligible ones, so the choice
      // must be given that same list as its source.
      shapes.push_back({ShapeMask::FromPieceSO(*all[i]), weight, static_cast<uint32_t>(i)});
    }
    // A preset without eligible shapes is stored too, as an empty list, so it is not scanned for
    // again.
    Presets.emplace_back(std::string(presetName), std::move(shapes));
    return Presets.back().second;
  }
};

// A limit of 0 means no limit, and at most one of the two may be set: (4, 0), (0, 5) and (0, 0)
// pass, (4, 5) does not.
bool ValidChoiceParameters(int minBlocks, int maxBlocks, const std::vector<PieceParamEnum>& pieceParams) {
  CHECK_OR_RETURN(minBlocks >= 0 && maxBlocks >= 0 && (minBlocks == 0 || maxBlocks == 0), false,
                  "PieceListGenerator: Invalid paramters: minBlocks[{}] maxBlocks[{}]", minBlocks, maxBlocks);
  CHECK_OR_RETURN(pieceParams.size() == 3, false,
                  "PieceListGenerator: Invalid paramters: pieceParams.Length[{}]", pieceParams.size());
  return true;
}

PlacementAnalysis::PieceSOList ChooseFromPrepared(const std::vector<PreparedShape>& prepared,
                                                  const PlacementAnalysis::PieceSOList& source,
                                                  const std::vector<std::string>& blocksOnBoard, int minBlocks,
                                                  int maxBlocks, const std::vector<PieceParamEnum>& pieceParams) {
  // A malformed board is treated as the fit test treats it: nothing fits there.
  bool boardValid = IsBoardList(blocksOnBoard);
  if (!boardValid) Log::Error("{}", PlacementAnalysis::MissingListMessage);
  Bitboard board = boardValid ? Bitboard::FromBlocksOnBoard(blocksOnBoard) : Bitboard();

  struct Candidate {
    // Points into the prepared list, so a candidate is valid for the current call only; the list
    // is cleared on the next entry.
    const PreparedShape* Prepared;
    BoardBits Anchors;
    int LinesAfter;  // -1 fits nowhere, 0 completes no line, 1 completes one at least; -2 until known
  };
  // Scratch kept between calls: the generator runs every turn and should not allocate for this.
  static thread_local std::vector<Candidate> candidates;
  static thread_local std::vector<size_t> selection;
  static thread_local std::vector<float> weights;
  candidates.clear();
  for (const PreparedShape& shape : prepared) {
    if (minBlocks > 0 && shape.Shape.CellCount() < minBlocks) continue;
    if (maxBlocks > 0 && shape.Shape.CellCount() > maxBlocks) continue;
    // The legal anchors are found once here and serve all slots, since the board does not change
    // between them.
    candidates.push_back({&shape, boardValid ? board.LegalAnchors(shape.Shape) : BoardBits{0}, -2});
  }

  // The slot kinds only ask whether a line can be completed, not how many.
  LineCompletion lines(board.Bits());
  auto fits = [](const Candidate& candidate) { return candidate.Anchors != 0; };
  // Runs the line test on first request and stores the answer in the candidate, so later slots
  // reuse it and kinds that need only the fit never pay for it.
  auto linesAfter = [&](Candidate& candidate) {
    if (candidate.LinesAfter == -2) {
      candidate.LinesAfter = candidate.Anchors == 0 ? -1 : lines.AnyLineAfter(candidate.Prepared->Shape, candidate.Anchors) ? 1 : 0;
    }
    return candidate.LinesAfter;
  };

  PlacementAnalysis::PieceSOList chosen;
  chosen.reserve(pieceParams.size());
  // Slots are judged independently on the same board: a chosen piece is neither placed nor removed
  // from the candidates, so one shape can fill several slots.
  for (PieceParamEnum param : pieceParams) {
    selection.clear();
    for (size_t i = 0; i < candidates.size(); ++i) {
      Candidate& candidate = candidates[i];
      bool take = false;
      switch (param) {
        case PieceParamEnum::CanNotPlace: take = !fits(candidate); break;
        case PieceParamEnum::CanPlaceAndRandomDestroy: take = fits(candidate); break;
        // Comparing with 0 also rejects -1, so a shape that fits nowhere does not pass as one that
        // completes no line.
        case PieceParamEnum::CanPlaceAndNoDestroy: take = linesAfter(candidate) == 0; break;
        case PieceParamEnum::DestroyOneAtLeast: take = linesAfter(candidate) > 0; break;
        case PieceParamEnum::Random: take = true; break;
      }
      if (take) selection.push_back(i);
    }
    // No shape of the kind: draw from the whole list instead.
    if (selection.empty()) {
      // The block-count limits still hold in this fallback, because candidates were narrowed
      // before the slots were looked at.
      for (size_t i = 0; i < candidates.size(); ++i) selection.push_back(i);
    }
    if (selection.empty()) {
      // Reached only when there are no candidates at all. The null keeps the result at one entry
      // per slot.
      chosen.push_back(nullptr);
      continue;
    }
    weights.clear();
    for (size_t i : selection) weights.push_back(candidates[i].Prepared->Weight);
    int index = RandomUtil::SpecifyProbabilityRandom(weights);
    // Any index outside the selection becomes the first entry, which exists because the selection
    // is not empty here.
    if (index < 0 || static_cast<size_t>(index) >= selection.size()) index = 0;
    // Undoes three levels of indexing. With source {null, A, B, C} and B outside the block limits,
    // the candidates are A and C. If only C completes a line, the selection is {1}; drawing 0
    // gives candidate 1, whose Index 3 leads to source[3], which is C.
    chosen.push_back(source[candidates[selection[index]].Prepared->Index]);
  }
  return chosen;
}
}  // namespace

std::optional<PlacementAnalysis::PieceSOList> PlacementAnalysis::ChoosePieceShapes(
    const std::vector<std::string>& blocksOnBoard, std::string_view presetName, int minBlocks, int maxBlocks,
    const std::vector<PieceParamEnum>& pieceParams) {
  if (!ValidChoiceParameters(minBlocks, maxBlocks, pieceParams)) return std::nullopt;
  RemoteAssetManager* registry = RemoteAssetManager::Instance();
  // Without a registry the parameters were still valid, so the result is a list of three nulls;
  // nullopt is kept for rejected parameters.
  if (registry == nullptr) return ChooseFromPrepared({}, {}, blocksOnBoard, minBlocks, maxBlocks, pieceParams);
  static PresetShapeCache cache;
  return ChooseFromPrepared(cache.For(*registry, presetName), registry->PieceSOList(), blocksOnBoard, minBlocks,
                            maxBlocks, pieceParams);
}

std::optional<PlacementAnalysis::PieceSOList> PlacementAnalysis::ChoosePieceShapes(
    const PieceSOList& eligibleShapes, const std::vector<std::string>& blocksOnBoard, std::string_view presetName,
    int minBlocks, int maxBlocks, const std::vector<PieceParamEnum>& pieceParams) {
  if (!ValidChoiceParameters(minBlocks, maxBlocks, pieceParams)) return std::nullopt;
  static thread_local std::vector<PreparedShape> prepared;
  // The prepared indices refer to eligibleShapes, so that list is also the source passed below.
  PrepareShapes(eligibleShapes, presetName, prepared);
  return ChooseFromPrepared(prepared, eligibleShapes, blocksOnBoard, minBlocks, maxBlocks, pieceParams);
}

std::optional<std::vector<PieceInstance*>> PlacementAnalysis::PieceListGenerator(
    const std::vector<Node*>& containterList, const std::vector<std::string>& blocksOnBoard, std::string_view presetName,
    int minBlocks, int maxBlocks, const std::vector<PieceParamEnum>& pieceParams) {
  std::optional<PieceSOList> shapes = ChoosePieceShapes(blocksOnBoard, presetName, minBlocks, maxBlocks, pieceParams);
  if (!shapes) return std::nullopt;
  PieceInstanceManager* factory = PieceInstanceManager::Instance();
  // Logged once, and the loop still runs, so the caller gets one null per slot instead of no list.
  if (factory == nullptr) Log::Error("PieceListGenerator: no PieceInstanceManager in the scene");
  std::vector<PieceInstance*> pieces;
  for (size_t j = 0; j < shapes->size(); ++j) {
    const std::shared_ptr<PieceSO>& shape = (*shapes)[j];
    // Containers are matched to slots by position; a list that is too short counts as a missing
    // container for the slots beyond its end.
    Node* container = j < containterList.size() ? containterList[j] : nullptr;
    if (shape && container == nullptr) Log::Error("PieceListGenerator: no container for piece {}", j);
    bool canCreate = factory != nullptr && shape && container != nullptr;
    // A null is pushed where nothing can be created, so pieces[j] always belongs to slot j.
    // Creation goes by PieceID, so the factory looks the definition up again.
    pieces.push_back(canCreate ? factory->CreateWithPieceShapeID(shape->PieceID, container) : nullptr);
  }
  return pieces;
}

// Takes a ready Bitboard, so there is no list length to check before the search.
int PlacementAnalysis::GetMaxDestructionsDestroyedByPiece(const Bitboard& board,
                                                          const std::array<bool, ShapeCellCount>& pieceShape) {
  int best = board.BestLineCount(ShapeMask::FromFlags(pieceShape));
  Log::Info("This Piece can cause the maximum destructions of {}", best);
  return best;
}
