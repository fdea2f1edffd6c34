#include "ui/animations/LikesTweenAnimation.h"

#include "runtime/Node.h"
#include "ui/animations/AnimationArt.h"

LikesTweenAnimation* LikesTweenAnimation::Create(Node* parent) {
  AnimationArt::EnsurePictures();
  Node* root = AnimationArt::Group(parent, "Likes", {300, 260});
  auto* animation = root->AddComponent<LikesTweenAnimation>();
  AnimationArt::Picture(root, "Glow", "glow", {300, 300}, {}, Color(1.0f, 0.6f, 0.7f, 0.5f));
  Node* heart = AnimationArt::Group(root, "Heart", {120, 120}, {70, 70});
  AnimationArt::Picture(heart, "Icon", "icon_heart", {110, 110});
  // The finger turns about its wrist: the picture sits above the pivot.
  Node* finger = AnimationArt::Group(root, "Finger", {20, 20}, {-30, -90});
  AnimationArt::Picture(finger, "Icon", "icon_hand", {150, 150}, {0, 80});
  return animation;
}

void LikesTweenAnimation::Play() {
  Node* finger = Part("Finger");
  Node* heart = Part("Heart");
  if (finger == nullptr || heart == nullptr) {
    Destroy();
    return;
  }
  AnimationArt::SetScale(heart, 0);
  finger->SetLocalEulerAngles({0, 0, 0});
  Sequence sequence = Sequence::Create();
  for (int i = 0; i < rockCount; ++i) {
    sequence.Append(Tween::RotateZ(finger, rotationA, rockDuration).SetEase(Ease::InOutSine));
    sequence.Append(Tween::RotateZ(finger, rotationB, rockDuration).SetEase(Ease::InOutSine));
  }
  sequence.Append(Tween::RotateZ(finger, 0, rockDuration).SetEase(Ease::OutQuad));
  sequence.Append(Tween::Scale(heart, 1.0f, heartDuration).SetEase(Ease::OutBack));
  NodeRef heartRef(heart);
  sequence.AppendCallback([this, heartRef] {
    if (Node* node = heartRef.Get()) {
      _beat = Track(Tween::Scale(node, 1.12f, 0.45f).SetEase(Ease::InOutSine).SetLoops(InfiniteLoops, LoopType::Yoyo));
    }
  });
  _sequence = Track(sequence);
}

void LikesTweenAnimation::Destroy() {
  if (IsFinished()) return;
  _sequence.Kill();
  _beat.Kill();
  TweenAnimation::Destroy();
}
