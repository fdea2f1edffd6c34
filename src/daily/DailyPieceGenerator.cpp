/*
 * Deals pieces for a daily game in two ways. Common uses up the record's queued PieceSequence
 * first and then draws at random, turning to a fitting draw for the last slot if nothing so far
 * fits. Reward picks among shapes that fit the board now, favouring the highest line count.
 */
#include "daily/DailyPieceGenerator.h"

#include "common/RandomUtil.h"
#include "engine/BlockInstanceManager.h"
#include "engine/GameInstanceData.h"
#include "engine/PieceInstanceManager.h"

#include <algorithm>
#include <map>

namespace {
// The list in random order: each element sorted by a fresh random number.
std::vector<const PieceInfo*> Shuffled(const std::vector<const PieceInfo*>& list) {
  // Keys are drawn once, before sorting: a comparison that drew random numbers itself would break
  // the consistent order std::stable_sort requires.
  std::vector<std::pair<float, const PieceInfo*>> keyed;
  for (const PieceInfo* piece : list) keyed.emplace_back(RandomUtil::Range(0.0f, 1.0f), piece);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<const PieceInfo*> out;
  for (const auto& [key, piece] : keyed) out.push_back(piece);
  return out;
}
}  // namespace

DailyPieceGenerator::PieceList DailyPieceGenerator::Common(int count) {
  PresetPieceDraw draw(_game, _board);
  PieceList pieces;
  bool anyFits = false;
  for (int i = 0; i < count; ++i) {
    std::optional<PieceInfo> piece;
    if (!_game.PieceSequence.empty()) {
      // Taken off the record itself, so the next call goes on where this one stopped.
      piece = _game.PieceSequence.front();
      _game.PieceSequence.erase(_game.PieceSequence.begin());
    } else if (i < count - 1 || anyFits) {
      piece = draw.DrawAny();
    } else {
      // With a count of 3 and an empty queue, slots 0 and 1 are free draws, and slot 2 comes here
      // only if neither fits.
      piece = draw.DrawFitting();
    }
    if (piece && !anyFits) anyFits = draw.Fits(*piece);
    // An empty draw is kept as well, so the list has one entry per slot.
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

DailyPieceGenerator::PieceList DailyPieceGenerator::Reward(int count) {
  PresetPieceDraw draw(_game, _board);
  // The lists below point into this vector, so it must not change while they are in use.
  std::vector<PieceInfo> shapes;
  if (PieceInstanceManager* factory = PieceInstanceManager::Instance()) shapes = factory->GetPieceShapeList(draw.CurrentPreset());
  std::vector<const PieceInfo*> candidates;
  std::vector<const PieceInfo*> placeable;
  std::map<int, std::vector<const PieceInfo*>> byLines;
  for (const PieceInfo& shape : shapes) {
    const int lines = _board.BestLineCount(ShapeMask::FromPieceShape(shape.PieceShape));
    if (lines < 0) continue;  // fits nowhere
    candidates.push_back(&shape);
    placeable.push_back(&shape);
    byLines[lines].push_back(&shape);
  }
  // Nothing fits: an unrestricted draw, and the no-space step ends the game.
  if (candidates.empty()) return draw.DrawPanel(count);

  // The map is ordered by line count, so its last entry is the highest: counts 0, 0 and 2 leave
  // just the third shape. The return above ensures there is an entry.
  const std::vector<const PieceInfo*>& best = byLines.rbegin()->second;
  // A negative count would become a huge size_t, so it is raised to 0.
  const size_t n = static_cast<size_t>(std::max(count, 0));
  std::vector<const PieceInfo*> chosen;
  if (best.size() >= n) {
    std::vector<const PieceInfo*> order = Shuffled(best);
    chosen.assign(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n));
  } else if (placeable.size() >= n) {
    chosen = best;
    std::vector<const PieceInfo*> order = Shuffled(placeable);
    // Fills up after the best shapes: with n = 3 and one best, two come from the shuffle. It holds
    // at least n shapes, so the index stays in range.
    for (size_t i = 0; chosen.size() < n; ++i) chosen.push_back(order[i]);
  } else {
    // The candidates are the placeable shapes, so with fewer than n of them each slot is a random
    // candidate (repeats allowed).
    for (size_t i = 0; i < n; ++i) {
      chosen.push_back(candidates[static_cast<size_t>(RandomUtil::Range(0, static_cast<int>(candidates.size())))]);
    }
  }
  PieceList pieces;
  for (const PieceInfo* shape : chosen) {
    // A copy, because a shape chosen twice gets its own special blocks each time.
    PieceInfo piece = *shape;
    if (_game.IsBlockCollectTarget() && !_game.PossibleSpecialBlocks.empty()) {
      piece.RandomDecideSpecialBlocksOnPiece(_game.PossibleSpecialBlocks, BlockInstanceManager::DefaultBlockId());
    }
    pieces.emplace_back(std::move(piece));
  }
  return pieces;
}
