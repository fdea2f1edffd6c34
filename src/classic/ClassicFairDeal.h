// ClassicFairDeal: the "Fair deals" refill. When the player has turned fair deals on, every
// classic refill is checked with the exact search (PlacementSearch): the three pieces must all go
// on the current board in some order, counting the lines each placement clears before the next.
// The running strategy's choice is kept when it passes; otherwise the same strategy draws again
// (same weights, same slot rules) up to RedrawBound times, and after that a set is found by
// search among the preset's shapes (weighted draws first, then every combination, smallest
// shapes first). Only a board on which no set of the preset can pass at all keeps the strategy's
// last draw, and the game ends as it would have. Uses the definition registry; main thread.
#pragma once

#include "classic/ClassicPieceGenerator.h"
#include "engine/Bitboard.h"

#include <optional>
#include <string>

class GameInstanceData;

class ClassicFairDeal {
 public:
  // Fresh draws of the strategy after its first choice fails.
  static constexpr int RedrawBound = 8;
  // Weighted draws of the fallback search before it walks every combination.
  static constexpr int SearchDraws = 24;

  enum class Source { Strategy, Redraw, Search, Unfair };
  struct Result {
    ClassicPieceGenerator::PieceList Pieces;
    Source From = Source::Strategy;
    int Redraws = 0;
  };

  // Whether every piece is there and all of them can be placed on the board in some order.
  static bool IsFair(const Bitboard& board, const ClassicPieceGenerator::PieceList& pieces);
  // One refill of `count` (1 to 3) pieces by the strategy, checked as above.
  static Result Deal(GameInstanceData& game, const Bitboard& liveBoard, ClassicPieceGenerator::Strategy strategy,
                     int count);
  // A set of `count` shapes with a weight under the preset that passes, or nothing when none does.
  static std::optional<ClassicPieceGenerator::PieceList> SearchFairSet(const Bitboard& board,
                                                                       const std::string& preset, int count);
};
