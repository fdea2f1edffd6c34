/*
 * Brings in a trophy between two sprigs, with turning rays behind it and repeated star bursts.
 * Play starts three independent animations: the entrance runs once, while the rays and bursts loop
 * until Destroy kills them.
 */
#include "ui/animations/GameOverNewRecordTweenAnimation.h"

#include "runtime/Node.h"
#include "ui/animations/AnimationArt.h"

GameOverNewRecordTweenAnimation* GameOverNewRecordTweenAnimation::Create(Node* parent) {
  AnimationArt::EnsurePictures();
  Node* root = AnimationArt::Group(parent, "GameOverNewRecord", {360, 300});
  auto* animation = root->AddComponent<GameOverNewRecordTweenAnimation>();
  AnimationArt::Picture(root, "Sunlight", "anim_rays", {440, 440}, {0, 10}, Color(1.0f, 0.87f, 0.45f, 0.7f));
  AnimationArt::Picture(root, "SprigLeft", "anim_laurel", {90, 180}, {-105, -6});
  AnimationArt::Picture(root, "SprigRight", "anim_laurel", {90, 180}, {105, -6});
  AnimationArt::Picture(root, "Cup", "icon_trophy", {170, 170}, {0, 10});
  AnimationArt::Group(root, "Stars", {10, 10}, {0, 20});
  return animation;
}

void GameOverNewRecordTweenAnimation::Play() {
  PlaySound(soundName);
  Node* sun = Part("Sunlight");
  Node* left = Part("SprigLeft");
  Node* right = Part("SprigRight");
  Node* cup = Part("Cup");
  Node* stars = Part("Stars");
  if (sun == nullptr || left == nullptr || right == nullptr || cup == nullptr || stars == nullptr) {
    Destroy();
    return;
  }
  AnimationArt::SetScale(cup, 0);
  AnimationArt::SetScale(left, 0);
  // Create leaves this sprig unmirrored, so Play grows it from 0 to an x scale of -1, and
  // PrepareQuiet has to set that scale itself.
  right->SetLocalScale({0, 0, 0});
  _spin = Track(AnimationArt::Spin(sun, 10));
  // Insert uses times from the start of the sequence, so the sprigs overlap the cup: cup 0 to 0.45
  // s, left 0.2 to 0.6 s, right 0.25 to 0.65 s.
  _sequence = Track(Sequence::Create()
                        .Append(Tween::Scale(cup, 1.0f, cupDuration).SetEase(cupEase))
                        .Insert(sprigDelay, Tween::Scale(left, 1.0f, sprigDuration).SetEase(sprigEase))
                        .Insert(sprigDelay + 0.05f, Tween::Scale(right, Vector3{-1, 1, 1}, sprigDuration).SetEase(sprigEase)));
  NodeRef starsRef(stars);
  // The opening wait is part of the loop. The first burst comes at 0.27 s, and later ones follow
  // every 0.27 + 0.9 = 1.17 s.
  _stars = Track(Sequence::Create()
                     .AppendInterval(cupDuration * 0.6f)
                     .AppendCallback([starsRef] {
                       if (Node* node = starsRef.Get()) AnimationArt::Burst(node, 9, 90, 170, 0.8f, Color::Hex(0xFFE27A), 30);
                     })
                     .AppendInterval(starInterval)
                     .SetLoops(InfiniteLoops));
}

void GameOverNewRecordTweenAnimation::Destroy() {
  if (IsFinished()) return;
  _sequence.Kill();
  _stars.Kill();
  _spin.Kill();
  TweenAnimation::Destroy();
}

void GameOverNewRecordTweenAnimation::PrepareQuiet() {
  PlaySound(soundName);
  if (Node* right = Part("SprigRight")) right->SetLocalScale({-1, 1, 1});
}
