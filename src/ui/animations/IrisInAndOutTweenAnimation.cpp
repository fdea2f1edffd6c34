/*
 * Wipes the screen by scaling a picture with a hole in it, while four dark panels cover everything
 * outside that picture. The sequence changes only the iris scale; Update reads it and refits the
 * panels, so the two stay joined at any size. Setup selects closing, opening or both, and Play
 * builds the matching steps.
 */
#include "ui/animations/IrisInAndOutTweenAnimation.h"

#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/RectTransform.h"
#include "ui/animations/AnimationArt.h"

namespace {
constexpr float IrisSize = 1000;  // canvas units of the picture at scale 1
constexpr float Far = 3000;
constexpr Color Dark = Color::Hex(0x0B0E1C);
// The order must match the sizes and spots arrays in Update, which are read by the same index.
const char* const PanelNames[4] = {"Left", "Right", "Top", "Bottom"};
}  // namespace

IrisInAndOutTweenAnimation* IrisInAndOutTweenAnimation::Create(Node* parent) {
  AnimationArt::EnsurePictures();
  Node* root = AnimationArt::Group(parent, "IrisInAndOut", {10, 10});
  auto* animation = root->AddComponent<IrisInAndOutTweenAnimation>();
  Image* iris = AnimationArt::Picture(root, "Iris", "anim_iris", {IrisSize, IrisSize});
  iris->SetRaycastTarget(true);  // the wipe takes the touches while it runs
  for (const char* name : PanelNames) {
    Image* panel = AnimationArt::Picture(root, name, "", {10, 10}, {}, Dark);
    panel->SetPreserveAspect(false);
    panel->SetRaycastTarget(true);
  }
  return animation;
}

void IrisInAndOutTweenAnimation::Setup(const AnimationInData& inData) {
  const int value = Read<int>(inData, 0, static_cast<int>(kind));
  // A number outside the enum's range leaves the current kind in place.
  if (value >= Out && value <= OutAndIn) kind = static_cast<Kind>(value);
}

void IrisInAndOutTweenAnimation::Update() {
  // Fill around the picture: it covers ±half of IrisSize * scale.
  Node* iris = GetNode().FindChild("Iris");
  if (iris == nullptr) return;
  const float half = IrisSize * 0.5f * iris->LocalScale().x;
  const Vector2 sizes[4] = {{Far, Far * 2}, {Far, Far * 2}, {half * 2 + 2, Far}, {half * 2 + 2, Far}};
  // Each panel overlaps the picture by one unit to hide the seam. At scale 1 half is 500, so the
  // left panel is centred at -1999 and spans -3499 to -499. The side panels are twice as tall,
  // which also fills the corners.
  const Vector2 spots[4] = {{-half - Far / 2 + 1, 0}, {half + Far / 2 - 1, 0}, {0, half + Far / 2 - 1}, {0, -half - Far / 2 + 1}};
  for (int i = 0; i < 4; ++i) {
    Node* panel = GetNode().FindChild(PanelNames[i]);
    if (panel == nullptr) continue;
    auto* rect = panel->GetComponent<RectTransform>();
    rect->SetSizeDelta(sizes[i]);
    panel->SetLocalPosition({spots[i].x, spots[i].y, 0});
  }
}

void IrisInAndOutTweenAnimation::Play() {
  Node* iris = Part("Iris");
  if (iris == nullptr) {
    Destroy();
    return;
  }
  PlaySound(soundName);
  Sequence sequence = Sequence::Create();
  if (kind == Out || kind == OutAndIn) {
    // The starting scale is set at once, so the wipe begins from a known size whatever the iris
    // had before.
    AnimationArt::SetScale(iris, maxScale);
    sequence.Append(Tween::Scale(iris, minScale, duration).SetEase(Ease::InQuad));
    sequence.AppendInterval(0.2f);
  } else {
    AnimationArt::SetScale(iris, minScale);
  }
  if (kind == In || kind == OutAndIn) {
    sequence.Append(Tween::Scale(iris, maxScale, duration).SetEase(Ease::OutQuad));
  }
  sequence.AppendCallback([this] { Destroy(); });
  _sequence = Track(sequence);
  // Fits the panels to the starting scale right away, without waiting for the next Update.
  Update();
}

void IrisInAndOutTweenAnimation::Destroy() {
  if (IsFinished()) return;
  _sequence.Kill();
  TweenAnimation::Destroy();
}

void IrisInAndOutTweenAnimation::PrepareQuiet() {
  // The screen fades to dark and back instead of a closing circle.
  Node* iris = Part("Iris");
  if (iris == nullptr) {
    Destroy();
    return;
  }
  PlaySound(soundName);
  // Puts the iris straight at its closed size; Update must follow so that the panels close in
  // around it.
  AnimationArt::SetScale(iris, minScale);
  Update();
}
