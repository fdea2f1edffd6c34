/*
 * Replays a stored game's moves on a model of board, panel and stack, without touching any scene.
 * Run loads the log, calls Step until the end or the first refusal, then compares the position
 * reached with the stored record. Block entries gather in _pending, and the board set or placement
 * that follows uses them up, so their order in the log matters. A returned text is a refusal and
 * "" means success.
 */
#include "daily/DailyReplay.h"

#include "content/BlockTypes.h"
#include "engine/Bitboard.h"
#include "engine/GameConstants.h"
#include "engine/GameUtils.h"
#include "engine/ShapeMask.h"
#include "engine/KeptGameFile.h"

#include <fmt/format.h>

#include <algorithm>

namespace {
// An empty target list counts as not reached; all_of alone would call it complete before the first
// piece.
bool AllReached(const std::vector<LevelTargetInfo>& targets) {
  return !targets.empty() && std::all_of(targets.begin(), targets.end(), [](const auto& t) { return t.TargetCompleted(); });
}

std::string TargetsText(const std::vector<LevelTargetInfo>& targets) {
  std::string text;
  for (const LevelTargetInfo& target : targets) {
    if (!text.empty()) text += ", ";
    text += fmt::format("{}/{}", target.AmountCompleted, target.AmountRequire);
  }
  return text;
}
}  // namespace

// Resets what an earlier game left, so one object can load several games in turn. The streak
// counter stays null until a Start entry makes a new one.
std::string DailyReplay::Load(const DailyFinishedGame& game) {
  _moves.clear();
  _next = 0;
  _position = Position();
  _last = StepReport();
  _streak.reset();
  _pending.clear();
  _boardLaid = false;
  _plainBlockId = game.PlainBlockId;
  _fixedBlockIds = game.FixedBlockIds;
  _position.Targets = game.Targets;
  // The stored targets carry the progress of the finished game. The replay has to earn it again
  // from 0, because Run compares the two at the end.
  for (LevelTargetInfo& target : _position.Targets) target.AmountCompleted = 0;
  return GameMoveLog::DecodeForReplay(game.MoveLog, _moves);
}

bool DailyReplay::IsFixed(const std::string& id) const {
  return std::find(_fixedBlockIds.begin(), _fixedBlockIds.end(), id) != _fixedBlockIds.end();
}

// Only the first score target receives the points, while the total score grows even when the level
// has no such target.
void DailyReplay::AddScore(int points) {
  for (LevelTargetInfo& target : _position.Targets) {
    if (target.Type == LevelTargetType::Score) {
      target.AmountCompleted += points;
      break;
    }
  }
  _position.Score += points;
}

std::string DailyReplay::SetBoard(const GameMoveLog::Move& move) {
  // Checked before the first tile is changed, so a refused board leaves the position as it was.
  for (const GameMoveLog::Move& block : _pending) {
    if (((move.Tiles >> block.Anchor) & 1) == 0) return fmt::format("a block kind names tile {}, which the board leaves empty", block.Anchor);
  }
  for (int tile = 0; tile < board_bits::CellCount; ++tile) {
    std::vector<std::string>& blocks = _position.Tiles[static_cast<size_t>(tile)];
    blocks.clear();
    if (((move.Tiles >> tile) & 1) == 0) continue;
    // Several entries may name one tile and pile up in log order: A then B for tile 9 gives {A,
    // B}, with B on top. A filled tile that no entry names gets one plain block, so a set bit in
    // Board always has a block behind it.
    for (const GameMoveLog::Move& block : _pending) {
      if (block.Anchor == tile) blocks.push_back(block.BlockId);
    }
    if (blocks.empty()) blocks.push_back(_plainBlockId);
  }
  _position.Board = move.Tiles;
  _pending.clear();
  _boardLaid = true;
  return "";
}

