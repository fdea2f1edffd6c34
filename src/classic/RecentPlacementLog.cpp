#include "classic/RecentPlacementLog.h"

void RecentPlacementLog::Clear() {
  _entries.clear();
  _current.reset();
  _deal = 0;
}

void RecentPlacementLog::SetPosition(const Position& position, bool newDeal) {
  _current = position;
  if (newDeal) ++_deal;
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
  const int anchor = tiles == 0 ? -1
                     : low != 0 ? __builtin_ctzll(low)
                                : 64 + __builtin_ctzll(static_cast<uint64_t>(tiles >> 64));
  int slot = -1;
  if (!fromStack) {
    for (int i = 0; i < PanelSize && slot < 0; ++i) {
      if (!before.Panel[static_cast<size_t>(i)].IsEmpty() && before.Panel[static_cast<size_t>(i)].Cells() == shape.Cells()) slot = i;
    }
  }
  const bool stackMatches = !fromStack || (!before.Stack.IsEmpty() && before.Stack.Cells() == shape.Cells());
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
