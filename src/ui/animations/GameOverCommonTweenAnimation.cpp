/*
 * Pops an icon in over a glow and then keeps the glow pulsing. Play has no end of its own: the
 * pulse loops until Destroy is called from outside, and Destroy kills both tweens before the base
 * class finishes.
 */
#include "ui/animations/GameOverCommonTweenAnimation.h"

#include "runtime/Image.h"
#include "runtime/Node.h"
#include "ui/animations/AnimationArt.h"

GameOverCommonTweenAnimation* GameOverCommonTweenAnimation::Create(Node* parent) {
  AnimationArt::EnsurePictures();
  Node* root = AnimationArt::Group(parent, "GameOverCommon", {260, 260});
  auto* animation = root->AddComponent<GameOverCommonTweenAnimation>();
  AnimationArt::Picture(root, "Glow", "glow", {300, 300}, {}, Color(0.55f, 0.7f, 1.0f, 0.0f));
  Node* icon = AnimationArt::Group(root, "Icon", {180, 180});
  AnimationArt::Picture(icon, "Disc", "circle", {170, 170}, {}, Color::Hex(0x5B6CF0));
  AnimationArt::Picture(icon, "Star", "icon_star", {112, 112}, {0, 4});
  return animation;
}

void GameOverCommonTweenAnimation::Play() {
  PlaySound(soundName);
  Node* icon = Part("Icon");
  Node* glow = Part("Glow");
  if (icon == nullptr || glow == nullptr) {
    Destroy();
    return;
  }
  AnimationArt::SetScale(icon, 0);
  Image* halo = glow->GetComponent<Image>();
  _sequence = Track(Sequence::Create()
                        .Append(Tween::Scale(icon, 1.0f, iconDuration).SetEase(iconEase))
                        .Join(Tween::Fade(halo, 0.6f, iconDuration)));
  // The delay holds the pulse back until the icon has finished growing. Each 1.2 s leg reverses
  // the one before, so a full breath takes 2.4 s.
  _breath = Track(Tween::Scale(glow, 1.15f, 1.2f).SetEase(Ease::InOutSine).SetDelay(iconDuration).SetLoops(InfiniteLoops, LoopType::Yoyo));
}

void GameOverCommonTweenAnimation::Destroy() {
  if (IsFinished()) return;
  _sequence.Kill();
  _breath.Kill();
  TweenAnimation::Destroy();
}

// Create leaves the glow transparent, so it gets Play's final alpha here; the icon already has its
// full size.
void GameOverCommonTweenAnimation::PrepareQuiet() {
  PlaySound(soundName);
  if (Node* glow = Part("Glow")) glow->GetComponent<Image>()->SetAlpha(0.6f);
}
