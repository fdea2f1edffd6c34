/*
 * Drives a popup through one opening and closing. Show marks it as showing, starts the animations
 * and then calls the OnShowing hooks; Hide reverses the mark first, animates out, tells
 * PopupManager and finally calls the callback. The isShowing flag is shared by both and by the
 * end-of-animation handlers, which use it to notice a popup that was opened again while closing.
 * The node therefore stays active for a while after Hide has returned.
 */
#include "ui/popups/Popup.h"

#include "runtime/CanvasGroup.h"
#include "runtime/Ease.h"
#include "runtime/Graphic.h"
#include "runtime/Node.h"
#include "ui/animations/QuietMotion.h"
#include "ui/popups/PopupManager.h"

#include <algorithm>

namespace {
void SetScaleXY(Node* node, float scale) {
  // The custom curve may overshoot below zero on the way out; a mirrored panel would flash.
  scale = std::max(scale, 0.0f);
  // The depth scale is kept as it was, since the animations touch x and y alone.
  Vector3 current = node->LocalScale();
  node->SetLocalScale({scale, scale, current.z});
}
}  // namespace

float Popup::DefaultZoomCurve(float t) { return Easing::OutBack(t, 1.2f); }

void Popup::Initialize() { isInitialized = true; }

void Popup::OnShowing(const PopupData* /*inData*/) {}

void Popup::OnShowing(const Action& /*action*/) {}

void Popup::OnHiding() {
  if (PopupManager* manager = PopupManager::Instance()) manager->OnPopupHiding(this);
}

// Returns the group that fades and blocks the panel, adding one on first use. Without an
// animContainer the popup's own node takes that role.
CanvasGroup* Popup::ContainerGroup() {
  Node* container = animContainer != nullptr ? animContainer : &GetNode();
  CanvasGroup* group = container->GetComponent<CanvasGroup>();
  if (group == nullptr) group = container->AddComponent<CanvasGroup>();
  return group;
}

// Called at the start of both Show and Hide so that an opening and a closing animation never write
// to the same alpha or scale together.
void Popup::KillAnimations() {
  for (Tween* tween : {&_alphaTween, &_scaleTween, &_backdropTween}) {
    if (tween->IsActive()) tween->Kill();
    *tween = Tween();
  }
}

void Popup::OnDestroy() {
  KillAnimations();
  // Clears the manager's pointers to this popup, which would otherwise dangle after it is
  // destroyed.
  if (PopupManager* manager = PopupManager::Instance()) manager->ForgetPopup(this);
}

void Popup::Show() { Show(nullptr, nullptr, nullptr); }

void Popup::Show(const PopupData* inData, PopupClosed closed, Action actionCallBack) {
  // Stored before the isShowing test, so a second Show still replaces the callback even though it
  // returns early and its in-data goes unused.
  callback = std::move(closed);
  if (isShowing) return;
  // Covers a popup that PopupManager::Start did not initialize.
  if (!isInitialized) Initialize();
  isShowing = true;
  Node& self = GetNode();
  self.SetActive(true);
  KillAnimations();
  Node* container = animContainer != nullptr ? animContainer : &self;
  CanvasGroup* group = ContainerGroup();
  group->SetInteractable(true);
  group->SetBlocksRaycasts(true);
  // With reduced motion every popup fades in and out at an even pace, without its zoom.
  const bool quiet = QuietMotion::IsOn();
  if (animType == PopupAnimType::Zoom && !quiet) {
    _alphaTween = PropertyAnimation::Start(0, 1, animDuration, AnimationStyle::EaseOut, nullptr,
                                           [group](float alpha) { group->SetAlpha(alpha); }, container);
    AnimationCurve curve = animCurve ? animCurve : AnimationCurve(&Popup::DefaultZoomCurve);
    _scaleTween = PropertyAnimation::Start(0, 1, animDuration, AnimationStyle::Custom, curve,
                                           [container](float scale) { SetScaleXY(container, scale); }, container);
  } else {
    // A zoom closing can leave the panel at scale 0, so the fade has to restore full size or the
    // panel would stay invisible.
    SetScaleXY(container, 1);
    _alphaTween = PropertyAnimation::Start(0, 1, animDuration, AnimationStyle::Linear, nullptr,
                                           [group](float alpha) { group->SetAlpha(alpha); }, container);
  }
  if (_background != nullptr) {
    // Above whatever opened before, with the panel on top of its own backdrop.
    _background->SetAsLastSibling();
    if (self.Parent() == _background->Parent()) self.SetAsLastSibling();
    if (!_background->IsActiveSelf()) _background->SetActive(true);
    if (Graphic* dim = _background->GetComponent<Graphic>()) {
      // Read once and kept, because the animations overwrite the backdrop's alpha and a later read
      // could pick up a half-faded value. A backdrop set to 0 gets 0.6 instead.
      if (_backdropAlpha < 0) _backdropAlpha = dim->Alpha() > 0 ? dim->Alpha() : 0.6f;
      const float target = _backdropAlpha;
      _backdropTween = PropertyAnimation::Start(0, target, animDuration * 0.8f,
                                                quiet ? AnimationStyle::Linear : AnimationStyle::EaseOut, nullptr,
                                                [dim](float alpha) { dim->SetAlpha(alpha); }, _background);
    }
  } else {
    self.SetAsLastSibling();
  }
  // Both hooks run at each opening, so an override may get null in-data or an empty action.
  // isShowing is already true here, so a hook may call Hide.
  OnShowing(inData);
  OnShowing(actionCallBack);
}

