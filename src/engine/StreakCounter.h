// StreakCounter: counts clearing placements that follow each other closely (at most two
// non-clearing placements in between). The first clearing placement starts the streak at 0;
// each further one raises it and calls the callback with the new count; three non-clearing
// placements in a row end it. Every clearing placement plays the clearing sound for its count.
// One per running game, not stored. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

class StreakCounter {
 public:
  explicit StreakCounter(std::function<void(int)> streakTriggeredCallback);

  // One placement; `blockDestroy` tells whether it cleared at least one line.
  void AddPlacePieceCount(bool blockDestroy);

  int StreakCount() const { return _streakCount; }
  int PieceCountSinceDestroy() const { return _pieceCountSinceDestroy; }

  // The clearing sounds in streak order (the content registry sets them; at least one).
  static void SetClearingSounds(std::vector<std::string> sounds) { _clearingSounds = std::move(sounds); }
  static const std::vector<std::string>& ClearingSounds() { return _clearingSounds; }
  // The clip a streak count plays: the first below 1, else index min(count, size - 1).
  static std::string ClearingSoundFor(int streakCount);

 private:
  std::function<void(int)> _callback;
  int _pieceCountSinceDestroy;
  int _streakCount = -1;

  // The built-in rising clearing sounds until the content registry supplies its own.
  static inline std::vector<std::string> _clearingSounds = {"combo_1", "combo_2", "combo_3", "combo_4",
                                                            "combo_5", "combo_6", "combo_7", "combo_8"};
};
