/*
 * Builds the combo banner at full size, then Play() scales its parts to 0 and brings them back in
 * order through one sequence, while the light behind turns on its own endless tween. The ribbon's
 * text is fixed in Create(), in the language active at that moment.
 */
#include "ui/animations/ComboTweenAnimation.h"

#include "runtime/Node.h"
#include "ui/animations/AnimationArt.h"
#include "ui/theme/UITheme.h"

namespace {
// The layout in Create() is worked out for five: the x formula is centred on index 2, and so are
// the lift and the larger size.
constexpr int FlowerCount = 5;
}

ComboTweenAnimation* ComboTweenAnimation::Create(Node* parent) {
  AnimationArt::EnsurePictures();
  Node* root = AnimationArt::Group(parent, "Combo", {640, 380}, {0, 80});
  auto* animation = root->AddComponent<ComboTweenAnimation>();
  AnimationArt::Picture(root, "Aperture", "anim_rays", {620, 620}, {0, 10}, Color(1.0f, 0.86f, 0.42f, 0.55f));
  AnimationArt::Picture(root, "Glow", "glow", {520, 300}, {0, 0}, Color(1.0f, 0.6f, 0.5f, 0.5f));
  AnimationArt::Ribbon(root, "Ribbon", UITheme::Localized("Celebration.COMBO") + "!", 520, Color::Hex(0xE9506A), {0, -10});
  Node* flowers = AnimationArt::Group(root, "Flowers", {480, 120}, {0, 92});
  for (int i = 0; i < FlowerCount; ++i) {
    // Gives -176, -88, 0, 88 and 176. With lifts of 0, 12, 26, 12 and 0 the row forms an arch.
    const float x = -176.0f + 88.0f * static_cast<float>(i);
    const float lift = i == 2 ? 26.0f : (i == 1 || i == 3 ? 12.0f : 0.0f);
    const float size = i == 2 ? 84.0f : 64.0f;
    AnimationArt::Picture(flowers, "Flower" + std::to_string(i), "icon_star", {size, size}, {x, lift});
  }
  return animation;
}

void ComboTweenAnimation::Play() {
  PlaySound(soundName);
  Node* aperture = Part("Aperture");
  Node* ribbon = Part("Ribbon");
  Node* flowers = Part("Flowers");
  if (aperture == nullptr || ribbon == nullptr || flowers == nullptr) {
    Destroy();
    return;
  }
  AnimationArt::SetScale(aperture, 0);
  AnimationArt::SetScale(ribbon, 0);
  // Hidden before the sequence starts, so no flower shows at full size while it waits for its
  // turn.
  for (const auto& flower : flowers->Children()) AnimationArt::SetScale(flower.get(), 0);
  _spin = Track(AnimationArt::Spin(aperture, 10));

  Sequence sequence = Sequence::Create();
  sequence.Append(Tween::Scale(ribbon, 1.0f, ribbonDuration).SetEase(ribbonEase));
  sequence.Join(Tween::Scale(aperture, 1.0f, ribbonDuration * 1.4f).SetEase(Ease::OutQuad));
  for (const auto& flower : flowers->Children()) {
    sequence.Append(Tween::Scale(flower.get(), 1.0f, flowerDuration).SetEase(flowerEase));
  }
  NodeRef flowersRef(flowers);
  sequence.AppendCallback([flowersRef] {
    if (Node* node = flowersRef.Get()) AnimationArt::Burst(node, 14, 140, 260, 0.7f, Color::Hex(0xFFE9A0));
  });
  sequence.AppendInterval(holdDuration);
  // Scaling the root takes all parts away together. The burst lasts 0.7 s and the default hold
  // 0.85 s, so the sparks are gone by then.
  sequence.Append(Tween::Scale(&GetNode(), 0.0f, 0.18f).SetEase(Ease::InBack));
  sequence.AppendCallback([this] { Destroy(); });
  _sequence = Track(sequence);
}

void ComboTweenAnimation::Destroy() {
  if (IsFinished()) return;
  _sequence.Kill();
  _spin.Kill();
  TweenAnimation::Destroy();
}

// Only Play() scales parts to 0, so here they still have the full size Create() gave them.
void ComboTweenAnimation::PrepareQuiet() {
  PlaySound(soundName);
  // The ribbon and the flowers as built; the sunburst behind them stays away.
  if (Node* aperture = Part("Aperture")) aperture->SetActive(false);
}