void Popup::Hide(bool cancelled) { Hide(cancelled, nullptr, false); }

void Popup::Hide(bool cancelled, const PopupData* outData) { Hide(cancelled, outData, false); }

void Popup::Hide(bool cancelled, const PopupData* outData, bool preserveBackground) {
  if (!isShowing) return;
  // Cleared before anything else, so a Hide called from OnHiding or the callback returns at once
  // instead of closing twice.
  isShowing = false;
  KillAnimations();
  Node& self = GetNode();
  Node* container = animContainer != nullptr ? animContainer : &self;
  CanvasGroup* group = ContainerGroup();
  // A closing panel takes no more taps.
  group->SetInteractable(false);
  NodeRef selfRef(&self);
  auto deactivate = [this, selfRef] {
    // Opened again while closing: stay up.
    if (selfRef.IsAlive() && !isShowing) selfRef.Get()->SetActive(false);
  };
  if (animType == PopupAnimType::Zoom && !QuietMotion::IsOn()) {
    AnimationCurve curve = animCurve ? animCurve : AnimationCurve(&Popup::DefaultZoomCurve);
    // The same curve runs from 1 to 0. Where it overshoots, say to 1.05, the scale would be -0.05,
    // which SetScaleXY holds at 0.
    _scaleTween = PropertyAnimation::Start(1, 0, animDuration, AnimationStyle::Custom, curve,
                                           [container](float scale) { SetScaleXY(container, scale); }, container,
                                           deactivate);
  } else {
    _alphaTween = PropertyAnimation::Start(1, 0, animDuration, AnimationStyle::Linear, nullptr,
                                           [group](float alpha) { group->SetAlpha(alpha); }, container, deactivate);
  }
  // With preserveBackground the dim stays on, for instance when another popup sharing it follows
  // directly.
  if (!preserveBackground && _background != nullptr) {
    Graphic* dim = QuietMotion::IsOn() ? _background->GetComponent<Graphic>() : nullptr;
    if (dim != nullptr && _background->IsActiveSelf()) {
      // With reduced motion the dim lifts at an even pace rather than at once.
      NodeRef background(_background);
      _backdropTween = PropertyAnimation::Start(
          dim->Alpha(), 0, animDuration * 0.8f, AnimationStyle::Linear, nullptr, [dim](float alpha) { dim->SetAlpha(alpha); },
          _background, [this, background, selfRef] {
            // The node is tested before isShowing because that flag belongs to the popup, which
            // must still exist to be read.
            if (background.IsAlive() && selfRef.IsAlive() && !isShowing) background.Get()->SetActive(false);
          });
    } else {
      _background->SetActive(false);
    }
  }
  // Comes before the callback: if the callback opens this popup again, the manager has already
  // dropped the old entry and the new one stays listed.
  OnHiding();
  if (callback) {
    // The callback may open this popup again, which replaces `callback`.
    PopupClosed closed = callback;
    closed(cancelled, outData);
  }
}

void Popup::HideWithAction(const std::string& action) {
  // Lives on the stack until Hide returns, so a callback that needs the action later must copy it.
  PopupData outData{std::any(action)};
  Hide(false, &outData);
}
