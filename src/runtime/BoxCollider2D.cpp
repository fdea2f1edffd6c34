/*
 * Tests a point by moving it into the node's local space, where a turned box lies along the axes.
 */
#include "runtime/BoxCollider2D.h"

#include "runtime/Node.h"

#include <cmath>

bool BoxCollider2D::OverlapPoint(Vector2 worldPoint) const {
  Vector3 scale = GetNode().LossyScale();
  if (scale.x == 0 || scale.y == 0) return false;  // a collapsed box has no inside
  Vector3 local = GetNode().InverseTransformPoint({worldPoint.x, worldPoint.y, 0});
  float dx = std::fabs(local.x - _offset.x);
  float dy = std::fabs(local.y - _offset.y);
  const float epsilon = 1e-5f;
  // Width 2 with offset 0.5 accepts local x from -0.5 to 1.5, give or take epsilon.
  return dx <= _size.x / 2 + epsilon && dy <= _size.y / 2 + epsilon;
}
