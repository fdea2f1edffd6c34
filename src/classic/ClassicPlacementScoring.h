// ClassicPlacementScoring: what the classic game does with each placement and each bonus — the
// placement and clear points, the counters of the game, the lifetime accumulation, combo gold
// (only once the tutorial is over, paid the frame after), the streak bonus and its text over the
// board, the new-record check with its tip, and the award bar that opens the treasure box each
// time the accumulation passes a multiple of the target. Part of ClassicGameManager (it works on
// the manager's game and statistics and saves through it); the small rules are static so they can
// be checked alone. Main thread.
#pragma once

#include "classic/ScoreRecordType.h"
#include "engine/BlockAnimation.h"
#include "runtime/Math.h"
#include "runtime/Routine.h"

#include <string_view>
#include <vector>

class ClassicGameManager;
class PieceInstance;

class ClassicPlacementScoring {
 public:
  // The award target used when the configured one is 0 or less.
  static constexpr int DefaultAwardTarget = 500;

  explicit ClassicPlacementScoring(ClassicGameManager& manager) : _manager(manager) {}

  // A piece placed on the board; `removed` holds the cleared blocks (nullptr: no line).
  void OnPiecePlaced(PieceInstance* piece, std::vector<BlockAnimation>* removed);
  // The streak counter reports streak count n >= 1.
  void OnStreak(int streakCount);
  // A score treasure has landed.
  void AddTreasureScore(int value);
  // Rolls the records over, checks the score and shows the tip of a newly beaten record.
  void CheckNewRecord();
  // Moves the award bar to the accumulation (and opens the box when a multiple was passed).
  void UpdateAwardBar();

  // The streak text's position: the last clear's x held to 1..6, its y and z.
  static Vector3 StreakTextPosition(const Vector3& lastClearPosition);
  // The localisation key of a record's tip ("" for NONE).
  static std::string_view RecordTipKey(ScoreRecordType type);
  // Where the award bar goes for an accumulation: p = (accumulation mod T) / T with T the target
  // (the default for 0 or less); when p is below the bar's progress a multiple was passed, so the
  // bar refills from empty and the box opens.
  struct AwardStep {
    float Progress = 0;
    bool FromEmpty = false;
    bool OpensBox = false;
  };
  static AwardStep AwardBarStep(int accumulation, int target, float currentProgress);

 private:
  Routine ComboReward(int lines);
  void AddPoints(int points);

  ClassicGameManager& _manager;
};
