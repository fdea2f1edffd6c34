/*
 * Lays out stars in a flattened ring and later bursts that same ring outwards. Create stores no
 * angles: the position it gives each star is read back by Play as the direction of flight. The
 * node holding the component removes itself when the flight ends, so one ring plays once.
 */
#include "ui/animations/StarsSurroundTargetBoard.h"

#include "runtime/Node.h"
#include "runtime/Sequence.h"
#include "ui/animations/AnimationArt.h"
#include "ui/animations/QuietMotion.h"

#include <algorithm>
#include <cmath>

StarsSurroundTargetBoard* StarsSurroundTargetBoard::Create(Node* parent, int count, float radius) {
  AnimationArt::EnsurePictures();
  Node* root = AnimationArt::Group(parent, "StarsSurroundTargetBoard", {10, 10});
  Node* stars = AnimationArt::Group(root, "Stars", {10, 10});
  for (int i = 0; i < count; ++i) {
    // With count 8 and radius 170, star 2 sits at a quarter turn, so it lands at about (0, 102):
    // the height is cut to 0.6.
    const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(std::max(1, count));
    const float size = i % 2 == 0 ? 44.0f : 30.0f;
    AnimationArt::Picture(stars, "Star" + std::to_string(i), "icon_star", {size, size},
                          {std::cos(angle) * radius, std::sin(angle) * radius * 0.6f});
  }
  return root->AddComponent<StarsSurroundTargetBoard>();
}

void StarsSurroundTargetBoard::Play(float flyAwayDuration) {
  // Stars that pop up and fly off are a flash round the crown: with reduced motion there are none.
  if (QuietMotion::IsOn()) {
    Node::Destroy(&GetNode());
    return;
  }
  Node* holder = GetNode().FindChild("Stars");
  if (holder == nullptr) holder = &GetNode();
  Node* node = &GetNode();
  Sequence sequence = Sequence::Create();
  sequence.SetLink(node);
  for (const auto& star : holder->Children()) {
    const Vector3 offset = star->LocalPosition();
    // The target is absolute: a star at (170, 0) flies to (850, 0).
    sequence.Insert(0, Tween::LocalMove(star.get(), offset * 5, flyAwayDuration).SetEase(curve));
    sequence.Insert(0, Tween::Scale(star.get(), 0.0f, flyAwayDuration).SetEase(curve));
  }
  NodeRef ref(node);
  sequence.InsertCallback(std::max(0.0f, flyAwayDuration), [ref] {
    if (Node* done = ref.Get()) Node::Destroy(done);
  });
}
