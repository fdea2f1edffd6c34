// UIScreen: base of every full-screen view of the play scene (menu, classic game, daily calendar,
// daily game, consent). It is the game's "Screen"; the runtime already uses that name for the
// drawing surface, so the UI class carries the UI prefix like UIButton. A screen is found by its
// id, shows and hides itself with its transitions (Fade or Swipe, see TransitionInfo) and keeps a
// CanvasGroup for its alpha and input (added at Initialize when missing). Hidden means alpha 0, no
// input and no raycasts; the node itself stays active. Subclasses override Initialize/Show/Hide
// and call the base. Driven by ScreenManager; main thread only; never throws.
#pragma once

#include "runtime/Component.h"
#include "runtime/Tween.h"
#include "ui/screens/TransitionInfo.h"

#include <string>

class CanvasGroup;

class UIScreen : public Component {
 public:
  std::string id;
  TransitionInfo showTransition;
  TransitionInfo hideTransition;

  // Prepares the screen once (the base makes sure of the CanvasGroup).
  virtual void Initialize();
  // Shows with the show transition; `back` picks the backward swipe, `immediate` a zero duration.
  virtual void Show(bool back, bool immediate);
  // Hides with the hide transition.
  virtual void Hide(bool back, bool immediate);

  // Visible: alpha above 0 and taking input.
  bool IsVisible() const;
  CanvasGroup* Group();

  void OnDestroy() override;

 protected:
  void RunTransition(TransitionInfo& transition, bool show, bool back, bool immediate);
  void SetVisible(bool visible);

 private:
  void KillTransition();

  CanvasGroup* _group = nullptr;
  Tween _transition;
};
