/*
 * Draws bars as flat rectangles under a single plot node that is thrown away and rebuilt for each
 * new set of values. SetBars first settles the scale and which label rows are needed, because
 * PlotBottom, PlotHeight and BarHeight all derive from those fields. SetMarker reads the same
 * fields to place its line, so it belongs after SetBars, which also discards the previous marker.
 */
#include "ui/screens/BarChart.h"

#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/RectTransform.h"
#include "runtime/Text.h"
#include "ui/theme/UITheme.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float GuideThickness = 2;
constexpr Color GuideColor = Color(0.42f, 0.45f, 0.56f, 0.35f);

// A plain rectangle: bottom-left corner at `at` inside the plot, `size` wide and high.
Image* Rectangle(Node* parent, const std::string& name, Vector2 at, Vector2 size, Color color) {
  Node* node = UITheme::UiNode(parent, name, {0, 0}, size, at, {0, 0});
  auto* image = node->AddComponent<Image>();
  image->SetColor(color);
  image->SetRaycastTarget(false);
  return image;
}
}  // namespace

BarChart* BarChart::Create(Node* parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 position) {
  Node* node = UITheme::UiNode(parent, name, anchor, size, position);
  auto* chart = node->AddComponent<BarChart>();
  chart->_size = size;
  return chart;
}

float BarChart::PlotBottom() const { return _captions ? CaptionHeight : 0; }

float BarChart::PlotHeight() const {
  // In a chart 200 high, captions and value labels leave 200 - 30 - 26 - 4 = 140 for the bars. The
  // floor of 1 keeps the height positive when the chart is smaller than its label rows.
  return std::max(1.0f, _size.y - PlotBottom() - (_valueLabels ? ValueLabelHeight : 0) - 4);
}

float BarChart::BarHeight(float value) const {
  // Written as a negation so that NaN gets the sliver too.
  if (!(value > 0)) return SliverHeight;
  // On a plot 140 high with top 200, a value of 50 gives 35, a value of 2 gives 1.4 and is raised
  // to 3, and 300 is cut to the full 140.
  return std::max(SliverHeight, PlotHeight() * std::min(value, _top) / _top);
}

void BarChart::SetBars(const std::vector<BarChartBar>& bars, float top, const std::string& topLabel) {
  // The marker and its label are children of the plot and go with it, so their pointers are
  // cleared to keep SetMarker from destroying them again.
  if (_plot != nullptr) Node::Destroy(_plot);
  _bars.clear();
  _marker = nullptr;
  _markerLabel = nullptr;
  float largest = 0;
  _captions = false;
  _valueLabels = false;
  for (const BarChartBar& bar : bars) {
    if (std::isfinite(bar.Value)) largest = std::max(largest, bar.Value);
    _captions = _captions || !bar.Caption.empty();
    _valueLabels = _valueLabels || !bar.ValueLabel.empty();
  }
  // The guide's label needs the same room over the plot as the bars' value labels.
  _valueLabels = _valueLabels || !topLabel.empty();
  // Stays positive even with no bars or only zeros, since BarHeight divides by it.
  _top = std::isfinite(top) && top > 0 ? top : std::max(largest, 1.0f);

  _plot = UITheme::StretchNode(&GetNode(), "Plot");
  const float bottom = PlotBottom();
  const float height = PlotHeight();
  Rectangle(_plot, "Baseline", {0, bottom - GuideThickness}, {_size.x, GuideThickness}, GuideColor.WithAlpha(0.8f));
  Rectangle(_plot, "TopGuide", {0, bottom + height}, {_size.x, GuideThickness}, GuideColor);
  if (!topLabel.empty()) {
    UITheme::Label(_plot, "TopLabel", topLabel, {0, 0}, {160, 24}, {80, bottom + height + 14}, UITheme::CaptionSize * 0.8f,
                   UITheme::InkSoft, TextAlign::MiddleLeft);
  }
  if (bars.empty()) return;
  const float slot = _size.x / static_cast<float>(bars.size());
  // Thin bars keep a one-unit gap; wide ones a third of the slot, so months read as separate.
  const float gap = slot > 24 ? slot / 3 : std::min(2.0f, slot / 4);
  for (size_t i = 0; i < bars.size(); ++i) {
    const BarChartBar& bar = bars[i];
    const float x = slot * static_cast<float>(i);
    const float barHeight = BarHeight(std::isfinite(bar.Value) ? bar.Value : 0);
    Image* image = Rectangle(_plot, "Bar" + std::to_string(i), {x + gap / 2, bottom}, {slot - gap, barHeight}, bar.Fill);
    _bars.push_back(&image->GetNode());
    if (!bar.Caption.empty()) {
      UITheme::Label(_plot, "Caption" + std::to_string(i), bar.Caption, {0, 0}, {slot, CaptionHeight - 4},
                     {x + slot / 2, CaptionHeight / 2 - 2}, UITheme::CaptionSize * 0.8f, UITheme::InkSoft);
    }
    if (!bar.ValueLabel.empty()) {
      UITheme::Label(_plot, "Value" + std::to_string(i), bar.ValueLabel, {0, 0}, {slot, ValueLabelHeight},
                     {x + slot / 2, bottom + barHeight + ValueLabelHeight / 2}, UITheme::CaptionSize * 0.7f,
                     UITheme::Ink, TextAlign::MiddleCenter, true);
    }
  }
}

void BarChart::SetMarker(float value, Color color, const std::string& label) {
  if (_marker != nullptr) Node::Destroy(_marker);
  if (_markerLabel != nullptr) Node::Destroy(_markerLabel);
  _marker = nullptr;
  _markerLabel = nullptr;
  // Checked after the old marker is gone, so a negative or non-finite value simply hides it.
  if (_plot == nullptr || !std::isfinite(value) || value < 0) return;
  // BarHeight lines the marker up with the top of a bar of equal value, so 0 sits at the sliver's
  // height and a value over the top stays at the guide.
  const float y = PlotBottom() + BarHeight(value);
  _marker = UITheme::UiNode(_plot, "Marker", {0, 0}, {_size.x, GuideThickness}, {0, y}, {0, 0.5f});
  auto* line = _marker->AddComponent<Image>();
  line->SetColor(color);
  line->SetRaycastTarget(false);
  if (!label.empty()) {
    // Written over the plot at the right in the line's colour, so no bar is hidden under it.
    const float labelY = PlotBottom() + PlotHeight() + 14;
    Text* text = UITheme::Label(_plot, "MarkerLabel", label, {0, 0}, {260, 24}, {_size.x - 130, labelY},
                                UITheme::CaptionSize * 0.8f, color, TextAlign::MiddleRight, true);
    _markerLabel = &text->GetNode();
  }
}
