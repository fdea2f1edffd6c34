/*
 * Builds the tutorial's speech card and keeps its text and pointing hand in step with the tutorial
 * events. Create lays out the card at a default size and PlaceAboveBoard refits it to the room
 * above the board. Both subscriptions are made in OnEnable, so events raised while the popup is
 * hidden are not seen. ShowText remembers the last key, which lets a locale change translate the
 * same text again.
 */
#include "classic/ClassicTutorialPopup.h"

#include "classic/ClassicTutorialEvent.h"
#include "classic/ClassicTutorialManager.h"
#include "content/LocaleChangedEvent.h"
#include "content/LocalizationManager.h"
#include "runtime/Node.h"
#include "runtime/RectTransform.h"
#include "runtime/Text.h"
#include "ui/animations/TweenAnimationManager.h"
#include "ui/theme/UITheme.h"

#include <algorithm>
#include <any>

namespace {
constexpr const char* HandMoveId = "HandMove";
}

ClassicTutorialPopup* ClassicTutorialPopup::Create(Node* layer) {
  UITheme::EnsurePictures();
  Node* root = UITheme::StretchNode(layer, "ClassicTutorialPopup");
  // Hidden before the component is added, so that the popup does not start following events until
  // it is shown.
  root->SetActive(false);
  auto* popup = root->AddComponent<ClassicTutorialPopup>();
  popup->animType = PopupAnimType::Fade;
  popup->canAndroidBackClosePopup = false;

  // A speech card where the game's header sits (the tutorial hides the header), with a small
  // tail pointing down at the board and a coloured strip down its left side.
  Node* card = UITheme::UiNode(root, "Card", {0.5f, 1}, {640, 150}, {0, -125});
  Node* tail = UITheme::UiNode(card, "Tail", {0.5f, 0}, {34, 34}, {0, -2});
  UITheme::Panel(tail, UITheme::Card, 0.3f);
  // Turned by 45 degrees the square becomes a diamond whose lower corner sticks out under the
  // card; the face, created after it, covers the upper part.
  tail->SetLocalEulerAngles({0, 0, 45});
  Node* face = UITheme::StretchNode(card, "Face");
  UITheme::Panel(face, UITheme::Card, 1.0f);
  Node* accent = UITheme::UiNode(face, "Accent", {0, 0.5f}, {12, 100}, {28, 0});
  UITheme::Panel(accent, UITheme::Header, 0.3f);
  popup->tutorialText = UITheme::Label(face, "Text", "", {0.5f, 0.5f}, {560, 124}, {14, 0}, UITheme::BodySize,
                                       UITheme::Ink, TextAlign::MiddleCenter, true);
  popup->animContainer = card;
  return popup;
}

void ClassicTutorialPopup::PlaceAboveBoard(float boardTopFromTop) {
  constexpr float TopMargin = 16, TailRoom = 26, Tallest = 150, Shortest = 84;
  // With the board at 200, the room of 158 is capped to 150 and the centre lies at max(91, 99) =
  // 99, so the card ends at 174 and leaves 26 for the tail. With the board at 100, the height is
  // raised to 84 and the top margin wins: the centre is 58 and the card reaches the board.
  const float height = std::clamp(boardTopFromTop - TopMargin - TailRoom, Shortest, Tallest);
  const float fromTop = std::max(TopMargin + height / 2, boardTopFromTop - TailRoom - height / 2);
  animContainer->GetComponent<RectTransform>()->Place({0.5f, 1}, {640, height}, {0, -fromTop});
  Node* face = animContainer->FindChild("Face");
  if (Node* accent = face ? face->FindChild("Accent") : nullptr) {
    accent->GetComponent<RectTransform>()->Place({0, 0.5f}, {12, height - 50}, {28, 0});
  }
  // The 50 and 26 taken off the height match Create, where a card of 150 has a strip of 100 and a
  // text of 124.
  tutorialText->GetNode().GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {560, height - 26}, {14, 0});
}

void ClassicTutorialPopup::OnEnable() {
  SubscribeWhileEnabled<ClassicTutorialEvent>([this](const ClassicTutorialEvent& event) { OnTutorialEvent(event); });
  SubscribeWhileEnabled<LocaleChangedEvent>([this](const LocaleChangedEvent&) { ShowText(_shownKey); });
}

void ClassicTutorialPopup::OnDisable() {
  // The hand is played by the shared animation manager, so hiding this popup does not by itself
  // remove it.
  if (TweenAnimationManager* animations = TweenAnimationManager::Instance()) animations->Destroy(HandMoveId);
}

void ClassicTutorialPopup::ShowText(const std::string& key) {
  _shownKey = key;
  // Before the first step there is no key, and a locale change then leaves the label alone.
  if (tutorialText && !key.empty()) tutorialText->SetText(LocalizationManager::GetLocaleStringWithKey(key));
}

void ClassicTutorialPopup::OnTutorialEvent(const ClassicTutorialEvent& event) {
  ClassicTutorialManager* manager = ClassicTutorialManager::Instance();
  // The finishing event carries index -1, which gives no step; that case below does not need one.
  const ClassicTutorialSO* step = manager ? manager->GetTutorialSO(event.TutorialIndex) : nullptr;
  TweenAnimationManager* animations = TweenAnimationManager::Instance();
  switch (event.TutorialEventType) {
    case ClassicTutorialEventType::TutorialStart:
      if (step) ShowText(step->HintDisplayID);
      if (animations) {
        // A step started again (a resumed game) replaces the hand that was pointing.
        animations->Destroy(HandMoveId);
        animations->Play(HandMoveId, {std::any(event.HandStartPos), std::any(event.HandEndPos)});
      }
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
