// Button: a UI button on a canvas node. Each frame it reads the pointer events of the frame
// (Input::FrameEvents) and asks the canvas which graphic is topmost under each press and release
// (Canvas::Raycast), so a popup over a screen takes the touch and the button under it does not.
// A press on the button's own graphics (or its children's) makes it pressed; the release clicks
// when it lands on the same button, otherwise it only releases. Not interactable (itself or
// through a CanvasGroup) means no press and no click. The look follows: the target graphic is
// tinted with PressedTint while pressed and DisabledTint while not interactable, and an Image
// target may swap to a pressed picture. Callbacks run in the order added. Main thread only.
#pragma once

#include "runtime/Component.h"
#include "runtime/Math.h"

#include <functional>
#include <string>
#include <vector>

class Graphic;

class Button : public Component {
 public:
  using Callback = std::function<void()>;

  Button() = default;
  // A copy (Node::Instantiate) keeps the listeners and looks but starts released and targets the
  // copy's own graphic: a pointer into the original tree would be wrong.
  Button(const Button& other);

  void AddOnPress(Callback callback) { _onPress.push_back(std::move(callback)); }
  void AddOnRelease(Callback callback) { _onRelease.push_back(std::move(callback)); }
  void AddOnClick(Callback callback) { _onClick.push_back(std::move(callback)); }
  void RemoveAllListeners();

  bool IsPressed() const { return _pressed; }
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool interactable);
  // Interactable and no CanvasGroup above switches it off and the node is active.
  bool IsInteractableNow() const;

  // The graphic whose look changes (default: the first Graphic on this node).
  Graphic* TargetGraphic() const;
  void SetTargetGraphic(Graphic* graphic) { _target = graphic; }
  Color PressedTint() const { return _pressedTint; }
  void SetPressedTint(Color tint) { _pressedTint = tint; }
  Color DisabledTint() const { return _disabledTint; }
  void SetDisabledTint(Color tint) { _disabledTint = tint; }
  // Picture an Image target shows while pressed ("" keeps the picture).
  void SetPressedPicture(const std::string& pictureName) { _pressedPicture = pictureName; }

  // Clicks the button as a full tap would (press, release, click) when it is interactable; the
  // headless script's `press` uses it. Answers whether it clicked.
  bool Click();
  // The centre of the button on the screen, for injecting real pointer events.
  Vector2 ScreenCenter() const;

  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Press();
  void Release(bool click);
  void ApplyLook();

  std::vector<Callback> _onPress;
  std::vector<Callback> _onRelease;
  std::vector<Callback> _onClick;
  bool _pressed = false;
  bool _interactable = true;
  Graphic* _target = nullptr;
  Color _pressedTint{0.78f, 0.78f, 0.78f, 1};
  Color _disabledTint{0.6f, 0.6f, 0.6f, 0.6f};
  std::string _pressedPicture;
  // The look's base: the target's colour and picture before a tint was applied.
  bool _tinted = false;
  Color _baseColor;
  std::string _basePicture;
};
