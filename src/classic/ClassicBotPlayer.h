// ClassicBotPlayer: a simple greedy player for classic games, for tools, benchmarks and scene
// tests. ChooseMove picks, among the panel pieces and the stack piece, the placement that clears
// the most lines and then leaves the fewest free tiles with no free neighbour; when nothing fits
// it parks an unfitting panel piece in an empty stack. PlayWholeGame plays one game on a bare
// occupancy board with the classic strategies and scoring rules (no scene nodes, no storage, no
// revives) until no offered piece fits. Uses the shared random source through the strategies.
// Needs the definition registry and a PieceInstanceManager. Main thread.
#pragma once

#include "classic/ClassicPieceGenerator.h"
#include "content/PieceInfo.h"
#include "engine/Bitboard.h"

#include <array>
#include <optional>

class ClassicBotPlayer {
 public:
  struct Move {
    bool FromStack = false;
    int Slot = 0;           // panel slot when not from the stack
    bool ToStack = false;   // park the panel piece in the stack
    int Anchor = 0;         // board index of the piece's anchor cell
  };
  using Panel = std::array<std::optional<PieceInfo>, 3>;

  // The move to make, or nothing when no piece can be placed or parked.
  static std::optional<Move> ChooseMove(const Bitboard& board, const Panel& panel, const std::optional<PieceInfo>& stack);

  struct GameResult {
    int Score = 0;
    int Placements = 0;
    int Lines = 0;
  };
  // One whole game; stops at `maxPlacements` if it gets that far.
  static GameResult PlayWholeGame(ClassicPieceGenerator::Strategy strategy, int maxPlacements = 5000);
};
