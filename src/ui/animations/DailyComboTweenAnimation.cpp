/*
 * Shows a combo count and score for about a second and a half, then removes itself. Create builds
 * a tree of named nodes and the other methods look them up by path, so a renamed node must be
 * renamed in both places. Setup writes the numbers into the texts; Play runs two parallel
 * sequences, and the text one ends the animation.
 */
#include "ui/animations/DailyComboTweenAnimation.h"

#include "runtime/Node.h"
#include "runtime/Text.h"
#include "ui/animations/AnimationArt.h"
#include "ui/theme/UITheme.h"

#include <algorithm>

DailyComboTweenAnimation* DailyComboTweenAnimation::Create(Node* parent) {
  AnimationArt::EnsurePictures();
  Node* root = AnimationArt::Group(parent, "DailyCombo", {600, 360}, {0, 60});
  auto* animation = root->AddComponent<DailyComboTweenAnimation>();
  AnimationArt::Picture(root, "Aperture", "anim_rays", {560, 560}, {}, Color(0.55f, 0.85f, 1.0f, 0.6f));
  AnimationArt::Group(root, "Particle", {10, 10});
  Node* texts = AnimationArt::Group(root, "Texts", {560, 300});
  Text* combo = AnimationArt::Title(texts, "ComboText", "", 66, Color::Hex(0x8FE3FF), {-60, 40}, {340, 100});
  AnimationArt::SetFittedText(combo, UITheme::Localized("Celebration.COMBO"), 66);
  AnimationArt::Title(texts, "Count", "x3", 92, Color::Hex(0xFFD54A), {150, 44}, {200, 120});
  AnimationArt::Title(texts, "Score", "+0", 54, Color::Hex(0x7CF29A), {0, -54}, {300, 80});
  return animation;
}

void DailyComboTweenAnimation::Setup(const AnimationInData& inData) {
  _combo = Read<int>(inData, 0, _combo);
  _score = Read<int>(inData, 1, _score);
  if (Node* count = Part("Texts/Count")) count->GetComponent<Text>()->SetText("x" + std::to_string(std::max(0, _combo)));
  if (Node* score = Part("Texts/Score")) score->GetComponent<Text>()->SetText("+" + std::to_string(_score));
}

void DailyComboTweenAnimation::Play() {
  // The count is held to the range 1 to 8 for the sound name only: a combo of 12 shows "x12" but
  // plays combo_8, and 0 plays combo_1.
  PlaySound("combo_" + std::to_string(std::clamp(_combo, 1, 8)));
  Node* aperture = Part("Aperture");
  Node* particle = Part("Particle");
  Node* texts = Part("Texts");
  if (aperture == nullptr || texts == nullptr) {
    Destroy();
    return;
  }
  AnimationArt::SetScale(aperture, 0);
  AnimationArt::SetScale(texts, 0);
  _spin = Track(AnimationArt::Spin(aperture, 10));
  // The callback holds a NodeRef instead of the pointer, so the burst is skipped if the node is
  // gone by then.
  NodeRef particleRef(particle);
  _apertureSequence = Track(Sequence::Create()
                                .Append(Tween::Scale(aperture, 1.0f, 0.2f).SetEase(Ease::OutQuad))
                                .AppendCallback([particleRef] {
                                  if (Node* node = particleRef.Get()) {
                                    AnimationArt::Burst(node, 16, 150, 250, 0.9f, Color::Hex(0xBFEFFF));
                                  }
                                })
                                .AppendInterval(1.2f)
                                .Append(Tween::Scale(aperture, 0.0f, 0.15f).SetEase(Ease::InQuad))
                                .Join(Tween::Scale(particle, 0.0f, 0.15f)));
  // Both sequences last 1.55 s: 0.2 + 1.2 + 0.15 for the aperture, 0.15 + 0.2 + 1.05 + 0.15 here.
  // Change their timings together, because the Destroy at the end of this one also kills the
  // aperture's.
  _textSequence = Track(Sequence::Create()
                            .AppendInterval(0.15f)
                            .Append(Tween::Scale(texts, 1.0f, 0.2f).SetEase(Ease::OutQuad))
                            .AppendInterval(1.05f)
                            .Append(Tween::Scale(texts, 0.0f, 0.15f).SetEase(Ease::InQuad))
                            .AppendCallback([this] { Destroy(); }));
}

void DailyComboTweenAnimation::Destroy() {
  if (IsFinished()) return;
  _apertureSequence.Kill();
  _textSequence.Kill();
  _spin.Kill();
  TweenAnimation::Destroy();
}

// The texts need no work here: they keep the full scale from Create, since only Play shrinks them
// to 0.
void DailyComboTweenAnimation::PrepareQuiet() {
  PlaySound("combo_" + std::to_string(std::clamp(_combo, 1, 8)));
  if (Node* aperture = Part("Aperture")) aperture->SetActive(false);
}
