/*
 * Shows a star that appears, throws out a ring of sparks and flies with them to a target. Setup()
 * may store that target as a position under the parent; Play() and PrepareQuiet() subtract the
 * root's own position from it, because the star and sparks move in the root's space. Without a
 * target both use a point above the root. Play() mixes appended steps with steps at fixed times,
 * so changing a duration can mean changing those times too.
 */
#include "ui/animations/DailyCalendarStarAnimation.h"

#include "runtime/Camera.h"
#include "runtime/Canvas.h"
#include "runtime/Image.h"
#include "runtime/Node.h"
#include "ui/animations/AnimationArt.h"

#include <cmath>

DailyCalendarStarAnimation* DailyCalendarStarAnimation::Create(Node* parent) {
  AnimationArt::EnsurePictures();
  Node* root = AnimationArt::Group(parent, "DailyCalendarStarAnimation", {200, 200});
  auto* animation = root->AddComponent<DailyCalendarStarAnimation>();
  AnimationArt::Group(root, "Sparkles", {10, 10});
  Node* star = AnimationArt::Group(root, "Star", {160, 160});
  AnimationArt::Picture(star, "Glow", "glow", {300, 300}, {}, Color(1.0f, 0.9f, 0.5f, 0));
  AnimationArt::Picture(star, "Icon", "icon_star", {150, 150}, {}, Color(0.92f, 0.92f, 0.92f, 0));
  return animation;
}

// The first entry decides: a Vector3 is a world point and a Node pointer is a node to fly to.
// Empty data, a null node or another type sets no target. The position is taken once, here, and
// does not follow a target that moves later.
void DailyCalendarStarAnimation::Setup(const AnimationInData& inData) {
  Node* parent = GetNode().Parent();
  if (inData.empty()) return;
  if (inData[0].type() == typeid(Vector3)) {
    _target = AnimationArt::WorldToAnchored(parent, Read<Vector3>(inData, 0, {}));
    _hasTarget = true;
  } else if (Node* node = Read<Node*>(inData, 0, nullptr)) {
    _target = AnimationArt::NodeToAnchored(parent, node);
    _hasTarget = true;
  }
}

