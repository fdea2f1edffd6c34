// ClassicHindsight: the game-over hint. It walks back through the placements of the last deal
// (RecentPlacementLog), most recent first, and asks the exact search (PlacementSearch) whether,
// from the board as it stood before that placement, the panel could have been emptied with a
// different first move (another piece or another place), so that the panel would have been
// refilled: every panel piece placed, or all but one placed and that one parked on the stack (a
// free stack, or one freed by placing the stacked piece too). The first such placement is the
// hint: that board and a ghost of the better first move. When no placement of the last deal has
// one, the answer is that no different move would have helped, true of those pieces there.
// With no position in the log (a game resumed after a restart), there is nothing to say.
#pragma once

#include "classic/RecentPlacementLog.h"
#include "engine/BoardBits.h"

#include <optional>

class ClassicHindsight {
 public:
  struct Hint {
    // True when a better move exists; false: no different move would have helped.
    bool Found = false;
    // The board to show: before the placement that could have gone better, or the final board.
    BoardBits Board = 0;
    // The better first move's tiles, and the tiles the player's move took there.
    BoardBits Ghost = 0;
    BoardBits Played = 0;
    // How many placements before the end the better move was (1 = the last one).
    int PlacementsBack = 0;
    // The way out parks one panel piece on the stack.
    bool ParksPiece = false;
  };

  // The hint for the game as the log holds it; nothing when the log holds no position.
  static std::optional<Hint> Analyse(const RecentPlacementLog& log);
};
