/*
 * Turns the placements of the last deal into one hint by searching each earlier board, newest
 * first, and stopping at the first that has a solution. Only the first step of that solution is
 * shown.
 */
#include "classic/ClassicHindsight.h"

#include "engine/PlacementSearch.h"

#include <vector>

std::optional<ClassicHindsight::Hint> ClassicHindsight::Analyse(const RecentPlacementLog& log) {
  if (!log.HasPosition()) return std::nullopt;
  const auto& entries = log.Entries();
  int back = 0;
  for (auto it = entries.rbegin(); it != entries.rend() && it->Deal == log.CurrentDeal(); ++it) {
    // Counted before the empty-panel skip below, so PlacementsBack stays a true distance from the
    // end.
    ++back;
    std::vector<ShapeMask> panel;
    for (const ShapeMask& shape : it->Before.Panel) {
      if (!shape.IsEmpty()) panel.push_back(shape);
    }
    if (panel.empty()) continue;
    // Every panel piece on the board first; then each one parked in turn, the stacked piece
    // placed to make room for it when the stack is taken.
    std::vector<std::pair<std::vector<ShapeMask>, bool>> ways{{panel, false}};
    for (size_t parked = 0; parked < panel.size(); ++parked) {
      std::vector<ShapeMask> placed;
      for (size_t i = 0; i < panel.size(); ++i) {
        if (i != parked) placed.push_back(panel[i]);
      }
      if (!it->Before.Stack.IsEmpty()) placed.push_back(it->Before.Stack);
      // With one panel piece and an empty stack, parking leaves nothing to place, so that way is
      // dropped.
      if (!placed.empty()) ways.emplace_back(std::move(placed), true);
    }
    for (const auto& [pieces, parks] : ways) {
      std::optional<PlacementSearch::Solution> better =
          PlacementSearch::FindPlacement(it->Before.Board, pieces, it->Tiles);
      if (!better) continue;
      const PlacementSearch::Step first = better->Steps[0];
      Hint hint;
      hint.Found = true;
      hint.Board = it->Before.Board;
      // Piece indexes the searched list, not the panel: with panel piece 0 parked, index 0 means
      // panel piece 1.
      hint.Ghost = pieces[static_cast<size_t>(first.Piece)].Cells() << first.Anchor;
      hint.Played = it->Tiles;
      hint.PlacementsBack = back;
      hint.ParksPiece = parks;
      return hint;
    }
  }
  Hint none;
  none.Board = log.Current()->Board;
  return none;
}
