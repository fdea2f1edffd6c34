/*
 * Counts clearing placements in a row, tolerating a limited number of misses between them, and
 * picks a sound to match the streak.
 */
#include "engine/StreakCounter.h"

#include "engine/EngineSound.h"
#include "engine/GameConstants.h"

#include <algorithm>

StreakCounter::StreakCounter(std::function<void(int)> streakTriggeredCallback)
    : _callback(std::move(streakTriggeredCallback)), _pieceCountSinceDestroy(GameConstants::StreakIntervalMax) {}

std::string StreakCounter::ClearingSoundFor(int streakCount) {
  if (_clearingSounds.empty()) return "";
  if (streakCount < 1) return _clearingSounds.front();
  // Streaks past the list keep its last sound: with three sounds, streak 5 plays index 2.
  size_t index = std::min(static_cast<size_t>(streakCount), _clearingSounds.size() - 1);
  return _clearingSounds[index];
}

void StreakCounter::AddPlacePieceCount(bool blockDestroy) {
  if (!blockDestroy) {
    ++_pieceCountSinceDestroy;
    // From -1 the next clear gives 0, which plays a sound but triggers no callback; the one after
    // gives 1 and does.
    if (_pieceCountSinceDestroy >= GameConstants::StreakIntervalMax) _streakCount = -1;
    return;
  }
  _pieceCountSinceDestroy = 0;
  ++_streakCount;
  EngineSound::PlayOneShot(ClearingSoundFor(_streakCount), 1.0f);
  if (_streakCount > 0 && _callback) _callback(_streakCount);
}
