// PlayEngineUtil: the board's destroy sweep. DestroyBlockList plays a short destroy effect on every
// cleared tile in a sweeping order — cleared rows from the left (0.03 s per tile), cleared columns
// from the top, a crossing tile once with its column, and lists without a complete line by their
// column — and fills each record's Tween and AnimationObject. Effects live under the animation
// manager's block-destroy container (switched on when off; the active scene root when there is no
// manager). The effect is a copy of the template set with SetDestroyEffectTemplate, or the game's
// SingleBlockDestroy look. A missing or empty list does nothing. Main thread only.
#pragma once

#include "engine/BlockAnimation.h"

#include <cstddef>
#include <utility>
#include <vector>

class Node;

class PlayEngineUtil {
 public:
  // Seconds between two neighbouring tiles of the sweep.
  static constexpr float SweepStep = 0.03f;

  static void DestroyBlockList(std::vector<BlockAnimation>* blockDestroyAnimations);
  // The sweep's plan: (index into the list, delay) in the order the effects are started. Each
  // record appears at most once.
  static std::vector<std::pair<size_t, float>> DestroySchedule(const std::vector<BlockAnimation>& blockDestroyAnimations);
  // Plays the destroy effect of one record after `delay` seconds.
  static void AnimateBlockDestroy(BlockAnimation& blockAnimation, float delay);
  // Whether any group holds exactly `maxBlocksPerRowOrColumn` records.
  static bool CanFillRowOrColumn(const std::vector<std::vector<size_t>>& groups, size_t maxBlocksPerRowOrColumn);

  // The scene's destroy-effect template (a node with SingleBlockDestroy); nullptr: the built-in look.
  static void SetDestroyEffectTemplate(Node* effectTemplate);
};
