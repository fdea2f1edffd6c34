// Popup: base of every modal dialog. Opened through PopupManager with in-data (PopupData) and a
// PopupClosed callback; it closes itself with Hide(cancelled, outData) and then calls that
// callback once per Hide. Zoom (panel alpha EaseOut, scale on animCurve) or Fade (alpha, linear)
// over animDuration (always Fade with reduced motion); the dimming backdrop (a separate node, may be absent) is switched on while
// it shows. Showing twice replaces the callback but does not animate again; hiding a popup that
// is not showing does nothing. Overrides call the base (OnHiding tells the service the popup
// closed). Runs on real time so popups work while game time is paused. Main thread only.
#pragma once

#include "runtime/Component.h"
#include "runtime/Tween.h"
#include "ui/popups/PopupData.h"
#include "ui/animations/PropertyAnimation.h"
#include "ui/theme/UITheme.h"

#include <functional>
#include <string>

class CanvasGroup;
class Node;

enum class PopupAnimType { Fade = 0, Zoom = 1 };

class Popup : public Component {
 public:
  using Action = std::function<void()>;

  bool canAndroidBackClosePopup = true;
  float animDuration = 0.28f;
  PopupAnimType animType = PopupAnimType::Zoom;
  AnimationCurve animCurve;  // empty: a gentle overshoot
  Node* animContainer = nullptr;
  Node* _background = nullptr;
  bool isInitialized = false;
  bool isShowing = false;
  PopupClosed callback;

  // Puts a popup of type T on a frame from UITheme::BuildPopupFrame: its card zooms, its
  // backdrop dims.
  template <typename T>
  static T* AttachTo(const PopupFrame& frame) {
    T* popup = frame.root->AddComponent<T>();
    popup->animContainer = frame.container;
    popup->_background = frame.backdrop;
    return popup;
  }

  virtual void Initialize();
  virtual void OnShowing(const PopupData* inData);
  virtual void OnShowing(const Action& action);
  virtual void OnHiding();

  void Show();
  void Show(const PopupData* inData, PopupClosed closed, Action actionCallBack);
  void Hide(bool cancelled);
  void Hide(bool cancelled, const PopupData* outData);
  void Hide(bool cancelled, const PopupData* outData, bool preserveBackground);
  void HideWithAction(const std::string& action);
  bool CanAndroidBackClosePopup() const { return canAndroidBackClosePopup; }

  // The shape the Zoom uses when animCurve is empty: a quick rise that overshoots a little.
  static float DefaultZoomCurve(float t);

  void OnDestroy() override;

 private:
  CanvasGroup* ContainerGroup();
  void KillAnimations();

  Tween _alphaTween;
  Tween _scaleTween;
  Tween _backdropTween;
  float _backdropAlpha = -1;  // the backdrop's configured dimness, read on the first show
};
