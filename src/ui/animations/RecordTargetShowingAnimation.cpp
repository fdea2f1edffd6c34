#include "ui/animations/RecordTargetShowingAnimation.h"

#include "runtime/Canvas.h"
#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "ui/animations/AnimationArt.h"
#include "ui/animations/LightSweep.h"
#include "ui/popups/PopupManager.h"

#include <algorithm>
#include "ui/theme/UITheme.h"

RecordTargetShowingAnimation* RecordTargetShowingAnimation::Create(Node* parent) {
  AnimationArt::EnsurePictures();
  Node* root = AnimationArt::Group(parent, "RecordTargetShowing", {600, 400});
  auto* animation = root->AddComponent<RecordTargetShowingAnimation>();
  AnimationArt::Backdrop(root, "Background", Color(0.02f, 0.03f, 0.08f, 0));
  Node* board = AnimationArt::Group(root, "Board", {540, 300});
  UITheme::Panel(board, Color::Hex(0x2B3566))->SetRaycastTarget(false);
  Node* inset = AnimationArt::Group(board, "Inset", {500, 150}, {0, -40});
  UITheme::Panel(inset, Color::Hex(0x1C2347))->SetRaycastTarget(false);
  AnimationArt::Title(board, "Title", UITheme::Localized("ScoreRecord.TODAY"), 40, Color::Hex(0xFFE9A8), {0, 78}, {340, 60});
  AnimationArt::Title(board, "Number", "0", 84, Color::White(), {0, -40}, {460, 120});
  for (int side = 0; side < 2; ++side) {
    Image* pattern = AnimationArt::Picture(board, side == 0 ? "PatternLeft" : "PatternRight", "white", {90, 8},
                                           {side == 0 ? -200.0f : 200.0f, 78}, Color::Hex(0xF6CB45));
    pattern->SetPreserveAspect(false);
    pattern->SetType(ImageType::Filled);
    pattern->SetFillMethod(FillMethod::Horizontal);
    pattern->SetFillOrigin(side == 0 ? FillOrigin::Right : FillOrigin::Left);
    pattern->SetFillAmount(0);
  }
  Node* crown = AnimationArt::Group(root, "Crown", {130, 130}, {0, 170});
  AnimationArt::Picture(crown, "Glow", "glow", {220, 220}, {}, Color(1.0f, 0.85f, 0.4f, 0.6f));
  AnimationArt::Picture(crown, "Icon", "icon_crown", {120, 120});
  return animation;
}

void RecordTargetShowingAnimation::Setup(const AnimationInData& inData) {
  if (PopupManager* popups = PopupManager::Instance()) _popupsBefore.assign(popups->activePopups.begin(), popups->activePopups.end());
  if (Node* title = Part("Board/Title")) {
    std::string text = Read<std::string>(inData, 0, "");
    if (!text.empty()) AnimationArt::SetFittedText(title->GetComponent<Text>(), text, 40);
  }
  if (Node* number = Part("Board/Number")) {
    std::string text = Read<std::string>(inData, 1, "");
    if (!text.empty()) number->GetComponent<Text>()->SetText(text);
  }
  if (Node* display = Read<Node*>(inData, 2, nullptr)) _display = NodeRef(display);
}

