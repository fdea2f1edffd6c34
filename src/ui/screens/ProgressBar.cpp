/*
 * Draws a horizontal progress bar and moves its fill, tail star and glow together to a new value.
 * Create builds the parts, paints a fill picture for the exact size and places everything at zero
 * without animation. UpdateProgress turns a value into a fill amount and, through TailPositionFor,
 * into a local x taken from the border's position and width. It then either sets both at once or
 * puts the tweens into one sequence, kept in _barSequence so that the next update can finish it
 * first.
 */
#include "ui/screens/ProgressBar.h"

#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/Picture.h"
#include "runtime/PictureLibrary.h"
#include "runtime/PicturePainter.h"
#include "runtime/RectTransform.h"
#include "runtime/Tween.h"
#include "ui/animations/QuietMotion.h"
#include "ui/theme/UITheme.h"

#include <algorithm>
#include <cmath>

namespace {

// A capsule of the bar's own size with a lighter upper half. A fill image clips its picture
// without stretching its corners, so the picture is painted at the size it shows.
std::string FillPicture(Vector2 size) {
  // The lower limits keep the box sizes below positive: at a height of 4 the capsule's half height
  // is 4 / 2 - 1 = 1.
  const int width = std::max(8, static_cast<int>(std::lround(size.x)));
  const int height = std::max(4, static_cast<int>(std::lround(size.y)));
  const std::string name = "progress_fill_" + std::to_string(width) + "x" + std::to_string(height);
  // The name holds the rounded size, so bars of equal size share one picture, and a size such as
  // 480 by 52 is painted once as progress_fill_480x52.
  if (PictureLibrary::Has(name)) return name;
  Picture picture(width, height);
  PicturePainter painter(picture);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  painter.Fill([&](Vector2 p) { return PicturePainter::RoundedBox(p, {w / 2, h / 2}, {w / 2 - 1, h / 2 - 1}, h / 2 - 1); },
               UITheme::Gold);
  // The highlight is centred at 0.32 of the height and reaches 0.12 to either side; at a height of
  // 50 it covers 10 to 22.
  painter.Fill([&](Vector2 p) {
    return PicturePainter::RoundedBox(p, {w / 2, h * 0.32f}, {w / 2 - h * 0.35f, h * 0.12f}, h * 0.12f);
  }, Color::White().WithAlpha(0.45f));
  PictureLibrary::Add(name, std::move(picture));
  return name;
}

}  // namespace

ProgressBar* ProgressBar::Create(Node* parent, Vector2 size) {
  UITheme::EnsurePictures();
  Node* root = UITheme::UiNode(parent, "ProgressBar", {0.5f, 0.5f}, size);
  auto* bar = root->AddComponent<ProgressBar>();
  // Corners scale with the height up to 52, where the factor stays at 1; a bar 26 high gets 0.5.
  const float radius = std::min(1.0f, size.y / 52.0f);

  // A darker track a little larger than the bar gives it a recessed look.
  Node* track = UITheme::UiNode(root, "Track", {0.5f, 0.5f}, {size.x + 10, size.y + 10}, {0, -2});
  UITheme::Panel(track, UITheme::BackgroundDeep, radius);

  Node* fill = UITheme::UiNode(root, "Fill", {0.5f, 0.5f}, size);
  Image* fillImage = fill->AddComponent<Image>(FillPicture(size));
  fillImage->SetType(ImageType::Filled);
  fillImage->SetFillMethod(FillMethod::Horizontal);
  fillImage->SetFillOrigin(FillOrigin::Left);
  fillImage->SetFillAmount(0);
  bar->fillImage = fillImage;

  Node* border = UITheme::UiNode(root, "Border", {0.5f, 0.5f}, size);
  Image* borderImage = UITheme::Panel(border, Color::White().WithAlpha(0.18f), radius);
  bar->borderImage = borderImage;

  // The glow is the tail effect; like any effect it rides on a holder node of its own.
  const float tailSize = size.y * 1.9f;
  Node* effectHolder = UITheme::UiNode(root, "TailEffect", {0.5f, 0.5f}, {tailSize, tailSize});
  // tailEffect is the glow itself, while PlaceTail and the tweens move its parent, the holder. The
  // glow can therefore keep a position or animation of its own inside it.
  bar->tailEffect = &UITheme::Icon(effectHolder, "Glow", "glow", {0.5f, 0.5f}, tailSize * 1.6f, {0, 0},
                                   UITheme::Gold.WithAlpha(0.6f))
                         ->GetNode();
  bar->tailImage = UITheme::Icon(root, "Tail", "icon_star", {0.5f, 0.5f}, tailSize, {0, 0}, Color::White());
  // With animation off, this first update places the tail at the left edge at once. Otherwise a
  // new bar would start a tween from the centre, where the parts are created.
  bar->animationEffect = false;
  bar->UpdateProgress(0, false);
  bar->animationEffect = true;
  return bar;
}

