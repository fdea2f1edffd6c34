// DailyLevelGenerator: proposes the daily levels of a month from a seed and keeps only those the
// check bot completes. Difficulty follows the week: 1 on Mondays, rising to 7 on Sundays; it
// chooses the piece preset, how heavy the board's motif is drawn, its stones, and the target
// sizes. Days alternate between score levels and block-collection levels (one or two of the five
// collectable kinds, the kinds taking turns through the month), the board is a mirrored motif
// (DailyBoardMotif) with the day's collectables set into it, and every level opens with two or
// three authored pieces. A proposal the bot cannot complete is eased and proposed again.
// Tool code; deterministic for a seed.
#pragma once

#include "tools/levels/LevelCheckBot.h"

#include "content/DailyLevelGroup.h"

#include <cstdint>
#include <string>
#include <vector>

class DailyLevelGenerator {
 public:
  DailyLevelGenerator(const LevelCheckBot& bot, std::vector<std::shared_ptr<BlockSO>> blocks,
                      std::vector<std::shared_ptr<PieceSO>> pieces);

  // Budget and runs the bot must complete a kept level in (the content check uses the same).
  static constexpr int PlacementBudget = 120;
  static constexpr int CheckRuns = 4;
  static constexpr uint64_t CheckSeed = 1;

  // What was kept for one day, for the generator's summary.
  struct DayReport {
    std::string Day;
    int Difficulty = 0;
    std::string Motif;
    std::string Targets;       // "score 260" or "Gem 12, Drop 6"
    double MeanPlacements = 0;  // the bot's placements to complete, over the check runs
    int Attempts = 0;           // proposals made before one was kept
    std::vector<std::string> Rejections;  // why each earlier proposal was not kept
  };

  // The month's group ("yyyy-MM"), one level per day; every level passed the check. Throws
  // std::runtime_error when a day finds no completable level (the block definitions lack a kind).
  DailyLevelGroup GenerateMonth(const std::string& month, uint64_t seed, std::vector<DayReport>* report = nullptr) const;
  // 1 (Monday) .. 7 (Sunday) for a day key; 1 for a text that is not a day.
  static int DifficultyOf(const std::string& day);

 private:
  Level Propose(const std::string& day, int difficulty, int attempt, DayReport& report) const;
  std::string IdNamed(const std::string& name) const;

  const LevelCheckBot& _bot;
  std::vector<std::shared_ptr<BlockSO>> _blocks;
  std::vector<std::shared_ptr<PieceSO>> _pieces;
};
