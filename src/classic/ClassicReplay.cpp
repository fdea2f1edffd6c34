/*
 * Plays a decoded move log on a bare Position, with no scene involved. Run calls Load, then Step
 * until the end or the first error, and then compares the outcome with the stored game; RunFile
 * puts a file read in front of that. Step hands placements to Place and handles the other kinds
 * itself. Errors travel as strings, with "" for success, and the streak counter adds its points to
 * the same score as the placements.
 */
#include "classic/ClassicReplay.h"

#include "engine/Bitboard.h"
#include "engine/GameConstants.h"
#include "engine/GameUtils.h"
#include "engine/ShapeMask.h"
#include "engine/KeptGameFile.h"

#include <fmt/format.h>

#include <limits>

namespace {
// The tiles of every full row and column.
BoardBits FullLines(BoardBits bits) {
  // Rows and columns are both tested against the untouched bits, so a row and a column that cross
  // are found together and their shared tile is set only once.
  BoardBits full = 0;
  for (int i = 0; i < board_bits::Side; ++i) {
    if ((bits & board_bits::RowMask(i)) == board_bits::RowMask(i)) full |= board_bits::RowMask(i);
    if ((bits & board_bits::ColumnMask(i)) == board_bits::ColumnMask(i)) full |= board_bits::ColumnMask(i);
  }
  return full;
}
}  // namespace

std::string ClassicReplay::Load(const ClassicFinishedGame& game) {
  // What an earlier game left goes first, so one object can load again. The streak counter stays
  // null until a Start entry creates it; placements before that feed no streak.
  _moves.clear();
  _next = 0;
  _position = Position();
  _last = StepReport();
  _streak.reset();
  return GameMoveLog::DecodeForReplay(game.MoveLog, _moves);
}

std::string ClassicReplay::Place(const GameMoveLog::Move& move) {
  const ShapeMask mask = GameMoveLog::MaskOf(move.Shape);
  // The refusals all come before the board, the score or the streak counter is touched. Step
  // relies on this: it can put the position back, but not the counter.
  if (mask.IsEmpty() || ((Bitboard(_position.Board).LegalAnchors(mask) >> move.Anchor) & 1) == 0) {
    return fmt::format("the piece does not fit at tile {}", move.Anchor);
  }
  if (move.Slot != GameMoveLog::UnknownSlot) {
    uint32_t& source =
        move.Slot == GameMoveLog::StackSlot ? _position.Stack : _position.Panel[static_cast<size_t>(move.Slot)];
    // 0: a piece the log did not see dealt (a tutorial step's), taken as it is.
    if (source != 0 && source != move.Shape) {
      return move.Slot == GameMoveLog::StackSlot ? std::string("the stack held another piece")
                                                    : fmt::format("slot {} held another piece", move.Slot);
    }
    source = 0;
  }
  const BoardBits bits = _position.Board | (mask.Cells() << move.Anchor);
  const BoardBits full = FullLines(bits);
  const int cleared = board_bits::PopCount(full);
  _position.Board = bits & ~full;
  const int lines = cleared > 0 ? GameUtils::LinesForRecordCount(static_cast<size_t>(cleared)) : 0;
  const bool combo = lines >= GameConstants::ComboDestroyMinLines;
  _last.Cleared = full;
  _last.Lines = lines;
  _last.Combo = combo;
  // A piece of 4 cells that clears 8 tiles earns 4 placement scores plus 8 destroy scores, the
  // latter times ComboMultiplier when the lines reach ComboDestroyMinLines.
  int points = mask.CellCount() * GameConstants::BlockPlacementScore;
  points += cleared * GameConstants::BlockDestroyScore * (combo ? GameConstants::ComboMultiplier : 1);
  _position.Score += points;
  _position.Lines += lines;
  _position.Placements += 1;
  if (combo) _position.Combos += 1;
  // Comes after _last holds the clear, because the callback made in Step writes the streak into
  // the same report and its points into the score.
  if (_streak) _streak->AddPlacePieceCount(cleared > 0);
  return "";
}

std::string ClassicReplay::Step() {
  if (AtEnd()) return "the log has no more moves";
  const GameMoveLog::Move& move = _moves[_next];
  // This copy undoes whatever a refused entry changed. _next stays put as well, so another Step
  // meets the same entry again.
  const Position before = _position;
  _last = StepReport();
  std::string why;
  switch (move.Type) {
    case GameMoveLog::Kind::Start:
      _streak = std::make_unique<StreakCounter>([this](int count) {
        _last.Streak = count;
        _last.StreakPoints = GameUtils::GetStreakScore(count);
        _position.Score += _last.StreakPoints;
      });
      break;
    case GameMoveLog::Kind::Deal: _position.Panel = move.Panel; break;
    case GameMoveLog::Kind::Place: why = Place(move); break;
    case GameMoveLog::Kind::Park: {
      // The stacked piece parked again is no change; a panel piece needs a free stack.
      if (_position.Stack != 0 && (move.Slot >= 0 || _position.Stack != move.Shape)) {
        why = "the stack was already taken";
        break;
      }
      if (move.Slot >= 0) {
        uint32_t& slot = _position.Panel[static_cast<size_t>(move.Slot)];
        // With an empty stack and shape 3 in slot 1, parking shape 3 from slot 1 leaves that slot
        // 0 and the stack 3. A slot that is already 0 passes, since its content is not known.
        if (slot != 0 && slot != move.Shape) {
          why = fmt::format("slot {} held another piece", move.Slot);
          break;
        }
        slot = 0;
      }
      _position.Stack = move.Shape;
      break;
    }
    case GameMoveLog::Kind::Revive: _position.Board &= ~move.Tiles; break;
    case GameMoveLog::Kind::Bonus: _position.Score += move.Points; break;
    case GameMoveLog::Kind::Board: _position.Board = move.Tiles; break;
    case GameMoveLog::Kind::Cut: why = "the log was cut at its bound"; break;
    case GameMoveLog::Kind::Block: why = "block kinds belong to daily games"; break;
  }
  if (!why.empty()) {
    _position = before;
    _last = StepReport();
    return fmt::format("move {} of {} cannot be played: {}", _next + 1, _moves.size(), why);
  }
  ++_next;
  return "";
}

ClassicReplay::Result ClassicReplay::Run(const ClassicFinishedGame& game) {
  Result result;
  ClassicReplay replay;
  result.Error = replay.Load(game);
  while (result.Error.empty() && !replay.AtEnd()) result.Error = replay.Step();
  // The position reached is reported even after an error, so the caller can see how far the replay
  // came.
  result.Final = replay.Current();
  if (!result.Error.empty()) return result;
  const Position& end = replay.Current();
  const BoardBits stored = Bitboard::FromBlocksOnBoard(game.BlocksOnBoard).Bits();
  if (end.Score != game.Score || end.Lines != game.Lines || end.Placements != game.Placements) {
    result.Error = fmt::format(
        "the log does not lead to the stored result (replayed: score {}, {} lines, {} placements; stored: score {}, "
        "{} lines, {} placements), so it is cut short or damaged",
        end.Score, end.Lines, end.Placements, game.Score, game.Lines, game.Placements);
  } else if (end.Board != stored) {
    result.Error = "the log does not lead to the stored final board, so it is cut short or damaged";
  }
  return result;
}

ClassicReplay::Result ClassicReplay::RunFile(const std::string& file) {
  Result result;
  std::optional<ClassicFinishedGame> game = KeptGameFile::Read<ClassicFinishedGame>(file, MaxFileBytes, "classic", result.Error);
  // Without a game, the result carries the error string handed to Read and a default Final.
  return game ? Run(*game) : result;
}
