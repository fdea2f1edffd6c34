// GameConstants: the fixed scoring values shared by both modes. Header only.
#pragma once

struct GameConstants {
  static constexpr int BoardTileCount = 100;
  static constexpr int ComboMultiplier = 3;       // on the clearing points of a combo
  static constexpr int StreakMultiplier = 10;     // points per streak step
  static constexpr int ComboDestroyMinLines = 3;  // lines one placement must clear to be a combo
  static constexpr int BlockPlacementScore = 1;   // per block of a placed piece
  static constexpr int BlockDestroyScore = 1;     // per cleared block
  static constexpr int BlockCountPerLine = 10;
  static constexpr int StreakIntervalMax = 3;     // non-clearing placements in a row that end a streak
};
