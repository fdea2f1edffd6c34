// BarChart: a small bar chart on the UI canvas, drawn with plain UI rectangles (runtime Image
// nodes): a baseline, a top guide line with its value, and one bar per value scaled to the
// largest (or to a given top), each bar optionally with a caption under it and a value over it.
// Bars share the width evenly with a gap; a value of 0 still shows a sliver so the slot reads as
// played. SetBars rebuilds the bars; nothing animates. Main thread only.
#pragma once

#include "runtime/Component.h"
#include "runtime/Math.h"

#include <string>
#include <vector>

class Node;

struct BarChartBar {
  float Value = 0;
  Color Fill;
  std::string Caption;     // under the bar ("" for none)
  std::string ValueLabel;  // over the bar ("" for none)
};

class BarChart : public Component {
 public:
  // Canvas units kept under the bars for captions and over them for value labels.
  static constexpr float CaptionHeight = 30;
  static constexpr float ValueLabelHeight = 26;
  // The least height a bar of value 0 shows.
  static constexpr float SliverHeight = 3;

  // A chart filling a node of `size` placed like UITheme::UiNode.
  static BarChart* Create(Node* parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 position);

  // Replaces the bars. `top` is the value of a full bar; 0 or less: the largest value (at least 1).
  // `topLabel` is written at the top guide ("" hides the guide's label).
  void SetBars(const std::vector<BarChartBar>& bars, float top = 0, const std::string& topLabel = "");
  // A thin line across the chart at `value` on the current scale, with a label over the plot at
  // the right; hidden for a value below 0. Call after SetBars.
  void SetMarker(float value, Color color, const std::string& label);

  // The bar nodes, left to right (for tests and the state dump).
  const std::vector<Node*>& Bars() const { return _bars; }
  // The height a value gets on the current scale, in canvas units.
  float BarHeight(float value) const;
  float Top() const { return _top; }

 private:
  float PlotHeight() const;
  float PlotBottom() const;

  Vector2 _size;
  float _top = 1;
  bool _captions = false;
  bool _valueLabels = false;
  Node* _plot = nullptr;
  Node* _marker = nullptr;
  Node* _markerLabel = nullptr;
  std::vector<Node*> _bars;
};
