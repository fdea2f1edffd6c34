/*
 * Builds a ribbon banner and runs it through one sequence plus a separate endless spin of the
 * light behind it. Create() leaves the ribbon's text empty; Play() or PrepareQuiet() fills it in,
 * so textKey can still be changed in between. With the default timings the banner is full size at
 * 0.5 s, starts to fade at 2.1 s and is gone at 2.35 s.
 */
#include "ui/animations/BestEverTweenAnimation.h"

#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "ui/animations/AnimationArt.h"
#include "ui/theme/UITheme.h"

BestEverTweenAnimation* BestEverTweenAnimation::Create(Node* parent) {
  AnimationArt::EnsurePictures();
  Node* root = AnimationArt::Group(parent, "BestEver", {600, 300});
  auto* animation = root->AddComponent<BestEverTweenAnimation>();
  Node* banner = AnimationArt::Group(root, "Banner", {600, 300}, {0, 100});
  AnimationArt::Picture(banner, "BackLight", "anim_rays", {520, 520}, {}, Color(1.0f, 0.85f, 0.4f, 0.65f));
  AnimationArt::Ribbon(banner, "Ribbon", "", 520, Color::Hex(0x9A6BE2));
  AnimationArt::Group(banner, "Particles", {10, 10});
  return animation;
}

void BestEverTweenAnimation::Play() {
  Node* banner = Part("Banner");
  Node* light = Part("Banner/BackLight");
  Node* ribbon = Part("Banner/Ribbon");
  Node* particles = Part("Banner/Particles");
  if (banner == nullptr || light == nullptr || ribbon == nullptr || particles == nullptr) {
    Destroy();
    return;
  }
  AnimationArt::SetRibbonText(ribbon, UITheme::Localized(textKey));
  AnimationArt::SetScale(banner, initialScale);
  _spin = Track(AnimationArt::Spin(light, 10));
  NodeRef particlesRef(particles);
  Sequence sequence = Sequence::Create();
  sequence.AppendInterval(delay);
  sequence.Append(Tween::Scale(banner, 1.0f, 0.35f).SetEase(Ease::OutBack));
  sequence.AppendCallback([particlesRef] {
    if (Node* node = particlesRef.Get()) AnimationArt::Burst(node, 18, 160, 280, 1.0f, Color::Hex(0xFFE9A0));
  });
  sequence.AppendInterval(holdDuration);
  sequence.Append(Tween::Scale(banner, 1.1f, 0.25f));
  // The images are collected now, before the burst exists, so its sparks are not part of this
  // fade. They fade by themselves and are gone at about 1.5 s with the default timings.
  for (Image* image : banner->GetComponentsInChildren<Image>()) sequence.Join(Tween::Fade(image, 0, 0.25f));
  for (Text* text : banner->GetComponentsInChildren<Text>()) sequence.Join(Tween::Fade(text, 0, 0.25f));
  sequence.AppendCallback([this] { Destroy(); });
  _sequence = Track(sequence);
}

void BestEverTweenAnimation::Destroy() {
  if (IsFinished()) return;
  // The sequence's last callback captures this, and the spin has no end of its own, so both are
  // stopped before the base class finishes.
  _sequence.Kill();
  _spin.Kill();
  TweenAnimation::Destroy();
}

void BestEverTweenAnimation::PrepareQuiet() {
  if (Node* ribbon = Part("Banner/Ribbon")) AnimationArt::SetRibbonText(ribbon, UITheme::Localized(textKey));
}