void DailyCalendarStarAnimation::Play() {
  Node* star = Part("Star");
  Node* sparkles = Part("Sparkles");
  if (star == nullptr || sparkles == nullptr) {
    Destroy();
    return;
  }
  Image* icon = star->FindChild("Icon")->GetComponent<Image>();
  Image* glow = star->FindChild("Glow")->GetComponent<Image>();
  const Vector3 home = GetNode().LocalPosition();
  // The fallback lies 0.3 of the canvas height above the root: 300 units on a canvas 1000 high.
  const Vector2 target = _hasTarget ? _target : Vector2{home.x, home.y + Canvas::Size().y * 0.3f};
  // In the root's own space.
  const Vector3 end{target.x - home.x, target.y - home.y, 0};
  Camera* camera = Camera::Main();
  // Converts one world unit to canvas units: 100 pixels per unit at a canvas scale of 2 gives 50.
  // Without a camera 60 is used.
  const float unit = camera != nullptr ? camera->PixelsPerUnit() / Canvas::ScaleFactor() : 60.0f;
  Vector3 mid = end * 0.5f;
  // For an end at (0, 300) and a unit of 50, the path passes through (50, 150).
  mid.x += unit;  // bent one world unit to the right

  std::vector<Node*> dots;
  std::vector<Vector3> ring;
  for (int i = 0; i < sparkleCount; ++i) {
    Image* dot = AnimationArt::Picture(sparkles, "Sparkle" + std::to_string(i), "anim_sparkle", {26, 26}, {},
                                       Color(1.0f, 0.93f, 0.6f, 0));
    dots.push_back(&dot->GetNode());
    const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(sparkleCount);
    // The radius comes out between 110 and 130, so the ring looks slightly uneven.
    const float radius = 80 + AnimationArt::RandomRange(30, 50);
    ring.push_back({std::cos(angle) * radius, std::sin(angle) * radius, 0});
  }

  AnimationArt::SetScale(star, 1);
  PlaySound(appearSound);
  Sequence sequence = Sequence::Create();
  sequence.Append(Tween::Fade(icon, 1, 0.1f).SetEase(Ease::Linear));
  sequence.Append(Tween::Scale(star, 1.25f, 0.3f).SetEase(Ease::OutQuad));
  sequence.Join(Tween::ColorTo(icon, Color(1.0f, 1.0f, 1.0f, 1), 0.3f));
  sequence.Join(Tween::Fade(glow, 0.5f, 0.3f));
  sequence.Append(Tween::Scale(star, 1.0f, 0.5f).SetEase(Ease::InOutSine));
  // The sum of the steps so far, 0.1 + 0.3 + 0.5: the sparks start when the star is back at scale
  // 1. Change it together with those durations.
  const float burstAt = 0.9f;
  for (size_t i = 0; i < dots.size(); ++i) {
    sequence.Insert(burstAt, Tween::Fade(dots[i]->GetComponent<Image>(), 1, 0.1f));
    sequence.Insert(burstAt, Tween::LocalMove(dots[i], ring[i], 0.3f).SetEase(Ease::OutCubic));
  }
  sequence.Append(Tween::Scale(star, 0.85f, 0.3f).SetEase(Ease::OutQuad));
  sequence.Append(Tween::Fade(glow, 1, 0.15f));
  sequence.Join(Tween::Scale(&glow->GetNode(), 1.4f, 0.4f).SetEase(Ease::OutQuad));
  sequence.Insert(1.35f, Tween::Fade(glow, 0, 0.25f));
  const float flyAt = 1.6f;
  sequence.InsertCallback(flyAt, [this] { PlaySound(flySound); });
  sequence.Insert(flyAt, Tween::Path(star, {mid, end}, 0.4f, 10, PathSpace::Local).SetEase(Ease::InCubic));
  sequence.Insert(flyAt, Tween::Scale(star, 0.3f, 0.4f).SetEase(Ease::InCubic));
  for (size_t i = 0; i < dots.size(); ++i) {
    // Sparks leave 0.01 s apart, so they trail behind the star: number 3 starts at 1.63 s. Its
    // fade starts at 2.03 s and ends with its path at 2.33 s.
    const float at = flyAt + 0.01f * static_cast<float>(i);
    // The star and the sparks' parent both sit at the root's centre, so the same mid and end
    // points serve for both.
    sequence.Insert(at, Tween::Path(dots[i], {mid, end}, 0.7f, 10, PathSpace::Local).SetEase(Ease::InCubic));
    sequence.Insert(at + 0.4f, Tween::Fade(dots[i]->GetComponent<Image>(), 0, 0.3f));
  }
  sequence.AppendCallback([this] { Destroy(); });
  _sequence = Track(sequence);
}

void DailyCalendarStarAnimation::Destroy() {
  if (IsFinished()) return;
  // The callbacks capture this, so the sequence is stopped before the base class finishes.
  _sequence.Kill();
  TweenAnimation::Destroy();
}

void DailyCalendarStarAnimation::PrepareQuiet() {
  Node* star = Part("Star");
  if (star == nullptr) {
    Destroy();
    return;
  }
  PlaySound(appearSound);
  // The star shows where it would have landed, at the size it lands at.
  const Vector3 home = GetNode().LocalPosition();
  const Vector2 target = _hasTarget ? _target : Vector2{home.x, home.y + Canvas::Size().y * 0.3f};
  star->SetLocalPosition({target.x - home.x, target.y - home.y, 0});
  AnimationArt::SetScale(star, 0.5f);
  // Create() made the icon fully transparent and no fade runs here, so without this the star would
  // stay invisible. The glow is left transparent.
  if (Node* icon = star->FindChild("Icon")) icon->GetComponent<Image>()->SetColor(Color::White());
}
