// Physics2D: point hit tests against the BoxCollider2D components of the running scenes.
// A layer mask has bit n set for node layer n (AllLayers takes every layer); an empty tag takes
// any tag. "Topmost" is the collider drawn on top: the collider's node's Sprite sorting layer,
// then sorting order (no sprite counts as layer 0, order 0), then later in the hierarchy first.
// Main thread only.
#pragma once

#include "runtime/Math.h"

#include <string>
#include <vector>

class BoxCollider2D;

class Physics2D {
 public:
  static constexpr int AllLayers = ~0;

  // The topmost collider under the point, or nullptr.
  static BoxCollider2D* OverlapPoint(Vector2 worldPoint, int layerMask = AllLayers, const std::string& tag = "");
  // Every collider under the point, topmost first.
  static std::vector<BoxCollider2D*> OverlapPointAll(Vector2 worldPoint, int layerMask = AllLayers,
                                                     const std::string& tag = "");
  // Bit mask for one layer (0..31); other values give an empty mask.
  static int LayerBit(int layer) { return layer >= 0 && layer < 32 ? static_cast<int>(1u << layer) : 0; }
};
