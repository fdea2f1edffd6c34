// DailyReplay: plays a finished daily game again from its move log under the daily rules — the
// level's starting board with its block kinds, placements, line clears through the placed
// piece (a fixed block stays, a stacked tile loses its top block), collected target blocks,
// combos and streaks, the revive's fresh panel — and checks that it ends where the stored game
// ended: the same score, lines, placements, target progress, final board and result (won when
// every target is reached; failed with no offered piece fitting). The whole log is decoded
// first, so a damaged entry is refused up front with its number; a move that could not have
// been played stops the replay with its number; a log that ends early is refused for not
// reaching the stored result. Nothing stored is changed. Pure logic, no scene. Main thread.
#pragma once

#include "daily/DailyFinishedGame.h"
#include "engine/BoardBits.h"
#include "engine/GameMoveLog.h"
#include "engine/StreakCounter.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DailyReplay {
 public:
  struct Position {
    std::array<std::vector<std::string>, board_bits::CellCount> Tiles;  // block kinds, bottom first
    BoardBits Board = 0;
    std::array<uint32_t, 3> Panel{};  // shape masks; 0 = empty
    uint32_t Stack = 0;
    int64_t Score = 0;
    int Lines = 0;
    int Placements = 0;
    int Revives = 0;
    std::vector<LevelTargetInfo> Targets;
    bool Completed = false;
  };
  struct Result {
    std::string Error;
    Position Final;
    bool IsOk() const { return Error.empty(); }
  };

  DailyReplay() = default;
  DailyReplay(const DailyReplay&) = delete;
  DailyReplay& operator=(const DailyReplay&) = delete;

  // Decodes the game's log; "" when it can be played, else why not.
  std::string Load(const DailyFinishedGame& game);
  // Plays the next move; "" or why it cannot be played.
  std::string Step();
  bool AtEnd() const { return _next >= _moves.size(); }
  const Position& Current() const { return _position; }
  // The board in board-string form (the stored record's).
  std::vector<std::string> BoardStrings() const;

  // The whole game, checked against its stored result.
  static Result Run(const DailyFinishedGame& game);
  // The same for a file holding one finished daily game as JSON (`tessera --replay FILE`); only
  // a regular file of at most MaxFileBytes is read, and nothing is written.
  static constexpr size_t MaxFileBytes = 4u * 1024u * 1024u;
  static Result RunFile(const std::string& file);

 private:
  std::string Place(const GameMoveLog::Move& move);
  std::string SetBoard(const GameMoveLog::Move& move);
  std::string Park(const GameMoveLog::Move& move);
  void AddScore(int points);
  bool IsFixed(const std::string& id) const;

  std::vector<GameMoveLog::Move> _moves;
  size_t _next = 0;
  Position _position;
  std::unique_ptr<StreakCounter> _streak;
  // Block entries waiting for the board set or placement they describe.
  std::vector<GameMoveLog::Move> _pending;
  bool _boardLaid = false;
  std::string _plainBlockId;
  std::vector<std::string> _fixedBlockIds;
};
