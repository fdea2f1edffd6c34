/*
 * Deals a refill whose pieces can all be placed, trying ever more costly means until one works.
 * Deal lets the strategy draw, tests the draw with IsFair, draws again, and then turns to
 * SearchFairSet, which works on bare shape masks and builds pieces only for a set that passes. The
 * result also tells which stage produced the pieces and how many redraws were spent.
 */
#include "classic/ClassicFairDeal.h"

#include "common/RandomUtil.h"
#include "content/RemoteAssetManager.h"
#include "engine/BlockInstanceManager.h"
#include "engine/GameInstanceData.h"
#include "engine/PlacementSearch.h"
#include "engine/ShapeMask.h"

#include <algorithm>
#include <array>
#include <functional>

namespace {
using PieceList = ClassicPieceGenerator::PieceList;

// Piece is borrowed from the registry, which must keep the definition alive until ToPieces has
// read it.
struct Candidate {
  const PieceSO* Piece = nullptr;
  ShapeMask Shape;
  float Weight = 0;
};

// Only the first `count` entries are read, and each of them must be set. The same candidate may
// stand in several slots.
bool Passes(const Bitboard& board, const std::array<const Candidate*, PlacementSearch::MaxPieces>& chosen, int count) {
  std::array<ShapeMask, PlacementSearch::MaxPieces> shapes{};
  const size_t n = std::min(static_cast<size_t>(count), shapes.size());
  for (size_t i = 0; i < n; ++i) shapes[i] = chosen[i]->Shape;
  return PlacementSearch::CanPlaceAll(board.Bits(), std::span<const ShapeMask>(shapes.data(), n));
}

PieceList ToPieces(const std::array<const Candidate*, PlacementSearch::MaxPieces>& chosen, int count) {
  PieceList pieces;
  // Nothing limits `count` here; SearchFairSet has already checked it against the array size.
  for (int i = 0; i < count; ++i) {
    pieces.emplace_back(PieceInfo(*chosen[static_cast<size_t>(i)]->Piece, BlockInstanceManager::DefaultBlockId()));
  }
  return pieces;
}
}  // namespace

bool ClassicFairDeal::IsFair(const Bitboard& board, const PieceList& pieces) {
  // An empty list counts as unfair, so a strategy that yields nothing leads to a redraw. The upper
  // limit keeps the loop below inside the array.
  if (pieces.empty() || pieces.size() > PlacementSearch::MaxPieces) return false;
  std::array<ShapeMask, PlacementSearch::MaxPieces> shapes{};
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (!pieces[i]) return false;
    shapes[i] = ShapeMask::FromPieceShape(pieces[i]->PieceShape);
  }
  return PlacementSearch::CanPlaceAll(board.Bits(), std::span<const ShapeMask>(shapes.data(), pieces.size()));
}

ClassicFairDeal::Result ClassicFairDeal::Deal(GameInstanceData& game, const Bitboard& liveBoard,
                                              ClassicPieceGenerator::Strategy strategy, int count) {
  ClassicPieceGenerator generator(game, liveBoard);
  Result result;
  // This first draw stays in `result` while later ones are tried, and it is the one returned when
  // every stage fails.
  result.Pieces = generator.Generate(strategy, count);
  if (IsFair(liveBoard, result.Pieces)) return result;
  for (int redraw = 1; redraw <= RedrawBound; ++redraw) {
    PieceList pieces = generator.Generate(strategy, count);
    // The number of the passing redraw is reported: if the third one passes, Redraws is 3.
    if (IsFair(liveBoard, pieces)) return {std::move(pieces), Source::Redraw, redraw};
  }
  result.Redraws = RedrawBound;
  // The strategy has set the preset it draws from for this score.
  const std::string preset = game.PieceShapeProbabilityPresetName.value_or("Default");
  if (std::optional<PieceList> found = SearchFairSet(liveBoard, preset, count)) {
    return {std::move(*found), Source::Search, RedrawBound};
  }
  result.From = Source::Unfair;
  return result;
}

// Works in two stages over the same candidates: a few weighted draws, then a full walk that
// settles whether any set passes.
std::optional<PieceList> ClassicFairDeal::SearchFairSet(const Bitboard& board, const std::string& preset, int count) {
  RemoteAssetManager* registry = RemoteAssetManager::Instance();
  if (registry == nullptr || count < 1 || count > PlacementSearch::MaxPieces) return std::nullopt;
  std::vector<Candidate> candidates;
  for (const auto& piece : registry->PieceSOList()) {
    float weight = 0;
    if (!piece || !piece->IsEligibleForPreset(preset, &weight)) continue;
    Candidate candidate{piece.get(), ShapeMask::FromPieceSO(*piece), weight};
    if (!candidate.Shape.IsEmpty()) candidates.push_back(candidate);
  }
  if (candidates.empty()) return std::nullopt;

  // Weighted draws keep the deal close to what the preset would offer.
  std::vector<float> weights;
  // Kept in the same order as `candidates`, since the drawn index is used directly to pick from
  // that list.
  for (const Candidate& candidate : candidates) weights.push_back(candidate.Weight);
  std::array<const Candidate*, PlacementSearch::MaxPieces> chosen{};
  for (int draw = 0; draw < SearchDraws; ++draw) {
    for (int i = 0; i < count; ++i) {
      chosen[static_cast<size_t>(i)] = &candidates[static_cast<size_t>(RandomUtil::SpecifyProbabilityRandom(weights))];
    }
    if (Passes(board, chosen, count)) return ToPieces(chosen, count);
  }

  // Then every combination (with repeats), smallest shapes first, so a crowded board finds the
  // set that needs the least room.
  std::vector<const Candidate*> bySize;
  for (const Candidate& candidate : candidates) bySize.push_back(&candidate);
  // The stable sort leaves shapes of equal size in registry order.
  std::stable_sort(bySize.begin(), bySize.end(),
                   [](const Candidate* a, const Candidate* b) { return a->Shape.CellCount() < b->Shape.CellCount(); });
  // Shapes that fit nowhere now and that no line clear could make room for are still tried:
  // the search itself tells.
  std::function<bool(int, size_t)> choose = [&](int slot, size_t from) {
    if (slot == count) return Passes(board, chosen, count);
    // Starting at `from` tries each combination once, as the order of the pieces does not matter
    // to the test. With shapes A, B, C and two slots that is AA, AB, AC, BB, BC, CC: six tests and
    // not nine. Forty shapes in three slots give at most 11480.
    for (size_t i = from; i < bySize.size(); ++i) {
      chosen[static_cast<size_t>(slot)] = bySize[i];
      // Returns at once, so `chosen` still holds the passing set for the code after the walk.
      if (choose(slot + 1, i)) return true;
    }
    return false;
  };
  if (choose(0, 0)) {
    // Deal the found set in a random order, so the smallest piece is not always on the left.
    for (int i = count - 1; i > 0; --i) std::swap(chosen[static_cast<size_t>(i)], chosen[static_cast<size_t>(RandomUtil::Range(0, i + 1))]);
    return ToPieces(chosen, count);
  }
  return std::nullopt;
}