// Makes its checks first and changes the position only after the last of them, so a refused
// placement leaves board, panel and stack alone. Afterwards the blocks are laid, full lines are
// found, top blocks are taken off, and the score, streak and completion follow in that order.
std::string DailyReplay::Place(const GameMoveLog::Move& move) {
  if (!_boardLaid) return "no level board was laid before it";
  if (_position.Completed) return "the level was already complete";
  const ShapeMask mask = GameMoveLog::MaskOf(move.Shape);
  if (mask.IsEmpty() || ((Bitboard(_position.Board).LegalAnchors(mask) >> move.Anchor) & 1) == 0) {
    return fmt::format("the piece does not fit at tile {}", move.Anchor);
  }
  const BoardBits piece = mask.Cells() << move.Anchor;
  // A placement lays one block per tile, so a second kind for the same tile is refused here,
  // unlike in SetBoard, where it is stacked.
  for (size_t i = 0; i < _pending.size(); ++i) {
    const int tile = _pending[i].Anchor;
    if (((piece >> tile) & 1) == 0) return fmt::format("a block kind names tile {}, which the piece does not cover", tile);
    for (size_t j = 0; j < i; ++j) {
      if (_pending[j].Anchor == tile) return fmt::format("two block kinds name tile {}", tile);
    }
  }
  // With an unknown slot there is no source to compare, and panel and stack keep what they hold.
  if (move.Slot != GameMoveLog::UnknownSlot) {
    uint32_t& source =
        move.Slot == GameMoveLog::StackSlot ? _position.Stack : _position.Panel[static_cast<size_t>(move.Slot)];
    if (source != move.Shape) {
      return move.Slot == GameMoveLog::StackSlot ? std::string("the stack held another piece")
                                                    : fmt::format("slot {} held another piece", move.Slot);
    }
    source = 0;
  }
  for (int tile = 0; tile < board_bits::CellCount; ++tile) {
    if (((piece >> tile) & 1) == 0) continue;
    std::string id = _plainBlockId;
    for (const GameMoveLog::Move& block : _pending) {
      if (block.Anchor == tile) id = block.BlockId;
    }
    _position.Tiles[static_cast<size_t>(tile)].push_back(std::move(id));
  }
  _pending.clear();
  BoardBits bits = _position.Board | piece;
  // Only the rows and columns through the placed piece clear; a line that stays full of fixed
  // blocks is not cleared again by a piece elsewhere.
  BoardBits full = 0;
  for (int tile = 0; tile < board_bits::CellCount; ++tile) {
    if (((piece >> tile) & 1) == 0) continue;
    const BoardBits row = board_bits::RowMask(tile / board_bits::Side);
    const BoardBits column = board_bits::ColumnMask(tile % board_bits::Side);
    if ((bits & row) == row) full |= row;
    if ((bits & column) == column) full |= column;
  }
  // Counts tiles, not lines. As full is a union of masks, a tile where a row and a column cross
  // counts once: with a side of 8 such a pair gives 15 records, not 16.
  const int records = board_bits::PopCount(full);
  std::vector<std::string> targetIds;
  for (const LevelTargetInfo& target : _position.Targets) {
    if (target.Type == LevelTargetType::Block) targetIds.push_back(target.CollectBlockId);
  }
  for (int tile = 0; tile < board_bits::CellCount; ++tile) {
    if (((full >> tile) & 1) == 0) continue;
    std::vector<std::string>& blocks = _position.Tiles[static_cast<size_t>(tile)];
    // Only the top block of a tile is collected and removed. From {A, B} the B counts and goes, A
    // stays, and the tile's bit stays set. A fixed top block counts towards its target too but is
    // not taken off.
    const std::string top = blocks.back();
    if (std::find(targetIds.begin(), targetIds.end(), top) != targetIds.end()) {
      for (LevelTargetInfo& target : _position.Targets) {
        // When two targets ask for the same block, only the first in the list advances.
        if (target.Type == LevelTargetType::Block && target.CollectBlockId == top) {
          target.AmountCompleted += 1;
          break;
        }
      }
    }
    if (!IsFixed(top)) blocks.pop_back();
    if (blocks.empty()) bits &= ~(board_bits::One << tile);
  }
  _position.Board = bits;
  const int lines = records > 0 ? GameUtils::LinesForRecordCount(static_cast<size_t>(records)) : 0;
  const bool combo = lines >= GameConstants::ComboDestroyMinLines;
  // A piece of 3 cells that clears 8 tiles earns 3 times BlockPlacementScore plus 8 times
  // BlockDestroyScore. The combo multiplier applies to the second part only.
  int points = mask.CellCount() * GameConstants::BlockPlacementScore;
  points += records * GameConstants::BlockDestroyScore * (combo ? GameConstants::ComboMultiplier : 1);
  AddScore(points);
  _last.Lines = lines;
  _last.Combo = combo;
  _last.Points = points;
  _position.Lines += lines;
  _position.Placements += 1;
  // Comes before the completion check, so streak points added through the callback can still
  // complete a score target. They go into StreakPoints and the score, not into _last.Points.
  if (_streak) _streak->AddPlacePieceCount(records > 0);
  _position.Completed = AllReached(_position.Targets);
  return "";
}

