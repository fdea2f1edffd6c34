#include "ui/animations/LightHaloTweenAnimation.h"

#include "runtime/Image.h"
#include "runtime/Node.h"
#include "ui/animations/AnimationArt.h"

#include <algorithm>

LightHaloTweenAnimation* LightHaloTweenAnimation::Create(Node* parent) {
  AnimationArt::EnsurePictures();
  Node* root = AnimationArt::Group(parent, "LightHalo", {600, 600});
  auto* animation = root->AddComponent<LightHaloTweenAnimation>();
  AnimationArt::Picture(root, "Centre", "anim_rays", {560, 560}, {}, Color(1.0f, 0.9f, 0.55f, 0.5f));
  const Vector2 sides[4] = {{-230, 0}, {230, 0}, {0, 230}, {0, -230}};
  for (int i = 0; i < 4; ++i) {
    AnimationArt::Picture(root, "Side" + std::to_string(i), "glow", {220, 220}, sides[i], Color(1.0f, 0.95f, 0.7f, 0.5f));
  }
  return animation;
}

void LightHaloTweenAnimation::Setup(const AnimationInData& inData) {
  appearDuration = std::max(0.0f, ReadNumber(inData, 0, appearDuration));
  disappearDuration = std::max(0.0f, ReadNumber(inData, 1, disappearDuration));
}

void LightHaloTweenAnimation::Play() {
  PlaySound(soundName);
  Sequence sequence = Sequence::Create();
  std::vector<Image*> halos;
  for (const auto& child : GetNode().Children()) {
    if (auto* image = child->GetComponent<Image>()) halos.push_back(image);
  }
  for (Image* halo : halos) {
    halo->SetAlpha(0.5f);
    Node* node = &halo->GetNode();
    node->SetLocalEulerAngles({0, 0, 0});
    AnimationArt::SetScale(node, 1);
    sequence.Insert(0, Tween::RotateZ(node, -45, appearDuration).SetEase(Ease::OutQuad));
    sequence.Insert(0, Tween::Fade(halo, 1, appearDuration).SetEase(Ease::OutQuad));
    sequence.Insert(0, Tween::Scale(node, 1.2f, appearDuration).SetEase(Ease::OutQuad));
  }
  for (Image* halo : halos) sequence.Insert(appearDuration, Tween::Fade(halo, 0, disappearDuration).SetEase(Ease::InQuad));
  sequence.InsertCallback(appearDuration + disappearDuration, [this] { Destroy(); });
  _sequence = Track(sequence);
}

void LightHaloTweenAnimation::Destroy() {
  if (IsFinished()) return;
  _sequence.Kill();
  TweenAnimation::Destroy();
}

void LightHaloTweenAnimation::PrepareQuiet() { PlaySound(soundName); }
