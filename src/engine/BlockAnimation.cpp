/*
 * Builds a handle-free record whose id comes from the block instance manager.
 */
#include "engine/BlockAnimation.h"

#include "engine/BlockInstanceManager.h"

BlockAnimation::BlockAnimation(int x, int y, Vector3 initialPosition)
    : BlockId(BlockInstanceManager::DefaultBlockId()), X(x), Y(y), InitialPosition(initialPosition) {}
