// ProgressBar: a horizontal fill bar with a border, an optional tail indicator that rides the end
// of the fill and an optional tail effect. UpdateProgress clamps the value to 0..1, stores it in
// Progress and either sets the bar at once or animates fill and tail (out-circular) over
// animationDuration, the tail optionally pulsing. A new update while one animates completes the
// running one first, so the bar never stops between two values. Used by the classic award bar and
// the daily screens. The tweens are tied to the bar's node and die with it. Main thread only.
#pragma once

#include "runtime/Component.h"
#include "runtime/Math.h"
#include "runtime/Sequence.h"

class Image;
class Node;

class ProgressBar : public Component {
 public:
  // The last value set, 0..1.
  float Progress = 0;

  // Scene parts; the fill is an Image of type Filled. Tail image and effect may be absent.
  Image* fillImage = nullptr;
  Image* borderImage = nullptr;
  Image* tailImage = nullptr;
  Node* tailEffect = nullptr;  // moved through its parent node
  bool animationEffect = true;
  float animationDuration = 0.6f;
  bool tailImageAnimation = true;

  // A bar of `size` (canvas units) centred in `parent`: rounded track, gold fill with a shine,
  // a star on the tail with a soft glow.
  static ProgressBar* Create(Node* parent, Vector2 size);

  ProgressBar() = default;
  // Copies would point at the original's parts.
  ProgressBar(const ProgressBar&) = delete;

  // Shows `progressValue` (clamped to 0..1). animationFromProgressZero empties the bar first.
  void UpdateProgress(float progressValue, bool animationFromProgressZero);
  float AnimationDuration() const { return animationDuration; }
  // True while the bar sequence is alive and playing.
  bool IsFillAmountAnimationPlaying() const;

  // The tail's local x for a value (the bar's left edge plus value times its width).
  float TailPositionFor(float value) const;
  // The bar's left edge in the parts' local space.
  float LeftEdge() const;

  void OnDestroy() override;

 private:
  float BarWidth() const;
  // The effect moves with its parent node.
  Node* TailEffectHolder() const;
  void PlaceTail(float x);

  Sequence _barSequence;
};
