// BoxCollider2D: a box in the world for point hit tests, Size world units across around the
// node's position plus Offset, turned and scaled with the node. Physics2D finds it by layer and
// tag. Disabled colliders and colliders of inactive nodes take no hits.
#pragma once

#include "runtime/Component.h"
#include "runtime/Math.h"

class BoxCollider2D : public Component {
 public:
  Vector2 Size() const { return _size; }
  void SetSize(Vector2 size) { _size = size; }
  Vector2 Offset() const { return _offset; }
  void SetOffset(Vector2 offset) { _offset = offset; }

  // Whether a world point lies inside (edges included).
  bool OverlapPoint(Vector2 worldPoint) const;

 private:
  Vector2 _size{1, 1};
  Vector2 _offset;
};
