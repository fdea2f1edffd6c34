// RecentPlacementLog: the last few placements of the running classic game, kept in memory only
// for the game-over hint (ClassicHindsight). Each entry holds the position before the move (the
// board's occupancy and the panel's shapes), the tiles the piece took and which deal it belonged
// to, and what the stack held. The manager tells it the position after a refill, a park on the stack and a revive (a
// revive starts a new deal: moves before it are not second-guessed), and reports each placement
// with the board after its clears and the tiles cleared. A placement that does not match the
// position the log holds (the log fell out of step) empties the log, so the hint never reasons
// from a wrong board. Holds at most Capacity entries, dropping the oldest. A resumed game
// rebuilds it from the stored move log (RestoreFrom), so the hint reaches back past a restart.
// Main thread.
#pragma once

#include "engine/BoardBits.h"
#include "engine/ShapeMask.h"

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

class RecentPlacementLog {
 public:
  static constexpr size_t Capacity = 12;
  static constexpr int PanelSize = 3;

  struct Position {
    bool SameAs(const Position& other) const;
    BoardBits Board = 0;
    // The panel's shapes, left to right; empty slots are empty masks.
    std::array<ShapeMask, PanelSize> Panel{};
    // The stacked piece's shape; empty when the stack is free.
    ShapeMask Stack;
  };
  struct Entry {
    Position Before;
    // The tiles the placed piece covered (before any clear).
    BoardBits Tiles = 0;
    // The panel slot it came from, or -1 for the stack.
    int Slot = -1;
    int Deal = 0;
  };

  // Forgets everything (a new or restored game).
  void Clear();
  // Rebuilds the log from a game's stored move log (GameMoveLog); false (and empty) when the
  // move log cannot be replayed.
  bool RestoreFrom(const std::vector<std::string>& moveLog);
  // The position now; `newDeal` after a refill or a revive. `seenFromItsStart` false when the
  // deal began before the log (a stored game resumed with a panel half played).
  void SetPosition(const Position& position, bool newDeal, bool seenFromItsStart = true);
  // A placement: the board after its clears, the tiles cleared, the shape placed, and whether
  // it came from the stack. Answers false (and empties the log) when it does not fit the log.
  bool RecordPlacement(BoardBits boardAfter, BoardBits clearedTiles, const ShapeMask& shape, bool fromStack);

  bool HasPosition() const { return _current.has_value(); }
  const std::optional<Position>& Current() const { return _current; }
  int CurrentDeal() const { return _deal; }
  // Whether every placement of the current deal is in the log.
  bool IsDealSeenFromItsStart() const { return _dealSeenFromItsStart; }
  const std::deque<Entry>& Entries() const { return _entries; }

 private:
  std::deque<Entry> _entries;
  std::optional<Position> _current;
  int _deal = 0;
  bool _dealSeenFromItsStart = true;
};
