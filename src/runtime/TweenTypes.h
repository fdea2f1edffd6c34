// Small types of the tween library shared by Tween, Sequence and TweenManager: the handle id,
// loop kinds and path spaces. Kept apart so headers that only pass tweens around stay cheap.
#pragma once

#include <cstdint>

// Slot index plus generation: a handle whose slot was reused has an older generation and is stale.
struct TweenId {
  static constexpr uint32_t NoIndex = 0xFFFFFFFFu;
  uint32_t Index = NoIndex;
  uint32_t Generation = 0;
  constexpr bool operator==(const TweenId&) const = default;
};

// How a tween with several loops plays each further loop.
enum class LoopType : uint8_t {
  Restart,      // from the start value again
  Yoyo,         // forwards, then backwards, and so on
  Incremental,  // each loop goes on from where the last one ended
};

// Whether path points are world positions or local positions of the node.
enum class PathSpace : uint8_t { World, Local };

// Loop count meaning "until killed".
inline constexpr int InfiniteLoops = -1;
