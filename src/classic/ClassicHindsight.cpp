#include "classic/ClassicHindsight.h"

#include "engine/PlacementSearch.h"

#include <vector>

std::optional<ClassicHindsight::Hint> ClassicHindsight::Analyse(const RecentPlacementLog& log) {
  if (!log.HasPosition()) return std::nullopt;
  const auto& entries = log.Entries();
  int back = 0;
  for (auto it = entries.rbegin(); it != entries.rend() && it->Deal == log.CurrentDeal(); ++it) {
    ++back;
    std::vector<ShapeMask> pieces;
    for (const ShapeMask& shape : it->Before.Panel) {
      if (!shape.IsEmpty()) pieces.push_back(shape);
    }
    if (pieces.empty()) continue;
    std::optional<PlacementSearch::Solution> better =
        PlacementSearch::FindPlacement(it->Before.Board, pieces, it->Tiles);
    if (!better) continue;
    const PlacementSearch::Step first = better->Steps[0];
    Hint hint;
    hint.Found = true;
    hint.Board = it->Before.Board;
    hint.Ghost = pieces[static_cast<size_t>(first.Piece)].Cells() << first.Anchor;
    hint.Played = it->Tiles;
    hint.PlacementsBack = back;
    return hint;
  }
  Hint none;
  none.Board = log.Current()->Board;
  return none;
}