// A slot of 0 or more takes the piece out of the panel; with a negative slot no panel slot is
// emptied.
std::string DailyReplay::Park(const GameMoveLog::Move& move) {
  if (_position.Completed) return "the level was already complete";
  // The stacked piece parked again is no change; a panel piece needs a free stack.
  if (_position.Stack != 0 && (move.Slot >= 0 || _position.Stack != move.Shape)) return "the stack was already taken";
  if (move.Slot >= 0) {
    uint32_t& slot = _position.Panel[static_cast<size_t>(move.Slot)];
    if (slot != move.Shape) return fmt::format("slot {} held another piece", move.Slot);
    slot = 0;
  }
  _position.Stack = move.Shape;
  return "";
}

// Moves _next on only after success, so a refused move stays the next one. The report is cleared
// first and therefore describes this move alone; the number in the message counts from 1.
std::string DailyReplay::Step() {
  if (AtEnd()) return "the log has no more moves";
  const GameMoveLog::Move& move = _moves[_next];
  _last = StepReport();
  std::string why;
  // Waiting block kinds may be followed only by more of them, a board or a placement. Otherwise
  // they would be applied to a later move they do not describe.
  if (!_pending.empty() && move.Type != GameMoveLog::Kind::Block && move.Type != GameMoveLog::Kind::Board &&
      move.Type != GameMoveLog::Kind::Place) {
    why = "block kinds stand before a move that lays no blocks";
  } else {
    switch (move.Type) {
      case GameMoveLog::Kind::Start:
        // The callback keeps this object's address, which is one reason the class must not be
        // copied.
        _streak = std::make_unique<StreakCounter>([this](int count) {
          _last.Streak = count;
          _last.StreakPoints = GameUtils::GetStreakScore(count);
          AddScore(_last.StreakPoints);
        });
        break;
      case GameMoveLog::Kind::Deal: _position.Panel = move.Panel; break;
      case GameMoveLog::Kind::Place: why = Place(move); break;
      case GameMoveLog::Kind::Park: why = Park(move); break;
      case GameMoveLog::Kind::Revive:
        // A daily revive keeps the board and takes every piece away; a fresh panel is dealt next.
        for (int tile = 0; tile < board_bits::CellCount; ++tile) {
          // A tile named by the entry loses its whole stack, fixed blocks included. The list and
          // the board bit must be cleared together.
          if (((move.Tiles >> tile) & 1) != 0) _position.Tiles[static_cast<size_t>(tile)].clear();
        }
        _position.Board &= ~move.Tiles;
        _position.Panel = {};
        _position.Stack = 0;
        _position.Revives += 1;
        break;
      case GameMoveLog::Kind::Bonus: why = "a daily game has no bonus points"; break;
      case GameMoveLog::Kind::Board: why = SetBoard(move); break;
      case GameMoveLog::Kind::Block:
        // Bounds the waiting list at two entries per tile: with 64 tiles the 129th entry in a row
        // is refused.
        if (_pending.size() >= 2 * static_cast<size_t>(board_bits::CellCount)) {
          why = "too many block kinds in a row";
          break;
        }
        _pending.push_back(move);
        break;
      case GameMoveLog::Kind::Cut: why = "the log was cut at its bound"; break;
    }
  }
  if (!why.empty()) return fmt::format("move {} of {} cannot be played: {}", _next + 1, _moves.size(), why);
  ++_next;
  return "";
}

