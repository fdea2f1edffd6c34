/*
 * Loops a pointing hand from one spot to another to demonstrate a drag. Setup may replace the two
 * configured positions, converting them to the parent's space, and Play copies them into the
 * sequence, so it must run after Setup. The loop stops only through Destroy.
 */
#include "ui/animations/HandMoveTweenAnimation.h"

#include "runtime/Check.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "ui/animations/AnimationArt.h"

HandMoveTweenAnimation* HandMoveTweenAnimation::Create(Node* parent) {
  AnimationArt::EnsurePictures();
  Node* root = AnimationArt::Group(parent, "HandMove", {10, 10});
  auto* animation = root->AddComponent<HandMoveTweenAnimation>();
  Node* hand = AnimationArt::Group(root, "Hand", {20, 20});
  // The fingertip is the hand's pivot, so the picture hangs below and to the right of it.
  AnimationArt::Picture(hand, "Icon", "icon_hand", {130, 130}, {34, -56});
  return animation;
}

void HandMoveTweenAnimation::Setup(const AnimationInData& inData) {
  if (inData.size() < 2) return;
  // The pointer form of any_cast gives null for a wrong type instead of throwing. Both entries are
  // checked before either position is written, so the pair changes together or not at all.
  const Vector3* from = std::any_cast<Vector3>(&inData[0]);
  const Vector3* to = std::any_cast<Vector3>(&inData[1]);
  CHECK_OR_RETURN_VOID(from != nullptr && to != nullptr, "HandMoveTweenAnimation setup failed.");
  Node* parent = GetNode().Parent();
  fromPosition = AnimationArt::WorldToAnchored(parent, *from);
  toPosition = AnimationArt::WorldToAnchored(parent, *to);
}

void HandMoveTweenAnimation::Play() {
  Node* hand = Part("Hand");
  if (hand == nullptr) {
    Destroy();
    return;
  }
  Image* icon = hand->FindChild("Icon")->GetComponent<Image>();
  const Vector3 from{fromPosition.x, fromPosition.y, 0};
  const Vector3 to{toPosition.x, toPosition.y, 0};
  NodeRef handRef(hand);
  // Each round lasts 2.04 s at the default move time. It opens by putting the hand back at the
  // start, at full scale and invisible, because the previous round left it at the target. The icon
  // is touched only after handRef shows that the hand still exists.
  _sequence = Track(Sequence::Create()
                        .AppendCallback([handRef, icon, from] {
                          if (Node* node = handRef.Get()) {
                            node->SetLocalPosition(from);
                            AnimationArt::SetScale(node, 1);
                            icon->SetAlpha(0);
                          }
                        })
                        .Append(Tween::Fade(icon, 1, 0.15f))
                        .Append(Tween::Scale(hand, 0.85f, 0.12f).SetEase(Ease::OutQuad))
                        .Append(Tween::LocalMove(hand, to, moveDuration).SetEase(Ease::InOutSine))
                        .AppendInterval(0.2f)
                        .Append(Tween::Scale(hand, 1.0f, 0.12f))
                        .Append(Tween::Fade(icon, 0, 0.2f))
                        .AppendInterval(0.35f)
                        .SetLoops(InfiniteLoops));
}

void HandMoveTweenAnimation::Destroy() {
  if (IsFinished()) return;
  _sequence.Kill();
  TweenAnimation::Destroy();
}
