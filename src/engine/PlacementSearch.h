// PlacementSearch: the exact answer to "can these pieces (up to three) all go on this board, one
// after another in some order, with the lines each placement completes cleared before the next".
// Every order and every legal position is tried, so the answer is never a guess: fair deals
// check a refill with it, and the game-over hint uses it to find (or rule out) a better move.
// Runs on bitboards (Bitboard, ShapeMask) and allocates nothing. A placement clears the rows and
// columns it completes, as the board does. Pure functions; no logging; empty shapes fit nowhere.
#pragma once

#include "engine/BoardBits.h"
#include "engine/ShapeMask.h"

#include <array>
#include <optional>
#include <span>

class PlacementSearch {
 public:
  static constexpr int MaxPieces = 3;

  // One placement: which of the given shapes, and the board index of its anchor cell.
  struct Step {
    int Piece = 0;
    int Anchor = 0;
    bool operator==(const Step&) const = default;
  };
  // The placements in the order they are made.
  struct Solution {
    std::array<Step, MaxPieces> Steps{};
    int Count = 0;
  };

  // The board after the shape's cells go in at `anchor` (a legal anchor) and the rows and columns
  // they complete are cleared; `clearedLines` (when given) receives how many lines that was.
  static BoardBits PlaceAndClear(BoardBits board, const ShapeMask& shape, int anchor, int* clearedLines = nullptr);

  // Whether every shape can be placed (at most MaxPieces; more answer false). No shapes: true.
  static bool CanPlaceAll(BoardBits board, std::span<const ShapeMask> shapes);
  // An order and positions that place every shape, or nothing when there is none. `avoidFirst`
  // (the tiles of one placement) rules out a first step that covers exactly those tiles, so the
  // answer differs from a move already made.
  static std::optional<Solution> FindPlacement(BoardBits board, std::span<const ShapeMask> shapes,
                                               std::optional<BoardBits> avoidFirst = std::nullopt);
};
