#include "classic/ClassicTutorialPopup.h"

#include "classic/ClassicTutorialEvent.h"
#include "classic/ClassicTutorialManager.h"
#include "content/LocalizationManager.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "ui/animations/TweenAnimationManager.h"
#include "ui/theme/UITheme.h"

#include <any>

namespace {
constexpr const char* HandMoveId = "HandMove";
}

ClassicTutorialPopup* ClassicTutorialPopup::Create(Node* layer) {
  UITheme::EnsurePictures();
  Node* root = UITheme::StretchNode(layer, "ClassicTutorialPopup");
  root->SetActive(false);
  auto* popup = root->AddComponent<ClassicTutorialPopup>();
  popup->animType = PopupAnimType::Fade;
  popup->canAndroidBackClosePopup = false;

  // A speech card under the top bar, with a small tail pointing down at the board.
  Node* card = UITheme::UiNode(root, "Card", {0.5f, 1}, {620, 150}, {0, -250});
  UITheme::Panel(card, UITheme::Card, 1.0f);
  Node* accent = UITheme::UiNode(card, "Accent", {0, 0.5f}, {14, 110}, {26, 0});
  UITheme::Panel(accent, UITheme::Header, 0.3f);
  Node* tail = UITheme::UiNode(card, "Tail", {0.5f, 0}, {34, 34}, {0, -6});
  UITheme::Panel(tail, UITheme::Card, 0.3f);
  tail->SetLocalEulerAngles({0, 0, 45});
  tail->SetSiblingIndex(0);
  UITheme::Icon(card, "Badge", "icon_hand", {0, 1}, 72, {40, -10}, UITheme::Accent);
  popup->tutorialText = UITheme::Label(card, "Text", "", {0.5f, 0.5f}, {520, 120}, {24, 0}, UITheme::BodySize,
                                       UITheme::Ink, TextAlign::MiddleCenter, true);
  popup->animContainer = card;
  return popup;
}

void ClassicTutorialPopup::OnEnable() {
  SubscribeWhileEnabled<ClassicTutorialEvent>([this](const ClassicTutorialEvent& event) { OnTutorialEvent(event); });
}

void ClassicTutorialPopup::OnDisable() {
  if (TweenAnimationManager* animations = TweenAnimationManager::Instance()) animations->Destroy(HandMoveId);
}

void ClassicTutorialPopup::ShowText(const std::string& key) {
  if (tutorialText) tutorialText->SetText(LocalizationManager::GetLocaleStringWithKey(key));
}

void ClassicTutorialPopup::OnTutorialEvent(const ClassicTutorialEvent& event) {
  ClassicTutorialManager* manager = ClassicTutorialManager::Instance();
  const ClassicTutorialSO* step = manager ? manager->GetTutorialSO(event.TutorialIndex) : nullptr;
  TweenAnimationManager* animations = TweenAnimationManager::Instance();
  switch (event.TutorialEventType) {
    case ClassicTutorialEventType::TutorialStart:
      if (step) ShowText(step->HintDisplayID);
      if (animations) animations->Play(HandMoveId, {std::any(event.HandStartPos), std::any(event.HandEndPos)});
      break;
    case ClassicTutorialEventType::TutorialEnd:
      if (step) ShowText(step->FeedbackDisplayID);
      if (animations) animations->Destroy(HandMoveId);
      break;
    case ClassicTutorialEventType::AllTutorialFinished:
      Hide(true);
      break;
  }
}
