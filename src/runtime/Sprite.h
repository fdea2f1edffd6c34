// Sprite: a picture drawn in world space, centred on its node, Size world units across (one
// tile by default) before the node's scale. Colour and alpha tint it (Graphic). Sprites draw
// sorted by SortingLayer, then SortingOrder, then hierarchy order. A sprite can keep named
// looks ("normal", "highlight", "disabled", "fail", "shadow", ...) and swap its picture by look
// name; an unknown look logs a warning and keeps the current one. A picture name that the
// library lacks draws nothing. A sliced sprite keeps its picture's border at SliceScale world
// units per pixel and stretches only the middle, so a frame's corners look the same at any size.
// Main thread only.
#pragma once

#include "runtime/Graphic.h"

#include <string>
#include <utility>
#include <vector>

class Picture;

class Sprite : public Graphic {
 public:
  explicit Sprite(std::string pictureName = "") : _pictureName(std::move(pictureName)) {}

  const std::string& PictureName() const { return _pictureName; }
  void SetPicture(const std::string& pictureName);
  // The picture from the library (cached), or nullptr.
  const Picture* GetPicture() const;

  Vector2 Size() const { return _size; }
  void SetSize(Vector2 size) { _size = size; }
  int SortingLayer() const { return _sortingLayer; }
  void SetSortingLayer(int layer) { _sortingLayer = layer; }
  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order) { _sortingOrder = order; }

  // Nine-slice drawing (needs a picture with a border; without one it stretches as usual).
  bool IsSliced() const { return _sliced; }
  float SliceScale() const { return _sliceScale; }
  void SetSliced(bool sliced, float sliceScale = 0.01f) {
    _sliced = sliced;
    _sliceScale = sliceScale;
  }

  // Registers the picture shown for a look.
  void SetLookPicture(const std::string& look, const std::string& pictureName);
  // Switches to a look. The first switch remembers the current picture as "normal" unless a
  // "normal" look was given. Answers false (and logs) for a look never registered.
  bool SetLook(const std::string& look);
  const std::string& Look() const { return _look; }
  bool HasLook(const std::string& look) const;

  // The four corners in world space, counter-clockwise from the lower left.
  void WorldCorners(Vector3 out[4]) const;

 private:
  std::string _pictureName;
  mutable const Picture* _cached = nullptr;
  mutable uint32_t _cachedGeneration = 0;
  mutable std::string _cachedName;
  Vector2 _size{1, 1};
  int _sortingLayer = 0;
  int _sortingOrder = 0;
  bool _sliced = false;
  float _sliceScale = 0.01f;
  std::string _look = "normal";
  std::vector<std::pair<std::string, std::string>> _looks;
};
