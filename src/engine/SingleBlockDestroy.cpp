/*
 * Builds a small tree of glow and star sprites and animates it with one sequence that ends by
 * hiding and resetting the tree, so the same object can be played again. Parts are found by child
 * name each time a sequence is made or the effect is reset, and a missing part is skipped. Reduced
 * motion takes a separate, shorter path that moves nothing.
 */
#include "engine/SingleBlockDestroy.h"

#include "runtime/Node.h"
#include "runtime/Sprite.h"
#include "ui/animations/AnimationArt.h"
#include "ui/animations/QuietMotion.h"

namespace {
Sprite* SpriteOf(Node& root, const char* name) {
  Node* node = root.FindChild(name);
  return node != nullptr ? node->GetComponent<Sprite>() : nullptr;
}

// Puts back everything the tweens change. Without it a second run would start with stars already
// shrunk to 0 and away from the centre.
void ResetPart(Sprite* sprite) {
  if (sprite == nullptr) return;
  sprite->SetAlpha(0);
  Node& node = sprite->GetNode();
  node.SetLocalScale({1, 1, 1});
  node.SetLocalPosition({0, 0, 0});
  node.SetLocalEulerAngles({0, 0, 0});
}
}  // namespace

SingleBlockDestroy* SingleBlockDestroy::CreateEffect(Node* parent) {
  AnimationArt::EnsurePictures();
  Node* root = parent->CreateChild("SingleBlockDestroy");
  auto add = [root](const char* name, const char* picture, float size, Color tint, int order) {
    Node* node = root->CreateChild(name);
    auto* sprite = node->AddComponent<Sprite>(picture);
    sprite->SetSize({size, size});
    sprite->SetColor(tint.WithAlpha(0));
    sprite->SetSortingOrder(order);
  };
  add("Glow", "anim_sparkle", 1.9f, Color::Hex(0xFFF3C4), 40);
  add("Star1", "icon_star", 0.42f, Color::White(), 41);
  add("Star2", "icon_star", 0.34f, Color::White(), 41);
  add("Star3", "icon_star", 0.28f, Color::White(), 41);
  auto* effect = root->AddComponent<SingleBlockDestroy>();
  // Nothing in this class shows the node again, so whoever plays the sequence has to activate it.
  root->SetActive(false);
  return effect;
}

void SingleBlockDestroy::Bind() {
  Node& root = GetNode();
  _blockGlow = SpriteOf(root, "Glow");
  _star1 = SpriteOf(root, "Star1");
  _star2 = SpriteOf(root, "Star2");
  _star3 = SpriteOf(root, "Star3");
}

Sequence SingleBlockDestroy::GetSingleBlockDestroySubSequence() {
  Bind();
  Sprite* stars[3] = {_star1, _star2, _star3};
  Sequence sequence = Sequence::Create();
  sequence.SetLink(&GetNode());
  Sprite* glow = _blockGlow;
  const float d = _duration;
  if (QuietMotion::IsOn()) {
    // Reduced motion: the glow rises to half and fades where it is, over the same time; no turn,
    // no stars.
    if (glow != nullptr) {
      // With the default 0.42 s, the rise takes 0.14 s and the fade 0.28 s.
      sequence.Append(Tween::Fade(glow, QuietGlowAlpha, d / 3).SetEase(Ease::Linear));
      sequence.Append(Tween::Fade(glow, 0, d * 2 / 3).SetEase(Ease::Linear));
    } else {
      // Keeps the effect's length the same when there is no glow to fade.
      sequence.AppendInterval(d);
    }
    sequence.AppendCallback([this] { ResetAnimation(); });
    return sequence;
  }
  // Opacity is raised when the sequence plays, not when it is built, so the parts stay invisible
  // until then.
  sequence.AppendCallback([glow, s1 = _star1, s2 = _star2, s3 = _star3] {
    for (Sprite* sprite : {glow, s1, s2, s3}) {
      if (sprite != nullptr) sprite->SetAlpha(1);
    }
  });
  const float r = _starRandomMoveRange;
  if (glow != nullptr) {
    Node* node = &glow->GetNode();
    sequence.Append(Tween::RotateZ(node, -90, d).SetEase(Ease::Linear));
    sequence.Join(Tween::Fade(glow, 0, d).SetEase(Ease::InCirc));
    sequence.Join(Tween::Scale(node, 0.5f, d).SetEase(Ease::Linear));
  } else {
    sequence.AppendInterval(d);
  }
  // Stars are inserted at time 0 to run alongside the glow; appending them would make them wait
  // for it.
  const float start = 0;
  for (Sprite* star : stars) {
    if (star == nullptr) continue;
    Node* node = &star->GetNode();
    // Offsets are picked while building, so each new sequence scatters differently. The axes are
    // independent: at range 0.7 a star can travel about 0.99 diagonally.
    Vector3 to{AnimationArt::RandomRange(-r, r), AnimationArt::RandomRange(-r, r), 0};
    sequence.Insert(start, Tween::LocalMove(node, to, d).SetEase(Ease::OutQuad));
    sequence.Insert(start, Tween::Fade(star, 0, d).SetEase(Ease::InCirc));
    sequence.Insert(start, Tween::Scale(node, 0.0f, d).SetEase(Ease::InCirc));
  }
  // Appended last, so the reset comes after the fades and cannot cut them short.
  sequence.AppendCallback([this] { ResetAnimation(); });
  return sequence;
}

void SingleBlockDestroy::ResetAnimation() {
  Bind();
  GetNode().SetActive(false);
  ResetPart(_blockGlow);
  ResetPart(_star1);
  ResetPart(_star2);
  ResetPart(_star3);
}
