// LevelCheckBot: plays one daily level from its stored start with a greedy search bot and says
// whether it completes within a budget of placements. The deal follows the game's refill
// (authored pieces first, then shapes drawn by the level's preset with its special blocks, the
// panel's last slot drawn among fitting shapes when nothing before it fits, a met block target no
// longer dealt); the bot never uses the stack slot or a revive, and counts only the placed and
// cleared blocks as score (no combo or streak bonus). So it plays with less help than a player
// has, and a level it completes under a deal can be completed by a player dealt the same pieces.
// Draws come from the shared seeded source, so a seed repeats a run exactly. Tool code.
#pragma once

#include "content/BlockSO.h"
#include "content/Level.h"
#include "content/PieceSO.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LevelCheckBot {
 public:
  LevelCheckBot(std::vector<std::shared_ptr<BlockSO>> blocks, std::vector<std::shared_ptr<PieceSO>> pieces);

  struct Result {
    bool Completed = false;
    int Placements = 0;
    double MeanPlacements = 0;  // Check: the mean over its runs (all of them completed)
    std::string Reason;  // why it did not complete
  };
  // What keeps the level from being one of the two shapes the daily game assumes: a score level
  // (one Score target of 1..100000) or a collection level (Block targets of 1..1000, each with a
  // collectable kind and its special-block chance of 0.001..0.999); every block id on the board
  // and in the authored pieces must be a known kind, and every authored piece its shape's cells.
  // "" when the level is well formed.
  std::string FormatProblem(const Level& level) const;
  // One placement of a run: the piece as dealt, the tile its anchor went to, the board strings
  // after its lines cleared and the blocks it cleared (so the game's board and its cleared-block
  // records can be held against the bot's), and the bot's count for each target afterwards.
  struct Move {
    PieceInfo Piece;
    int X = 0;
    int Y = 0;
    std::vector<std::string> BoardAfter;
    int Cleared = 0;
    std::vector<int> TargetsAfter;  // per target of the level: its score or its collected blocks
  };
  // One run under `seed`; `moves`, when given, receives every placement in order.
  Result Play(const Level& level, uint64_t seed, int budget, std::vector<Move>* moves = nullptr) const;
  // Every seed in [firstSeed, firstSeed + runs) must complete; the first failure is returned.
  // On success Placements is the most any run needed.
  Result Check(const Level& level, uint64_t firstSeed, int runs, int budget) const;

 private:
  const BlockSO* FindBlock(const std::string& id) const;

  std::vector<std::shared_ptr<BlockSO>> _blocks;
  std::vector<std::shared_ptr<PieceSO>> _pieces;
  std::string _defaultBlockId;
};
