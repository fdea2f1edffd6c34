// TweenAnimationSamples: sample in-data for every catalogue animation, so the popup gallery,
// screenshots and tests can play any id with believable values (`Play(id, Sample(id), parent)`).
// Objects the real callers pass (start and end nodes, displays) are left out; the animations then
// use spots on screen. Also says which ids run until their owner destroys them.
#pragma once

#include "ui/animations/TweenAnimation.h"

#include <string>
#include <vector>

struct CurrencySO;

class TweenAnimationSamples {
 public:
  static AnimationInData Sample(const std::string& animationId);
  // A gold definition for the flying coins (lives for the whole run).
  static const CurrencySO* SampleGold();
  // Ids that loop until destroyed by id (their popup or owner ends them).
  static bool IsContinuous(const std::string& animationId);
  // Every id of the game's catalogue, in the order the gallery plays them.
  static std::vector<std::string> Ids();
};