// Joins each tile's blocks bottom first, and an empty tile gives an empty string. Run compares the
// result with the stored board text for text, so order and delimiter must match that record.
std::vector<std::string> DailyReplay::BoardStrings() const {
  std::vector<std::string> board(board_bits::CellCount);
  for (size_t k = 0; k < board.size(); ++k) {
    for (const std::string& id : _position.Tiles[k]) {
      if (!board[k].empty()) board[k] += BoardBlockIdDelimiter;
      board[k] += id;
    }
  }
  return board;
}

// Totals and targets are compared first, then the board, then the outcome, and the first
// difference is the one reported. Final is filled even on an error and shows how far the replay
// came.
DailyReplay::Result DailyReplay::Run(const DailyFinishedGame& game) {
  Result result;
  DailyReplay replay;
  result.Error = replay.Load(game);
  while (result.Error.empty() && !replay.AtEnd()) result.Error = replay.Step();
  if (result.Error.empty() && !replay._pending.empty()) result.Error = "the log ends with block kinds no move lays";
  result.Final = replay.Current();
  if (!result.Error.empty()) return result;
  const Position& end = replay.Current();
  bool targetsMatch = end.Targets.size() == game.Targets.size();
  for (size_t i = 0; targetsMatch && i < end.Targets.size(); ++i) {
    targetsMatch = end.Targets[i] == game.Targets[i];
  }
  if (end.Score != game.Score || end.Lines != game.Lines || end.Placements != game.Placements || !targetsMatch) {
    result.Error = fmt::format(
        "the log does not lead to the stored result (replayed: score {}, {} lines, {} placements, targets {}; stored: "
        "score {}, {} lines, {} placements, targets {}), so it is cut short or damaged",
        end.Score, end.Lines, end.Placements, TargetsText(end.Targets), game.Score, game.Lines, game.Placements,
        TargetsText(game.Targets));
  } else if (replay.BoardStrings() != game.BlocksOnBoard) {
    result.Error = "the log does not lead to the stored final board, so it is cut short or damaged";
  } else if (end.Completed != game.Won) {
    result.Error = game.Won ? "the log does not reach every target, but the stored game was won"
                            : "the log reaches every target, but the stored game failed";
  } else if (!game.Won) {
    // A day is given up only when nothing offered fits.
    const Bitboard board(end.Board);
    // A lost game needs at least one piece on offer and none that fits. Without this flag an empty
    // panel and stack would pass as a loss.
    bool anyOffered = false;
    for (uint32_t shape : {end.Panel[0], end.Panel[1], end.Panel[2], end.Stack}) {
      if (shape == 0) continue;
      anyOffered = true;
      if (board.CanPlace(GameMoveLog::MaskOf(shape))) {
        result.Error = "the stored game failed while an offered piece still fits, so the log is cut short or damaged";
        break;
      }
    }
    if (result.Error.empty() && !anyOffered) result.Error = "the log ends with no piece offered, so it is cut short";
  }
  return result;
}

DailyReplay::Result DailyReplay::RunFile(const std::string& file) {
  Result result;
  std::optional<DailyFinishedGame> game = KeptGameFile::Read<DailyFinishedGame>(file, MaxFileBytes, "daily", result.Error);
  return game ? Run(*game) : result;
}
