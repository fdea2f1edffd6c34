/*
 * Watches everything below a root node frame by frame and boils it down to a few figures: the
 * highest visible alpha, its fastest change, the most reversals of one graphic, and whether nodes
 * moved or appeared. Sample is meant to be called once per frame with the seconds passed; the
 * first call sets the baseline for nodes.
 */
#include "support/MotionTrace.h"

#include "runtime/CanvasGroup.h"
#include "runtime/Graphic.h"

#include <algorithm>
#include <cmath>

namespace {
// How much of its drawn area a node shows, from the scales between it and the root (a part
// shrunk to nothing shows none; one grown past its size counts as whole).
float AreaShare(const Node& node, const Node* root) {
  float share = 1;
  for (const Node* at = &node; at != nullptr && at != root; at = at->Parent()) {
    share *= std::abs(at->LocalScale().x * at->LocalScale().y);
  }
  // Only the final product is capped: a part at 0.5 by 0.5 under a parent at 2 by 2 gives 0.25 * 4
  // = 1.
  return std::min(share, 1.0f);
}

bool Near(Vector3 a, Vector3 b) {
  return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f && std::abs(a.z - b.z) < 1e-3f;
}
}  // namespace

MotionTrace::MotionTrace(Node* root) : _root(root) {}

void MotionTrace::Step(Series& series, float alpha, double seconds) {
  const float change = alpha - series.Last;
  // Going from 0 to 0.5 in 0.1 seconds is a rate of 5 per second. Zero seconds would divide by
  // zero.
  if (seconds > 0) _maxRate = std::max(_maxRate, static_cast<float>(std::abs(change) / seconds));
  // Smaller changes set no direction, so rounding noise never counts as a reversal; 0.2, 0.6, 0.4
  // counts one.
  if (std::abs(change) > 1e-4f) {
    const int direction = change > 0 ? 1 : -1;
    if (series.Direction != 0 && direction != series.Direction) ++series.Reversals;
    series.Direction = direction;
    _maxReversals = std::max(_maxReversals, series.Reversals);
  }
  series.Last = alpha;
  _peak = std::max(_peak, alpha);
}

void MotionTrace::Sample(double seconds) {
  for (auto& [graphic, series] : _graphics) series.Seen = false;
  if (Node* root = _root.Get()) {
    root->VisitDepthFirst([&](Node& node) {
      if (&node != root) {
        const Pose pose{node.LocalPosition(), node.LocalEulerAngles(), node.LocalScale()};
        auto found = _poses.find(&node);
        if (found == _poses.end()) {
          if (!_first) _newNodes = true;
          _poses.emplace(&node, pose);
        } else if (!Near(found->second.Position, pose.Position) || !Near(found->second.Euler, pose.Euler) ||
                   !Near(found->second.Scale, pose.Scale)) {
          // The stored pose is the first one seen and is not updated, so slow drift adds up.
          _moved = true;
        }
      }
      // Poses are compared before this exit, so hidden nodes are tracked too.
      if (!node.IsActiveInHierarchy()) return;
      for (const auto& component : node.Components()) {
        const auto* graphic = dynamic_cast<const Graphic*>(component.get());
        if (graphic == nullptr || !graphic->IsEnabled()) continue;
        Series& series = _graphics[graphic];
        series.Seen = true;
        Step(series, graphic->Alpha() * CanvasGroup::AlphaAt(node) * AreaShare(node, root), seconds);
      }
    });
  }
  // A graphic hidden or gone since the last frame is drawn at 0.
  for (auto& [graphic, series] : _graphics) {
    if (!series.Seen && series.Last != 0) Step(series, 0, seconds);
  }
  _first = false;
}

bool MotionTrace::ShowsAnything(float alpha) const {
  return std::any_of(_graphics.begin(), _graphics.end(),
                     [alpha](const auto& entry) { return entry.second.Seen && entry.second.Last > alpha; });
}
