// HorizontalLayout: places the active children that have a RectTransform in a row inside this
// node's rect, left to right, with padding and spacing, aligned left, centre or right and
// centred vertically. Children keep their sizes; their anchors are set to the rect's left
// middle. Runs at Start and every Update (so it follows children switching on and off), or on
// demand with Apply(). Main thread only.
#pragma once

#include "runtime/Component.h"

enum class RowAlignment { Left, Center, Right };

struct LayoutPadding {
  float Left = 0, Right = 0, Top = 0, Bottom = 0;
};

class HorizontalLayout : public Component {
 public:
  float Spacing() const { return _spacing; }
  void SetSpacing(float spacing) { _spacing = spacing; }
  const LayoutPadding& Padding() const { return _padding; }
  void SetPadding(LayoutPadding padding) { _padding = padding; }
  RowAlignment Alignment() const { return _alignment; }
  void SetAlignment(RowAlignment alignment) { _alignment = alignment; }

  void Apply();
  void Start() override { Apply(); }
  void Update() override { Apply(); }

 private:
  float _spacing = 0;
  LayoutPadding _padding;
  RowAlignment _alignment = RowAlignment::Center;
};