void RecordTargetShowingAnimation::Play() {
  Node* background = Part("Background");
  Node* board = Part("Board");
  Node* crown = Part("Crown");
  Node* left = Part("Board/PatternLeft");
  Node* right = Part("Board/PatternRight");
  if (background == nullptr || board == nullptr || crown == nullptr || left == nullptr || right == nullptr) {
    Destroy();
    return;
  }
  auto* dim = background->GetComponent<Image>();
  Image* crownIcon = crown->Find("Icon")->GetComponent<Image>();
  Image* crownGlow = crown->Find("Glow")->GetComponent<Image>();
  crownIcon->SetAlpha(0);
  crownGlow->SetAlpha(0);
  board->SetLocalPosition({0, Canvas::Size().y * 0.7f, 0});

  const Vector2 target = _display ? AnimationArt::NodeToAnchored(GetNode().Parent(), _display.Get()) - Vector2{GetNode().LocalPosition().x, GetNode().LocalPosition().y}
                                  : Vector2{0, Canvas::Size().y * 0.45f};
  const Vector3 start = crown->LocalPosition();
  const Vector3 end{target.x, target.y, 0};
  Vector3 mid = Lerp(start, end, 0.5f);
  mid.x += end.x >= start.x ? -120 : 120;

  NodeRef crownRef(crown);
  Sequence sequence = Sequence::Create();
  sequence.Append(Tween::Fade(dim, 0.5f, 0.15f).SetEase(Ease::Linear));
  sequence.AppendCallback([this] { PlaySound(boardSound); });
  sequence.Append(Tween::LocalMoveY(board, 0, boardDuration).SetEase(Ease::OutCirc));
  sequence.Append(Tween::Fade(crownIcon, 1, 0.3f));
  sequence.Join(Tween::Fade(crownGlow, 0.7f, 0.3f));
  sequence.Join(Tween::Fill(left->GetComponent<Image>(), 1, patternDuration).SetEase(Ease::OutCirc));
  sequence.Join(Tween::Fill(right->GetComponent<Image>(), 1, patternDuration).SetEase(Ease::OutCirc));
  sequence.AppendInterval(holdDuration);
  sequence.Append(Tween::Fade(dim, 0, 0.2f).SetEase(Ease::Linear));
  sequence.Join(Tween::Scale(board, 0.0f, 0.25f).SetEase(Ease::InBack));
  sequence.AppendCallback([this, crownRef] {
    PlaySound(trophySound);
    // A light sweep loops across the crown while it flies.
    if (Node* node = crownRef.Get()) {
      Sequence sweeps = Sequence::Create();
      sweeps.SetLink(node);
      sweeps.AppendCallback([crownRef] {
        if (Node* c = crownRef.Get()) {
          LightSweep* sweep = LightSweep::Create(c, -25, 25, 150);
          sweep->duration = 0.8f;
          sweep->Play();
        }
      });
      sweeps.AppendInterval(0.8f);
      sweeps.SetLoops(InfiniteLoops);
    }
  });
  sequence.Append(Tween::Path(crown, {mid, end}, 0.5f, 10, PathSpace::Local).SetEase(Ease::InOutQuad));
  sequence.Join(Tween::Scale(crown, 0.55f, 0.5f).SetEase(Ease::InQuad));
  sequence.AppendCallback([this] {
    PlaySound(trophySound);
    Destroy();
  });
  _sequence = Track(sequence);
}

void RecordTargetShowingAnimation::Destroy() {
  if (IsFinished()) return;
  _sequence.Kill();
  TweenAnimation::Destroy();
}

void RecordTargetShowingAnimation::PrepareQuiet() {
  PlaySound(boardSound);
  // The board, the crown and the patterns as they stand at the hold, over a lighter dim; the
  // crown does not fly (the display shows its own once this ends).
  if (Node* background = Part("Background")) background->GetComponent<Image>()->SetAlpha(0.35f);
  if (Node* glow = Part("Crown/Glow")) glow->GetComponent<Image>()->SetAlpha(0.7f);
  for (const char* side : {"Board/PatternLeft", "Board/PatternRight"}) {
    if (Node* pattern = Part(side)) pattern->GetComponent<Image>()->SetFillAmount(1);
  }
}

void RecordTargetShowingAnimation::Update() {
  PopupManager* popups = PopupManager::Instance();
  if (popups == nullptr || IsFinished()) return;
  for (const Popup* popup : popups->activePopups) {
    if (std::find(_popupsBefore.begin(), _popupsBefore.end(), popup) == _popupsBefore.end()) {
      Destroy();
      return;
    }
  }
}
