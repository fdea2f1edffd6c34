// BlockAnimation: the record of one cleared tile — the id of the block that was on top, the
// tile's coordinates and the block's world position when it was cleared — plus the handles the
// destroy sweep fills in (its tween, the flying object, start and completion callbacks). The
// board makes these; the modes and the destroy sweep read them. Plain value.
#pragma once

#include "runtime/Math.h"
#include "runtime/Node.h"

#include <cstdint>
#include <functional>
#include <string>

struct BlockAnimation {
  std::string BlockId;
  int X = 0;
  int Y = 0;
  Vector3 InitialPosition;
  uint64_t Tween = 0;       // the sweep's tween, 0 for none
  NodeRef AnimationObject;  // the object that flies or fades
  std::function<void()> OnStart;
  std::function<void()> OnComplete;

  BlockAnimation() = default;
  BlockAnimation(std::string blockId, int x, int y, Vector3 initialPosition)
      : BlockId(std::move(blockId)), X(x), Y(y), InitialPosition(initialPosition) {}
  // A record of a tile made by hand (classic revive): the default block id.
  BlockAnimation(int x, int y, Vector3 initialPosition);
  // Same id, coordinates and position; no handles or callbacks.
  static BlockAnimation CopyOf(const BlockAnimation& other) {
    return BlockAnimation(other.BlockId, other.X, other.Y, other.InitialPosition);
  }
};