float ProgressBar::BarWidth() const {
  // Without a border the width and left edge are both 0, so the tail's target is 0 for any value
  // while the fill still works.
  if (borderImage == nullptr) return 0;
  const auto* rect = borderImage->GetNode().GetComponent<RectTransform>();
  return rect ? rect->SizeDelta().x : 0;
}

float ProgressBar::LeftEdge() const {
  if (borderImage == nullptr) return 0;
  return borderImage->GetNode().LocalPosition().x - BarWidth() / 2;
}

// For a border 400 wide centred at 0 the left edge is -200, so a value of 0.25 gives -100.
float ProgressBar::TailPositionFor(float value) const { return LeftEdge() + value * BarWidth(); }

Node* ProgressBar::TailEffectHolder() const { return tailEffect ? tailEffect->Parent() : nullptr; }

void ProgressBar::PlaceTail(float x) {
  for (Node* node : {tailImage ? &tailImage->GetNode() : nullptr, TailEffectHolder()}) {
    if (node == nullptr) continue;
    Vector3 p = node->LocalPosition();
    node->SetLocalPosition({x, p.y, p.z});
  }
}

void ProgressBar::UpdateProgress(float progressValue, bool animationFromProgressZero) {
  // NaN would poison the fill and the tail; it reads as an empty bar.
  const float value = std::isnan(progressValue) ? 0.0f : std::clamp(progressValue, 0.0f, 1.0f);
  Progress = value;
  const float target = TailPositionFor(value);

  // A running bar animation would pull the bar back towards its old target.
  if (_barSequence.IsActive()) {
    // Completing comes before killing so that the tail stands at its old target, which is read
    // below as the new start, and the star is back at scale 1. Killing alone could leave it partly
    // swollen.
    _barSequence.Complete();
    _barSequence.Kill();
  }
  if (!animationEffect) {
    if (fillImage) fillImage->SetFillAmount(value);
    PlaceTail(target);
    return;
  }

  float startX = 0;
  if (animationFromProgressZero) {
    startX = LeftEdge();
    // Only this branch empties the fill; otherwise its tween goes on from the amount already
    // shown.
    if (fillImage) fillImage->SetFillAmount(0);
  } else if (tailImage) {
    startX = tailImage->GetNode().LocalPosition().x;
  }
  // Puts the star and the effect holder on the same start x, so that equal tweens keep them
  // together.
  PlaceTail(startX);

  const float duration = std::max(animationDuration, 0.0f);
  // Everything is inserted at time 0, so fill, tail and pulse run in parallel rather than one
  // after another.
  Sequence sequence = Sequence::Create();
  if (fillImage) sequence.Insert(0, Tween::Fill(fillImage, value, duration).SetEase(Ease::OutCirc));
  for (Node* node : {tailImage ? &tailImage->GetNode() : nullptr, TailEffectHolder()}) {
    if (node) sequence.Insert(0, Tween::LocalMoveX(node, target, duration).SetEase(Ease::OutCirc));
  }
  // The tail's swell is left out with reduced motion.
  if (tailImageAnimation && tailImage && !QuietMotion::IsOn()) {
    Node* pulse = &tailImage->GetNode();
    // With a duration of 0.6 the star swells for 0.3 and shrinks for 0.2, so it is back to normal
    // size 0.1 before the bar arrives.
    sequence.Insert(0, Sequence::Create()
                           .Append(Tween::Scale(pulse, 1.2f, duration / 2).SetEase(Ease::OutCirc))
                           .Append(Tween::Scale(pulse, 1.0f, duration / 3).SetEase(Ease::Linear)));
  }
  _barSequence = sequence.SetLink(&GetNode());
}

bool ProgressBar::IsFillAmountAnimationPlaying() const { return _barSequence.IsActive() && _barSequence.IsPlaying(); }

void ProgressBar::OnDestroy() { _barSequence.Kill(); }
