/*
 * Builds and plays the closing scene of the tutorial: a ribbon and three stars pop in one after
 * another while the sun turns and fireworks repeat behind them. There is no Setup here, so Play
 * itself fills in the text and shrinks the parts before it starts the tweens. The fireworks loop
 * without end and no sequence in Play calls Destroy on completion, so the full form stays until
 * something else ends it.
 */
#include "ui/animations/TutorialFinishedTweenAnimation.h"

#include "runtime/Node.h"
#include "runtime/Text.h"
#include "ui/animations/AnimationArt.h"
#include "ui/theme/UITheme.h"

#include <algorithm>

namespace {
constexpr Color FireworkTints[4] = {Color::Hex(0xFFD54A), Color::Hex(0x7CE8FF), Color::Hex(0xFF8FB1), Color::Hex(0xA6F07C)};
}

TutorialFinishedTweenAnimation* TutorialFinishedTweenAnimation::Create(Node* parent) {
  AnimationArt::EnsurePictures();
  Node* root = AnimationArt::Group(parent, "TutorialFinished", {640, 420}, {0, 80});
  auto* animation = root->AddComponent<TutorialFinishedTweenAnimation>();
  AnimationArt::Picture(root, "Sunlight", "anim_rays", {620, 620}, {}, Color(1.0f, 0.9f, 0.5f, 0.6f));
  AnimationArt::Group(root, "Fireworks", {600, 400});
  Node* stars = AnimationArt::Group(root, "Stars", {400, 120}, {0, 100});
  const float xs[3] = {-110, 0, 110};
  for (int i = 0; i < 3; ++i) {
    // The middle star is larger and sits 20 higher, which gives the row a slight arch.
    AnimationArt::Picture(stars, "Star" + std::to_string(i), "icon_star", {i == 1 ? 110.0f : 80.0f, i == 1 ? 110.0f : 80.0f},
                          {xs[i], i == 1 ? 20.0f : 0.0f});
  }
  AnimationArt::Ribbon(root, "Ribbon", "", 560, Color::Hex(0x43C66A), {0, -30});
  return animation;
}

void TutorialFinishedTweenAnimation::Play() {
  Node* sun = Part("Sunlight");
  Node* ribbon = Part("Ribbon");
  Node* stars = Part("Stars");
  Node* fireworks = Part("Fireworks");
  if (sun == nullptr || ribbon == nullptr || stars == nullptr || fireworks == nullptr) {
    Destroy();
    return;
  }
  AnimationArt::SetRibbonText(ribbon, UITheme::Localized(textKey));
  AnimationArt::SetScale(ribbon, 0);
  for (const auto& star : stars->Children()) AnimationArt::SetScale(star.get(), 0);
  _spin = Track(AnimationArt::Spin(sun, 10));
  Sequence sequence = Sequence::Create();
  sequence.Append(Tween::Scale(ribbon, 1.0f, 0.35f).SetEase(Ease::OutBack));
  // Each star is appended, so it waits for the one before: the ribbon takes 0.35 s and the three
  // stars 0.16 s each, 0.83 s in all at pace 1.
  for (const auto& star : stars->Children()) sequence.Append(Tween::Scale(star.get(), 1.0f, 0.16f).SetEase(Ease::OutBack));
  _sequence = Track(sequence);

  NodeRef fireworksRef(fireworks);
  // The floor keeps a zero or negative setting from giving the loop a time scale that never moves
  // forward. At 0.05 the 0.7 s gap lasts 14 s.
  const float speed = std::max(0.05f, fireworkPlaybackSpeed);
  _fireworks = Track(Sequence::Create()
                         .AppendCallback([this, fireworksRef] {
                           Node* node = fireworksRef.Get();
                           if (node == nullptr) return;
                           // The counter is static, so the four tints go on in turn across bursts
                           // and across later copies instead of starting over.
                           static int next = 0;
                           Node* spot = AnimationArt::Group(node, "Firework", {10, 10},
                                                            {AnimationArt::RandomRange(-260, 260), AnimationArt::RandomRange(-60, 180)});
                           AnimationArt::Burst(spot, 16, 70, 130, 0.9f, FireworkTints[next++ % 4], 24);
                           NodeRef spotRef(spot);
                           // Each burst gets its own node, removed after 1 s so that the endless
                           // loop does not pile nodes up. The link ends the delayed call if the
                           // node goes first, for example with the whole animation.
                           Tween::DelayedCall(1.0f, [spotRef] {
                             if (Node* done = spotRef.Get()) Node::Destroy(done);
                           }).SetLink(spot);
                           PlaySound(fireworkSound);
                         })
                         .AppendInterval(0.7f)
                         .SetLoops(InfiniteLoops)
                         .SetTimeScale(speed));
}

void TutorialFinishedTweenAnimation::Destroy() {
  if (IsFinished()) return;
  _sequence.Kill();
  _fireworks.Kill();
  _spin.Kill();
  TweenAnimation::Destroy();
}

// Play is not run in the quiet form, so nothing has been shrunk to 0 and the ribbon text, left
// empty by Create, is all that needs filling.
void TutorialFinishedTweenAnimation::PrepareQuiet() {
  if (Node* ribbon = Part("Ribbon")) AnimationArt::SetRibbonText(ribbon, UITheme::Localized(textKey));
}
