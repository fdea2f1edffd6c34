/*
 * Keeps a chain of positions in step with a running game. SetPosition gives the starting point;
 * RecordPlacement checks a move against it, stores the move with the position it began from and
 * derives the next position itself. A placement therefore needs a position first, and a mismatch
 * drops the chain until SetPosition is called again. RestoreFrom feeds the same two calls from a
 * replay, so a resumed game passes the same checks as a live one.
 */
#include "classic/RecentPlacementLog.h"

#include "classic/ClassicReplay.h"

namespace {
RecentPlacementLog::Position PositionOf(const ClassicReplay::Position& replayed) {
  RecentPlacementLog::Position position;
  position.Board = replayed.Board;
  for (size_t i = 0; i < position.Panel.size(); ++i) position.Panel[i] = GameMoveLog::MaskOf(replayed.Panel[i]);
  position.Stack = GameMoveLog::MaskOf(replayed.Stack);
  return position;
}
}  // namespace

bool RecentPlacementLog::Position::SameAs(const Position& other) const {
  if (Board != other.Board || Stack.Cells() != other.Stack.Cells()) return false;
  for (size_t i = 0; i < Panel.size(); ++i) {
    if (Panel[i].Cells() != other.Panel[i].Cells()) return false;
  }
  return true;
}

bool RecentPlacementLog::RestoreFrom(const std::vector<std::string>& moveLog) {
  Clear();
  ClassicFinishedGame game;
  game.MoveLog = moveLog;
  ClassicReplay replay;
  if (!replay.Load(game).empty()) return false;
  while (!replay.AtEnd()) {
    // The move and the board are read before Step, which takes the replay on to the position after
    // the move.
    const GameMoveLog::Move move = *replay.NextMove();
    const BoardBits before = replay.Current().Board;
    if (!replay.Step().empty()) {
      Clear();
      return false;
    }
    const Position after = PositionOf(replay.Current());
    switch (move.Type) {
      case GameMoveLog::Kind::Deal:
      case GameMoveLog::Kind::Revive: SetPosition(after, true); break;
      case GameMoveLog::Kind::Place: {
        const ShapeMask shape = GameMoveLog::MaskOf(move.Shape);
        // What was filled before or covered by the piece, and is empty now, was cleared. With
        // tiles 0 and 1 filled, a piece on tile 2 and all three empty afterwards, this gives tiles
        // 0 to 2.
        const BoardBits cleared = (before | (shape.Cells() << move.Anchor)) & ~after.Board & board_bits::AllCells;
        RecordPlacement(after.Board, cleared, shape, move.Slot == GameMoveLog::StackSlot);
        break;
      }
      default:
        if (_current) SetPosition(after, false);
        break;
    }
  }
  return true;
}

void RecentPlacementLog::Clear() {
  _entries.clear();
  _current.reset();
  _deal = 0;
  _dealSeenFromItsStart = true;
}

void RecentPlacementLog::SetPosition(const Position& position, bool newDeal, bool seenFromItsStart) {
  _current = position;
  if (newDeal) {
    ++_deal;
    _dealSeenFromItsStart = seenFromItsStart;
  }
}

bool RecentPlacementLog::RecordPlacement(BoardBits boardAfter, BoardBits clearedTiles, const ShapeMask& shape,
                                         bool fromStack) {
  if (!_current || shape.IsEmpty()) {
    Clear();
    return false;
  }
  const Position before = *_current;
  // The piece took the tiles that are filled now or were cleared, and were free before.
  const BoardBits tiles = (boardAfter | clearedTiles) & ~before.Board & board_bits::AllCells;
  const auto low = static_cast<uint64_t>(tiles);
  // The zero tests come first because the builtin is undefined for 0. If the lowest taken tile is
  // 70, the low half is empty and bit 6 of the high half gives 64 + 6.
  const int anchor = tiles == 0 ? -1
                     : low != 0 ? __builtin_ctzll(low)
                                : 64 + __builtin_ctzll(static_cast<uint64_t>(tiles >> 64));
  int slot = -1;
  if (!fromStack) {
    for (int i = 0; i < PanelSize && slot < 0; ++i) {
      // Of equal shapes the leftmost slot is taken.
      if (!before.Panel[static_cast<size_t>(i)].IsEmpty() && before.Panel[static_cast<size_t>(i)].Cells() == shape.Cells()) slot = i;
    }
  }
  const bool stackMatches = !fromStack || (!before.Stack.IsEmpty() && before.Stack.Cells() == shape.Cells());
  // The shift is the lowest taken tile, so a match needs a mask whose lowest cell is bit 0.
  const bool matches = anchor >= 0 && (shape.Cells() << anchor) == tiles && (fromStack || slot >= 0) && stackMatches;
  if (!matches) {
    Clear();
    return false;
  }
  _entries.push_back({before, tiles, slot, _deal});
  while (_entries.size() > Capacity) _entries.pop_front();
  Position after = before;
  after.Board = boardAfter & board_bits::AllCells;
  if (slot >= 0) after.Panel[static_cast<size_t>(slot)] = ShapeMask();
  if (fromStack) after.Stack = ShapeMask();
  _current = after;
  return true;
}
