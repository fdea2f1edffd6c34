// ClassicReplay: plays a finished classic game again from its move log, move by move, under the
// classic rules (placements, line clears, combos, streaks, revives, treasure points), and checks
// that it ends where the stored game ended: the same score, lines, placements and final board.
// The whole log is decoded before the first move, so a damaged entry is refused up front with
// the entry's number; a move that could not have been played (a piece over taken tiles, a shape
// the slot did not hold) stops the replay with its number; a log that ends early is refused for
// not reaching the stored result. Nothing stored is changed. Pure logic, no scene. Main thread.
#pragma once

#include "classic/ClassicFinishedGame.h"
#include "engine/GameMoveLog.h"
#include "engine/BoardBits.h"
#include "engine/StreakCounter.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ClassicReplay {
 public:
  struct Position {
    BoardBits Board = 0;
    std::array<uint32_t, 3> Panel{};  // shape masks; 0 = empty or not known
    uint32_t Stack = 0;
    int64_t Score = 0;
    int Lines = 0;
    int Placements = 0;
    int Combos = 0;
  };
  // What the last Step did on the board, for a viewer that shows it.
  struct StepReport {
    BoardBits Cleared = 0;  // tiles of the lines the placement completed
    int Lines = 0;
    bool Combo = false;
    int Streak = 0;         // the streak count the placement raised, 0 for none
    int StreakPoints = 0;
  };
  struct Result {
    std::string Error;
    Position Final;
    bool IsOk() const { return Error.empty(); }
  };

  ClassicReplay() = default;
  ClassicReplay(const ClassicReplay&) = delete;
  ClassicReplay& operator=(const ClassicReplay&) = delete;

  // Decodes the game's log; "" when it can be played, else why not.
  std::string Load(const ClassicFinishedGame& game);
  // Plays the next move; "" or why it cannot be played (nothing changes then).
  std::string Step();
  bool AtEnd() const { return _next >= _moves.size(); }
  size_t MoveCount() const { return _moves.size(); }
  size_t NextIndex() const { return _next; }
  const Position& Current() const { return _position; }
  const StepReport& LastStep() const { return _last; }
  // The move Step plays next, or nullptr at the end.
  const GameMoveLog::Move* NextMove() const { return AtEnd() ? nullptr : &_moves[_next]; }

  // The whole game, checked against its stored result.
  static Result Run(const ClassicFinishedGame& game);
  // The same for a file holding one finished game as JSON (`tessera --replay FILE`); only a
  // regular file of at most MaxFileBytes is read, and nothing is written.
  static constexpr size_t MaxFileBytes = 4u * 1024u * 1024u;
  static Result RunFile(const std::string& file);

 private:
  std::string Place(const GameMoveLog::Move& move);
  std::vector<GameMoveLog::Move> _moves;
  size_t _next = 0;
  Position _position;
  StepReport _last;
  std::unique_ptr<StreakCounter> _streak;
};
