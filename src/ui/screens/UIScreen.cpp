/*
 * Runs the show and hide transitions of a screen by driving the alpha of its CanvasGroup or the x
 * of its node. Show and Hide both go through RunTransition, which first stops the running tween,
 * then either sets the end state at once or starts a new tween kept in _transition. SetVisible
 * switches alpha, input and raycasts together, and IsVisible asks for all three.
 */
#include "ui/screens/UIScreen.h"

#include "runtime/Canvas.h"
#include "runtime/CanvasGroup.h"
#include "runtime/Node.h"
#include "runtime/RectTransform.h"
#include "ui/screens/ScreenManager.h"

void UIScreen::Initialize() { Group(); }

// The group is looked up or added on the first call and then kept. Until then IsVisible answers
// false.
CanvasGroup* UIScreen::Group() {
  if (_group == nullptr) {
    _group = GetComponent<CanvasGroup>();
    if (_group == nullptr) _group = GetNode().AddComponent<CanvasGroup>();
  }
  return _group;
}

void UIScreen::Show(bool back, bool immediate) { RunTransition(showTransition, true, back, immediate); }

void UIScreen::Hide(bool back, bool immediate) { RunTransition(hideTransition, false, back, immediate); }

bool UIScreen::IsVisible() const {
  return _group != nullptr && _group->Alpha() > 0 && _group->Interactable() && _group->BlocksRaycasts();
}

void UIScreen::SetVisible(bool visible) {
  CanvasGroup* group = Group();
  group->SetAlpha(visible ? 1.0f : 0.0f);
  group->SetInteractable(visible);
  group->SetBlocksRaycasts(visible);
}

void UIScreen::KillTransition() {
  if (_transition.IsActive()) _transition.Kill();
  _transition = Tween();
}

void UIScreen::OnDestroy() {
  KillTransition();
  if (ScreenManager* manager = ScreenManager::Instance()) manager->ForgetScreen(this);
}

void UIScreen::RunTransition(TransitionInfo& transition, bool show, bool back, bool immediate) {
  // A tween left running would keep writing alpha or position against the new one.
  KillTransition();
  Node& node = GetNode();
  if (!transition.animate) {
    Vector3 position = node.LocalPosition();
    node.SetLocalPosition({0, position.y, position.z});
    SetVisible(show);
    transition.onTransition.Invoke();
    return;
  }
  // A swipe moves only x, so alpha has to be 1 before it starts.
  SetVisible(true);
  // A leaving screen takes no more taps while it animates out.
  if (!show) Group()->SetInteractable(false);
  const float duration = immediate ? 0.0f : transition.animationDuration;
  CanvasGroup* group = Group();
  NodeRef self(&node);
  auto finished = [this, self, show] {
    // The end of a hide turns off alpha and raycasts as well; the node is checked first because it
    // may be gone by then.
    if (!show && self.IsAlive()) SetVisible(false);
  };
  if (transition.animationType == TransitionAnimationType::Fade) {
    // An earlier swipe may have left the node a full width aside, and a fade would then play off
    // screen.
    Vector3 position = node.LocalPosition();
    node.SetLocalPosition({0, position.y, position.z});
    _transition = PropertyAnimation::Start(
        show ? 0.0f : 1.0f, show ? 1.0f : 0.0f, duration, transition.animationStyle, transition.animationCurve,
        [group](float alpha) { group->SetAlpha(alpha); }, &node, finished);
  } else {
    const float width = Canvas::Size().x;
    float from = 0;
    float to = 0;
    if (show) {
      // With a width of 1080, a forward show runs from 1080 to 0 and a forward hide from 0 to
      // -1080; back mirrors both.
      from = back ? -width : width;
    } else {
      to = back ? width : -width;
    }
    Node* target = &node;
    _transition = PropertyAnimation::Start(
        from, to, duration, transition.animationStyle, transition.animationCurve,
        [target](float x) {
          Vector3 position = target->LocalPosition();
          target->SetLocalPosition({x, position.y, position.z});
        },
        &node, finished);
  }
  // The screen is hidden on return, whether or not the zero-length tween has called finished yet.
  if (!show && immediate) SetVisible(false);
  // For an animated transition this runs right after the tween is started, not when it ends.
  transition.onTransition.Invoke();
}
