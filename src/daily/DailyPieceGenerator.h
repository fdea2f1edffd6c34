// DailyPieceGenerator: the daily panel refills. The common refill offers the level's authored
// pieces first, in order (the shortened sequence stays in the record), then preset draws, the
// last one drawn among the shapes that fit when none of the earlier ones does. The reward refill,
// used right after a revive, offers the shapes that complete the most lines on the board, then
// other shapes that fit, then any shape of the preset. Both always end and answer one piece per
// slot (an unrestricted draw when nothing fits, so the no-space step can end the game). Pure over
// the record and the live occupancy; draws use the shared random source. Main thread.
#pragma once

#include "engine/PresetPieceDraw.h"

class DailyPieceGenerator {
 public:
  using PieceList = PresetPieceDraw::PieceList;

  DailyPieceGenerator(GameInstanceData& game, const Bitboard& liveBoard) : _game(game), _board(liveBoard) {}

  PieceList Common(int count);
  PieceList Reward(int count);

 private:
  GameInstanceData& _game;
  const Bitboard& _board;
};
