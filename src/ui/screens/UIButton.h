// UIButton: the game's wrapper of a runtime Button. A click blocks the button for blockTime
// seconds (one click per blockTime, so a double tap cannot open two popups) and, with soundEnable,
// plays "Button" through SoundManager. SetInteractable recolours the listed images and texts
// (hue and saturation kept, brightness 1.0 when interactable and 0.6 when not, alpha 1).
// The block timer runs on real time so a paused game never leaves buttons stuck. Sits on the
// same node as the Button. Main thread only.
#pragma once

#include "runtime/Component.h"
#include "runtime/Math.h"

#include <functional>
#include <vector>

class Button;
class Image;
class Text;

class UIButton : public Component {
 public:
  bool soundEnable = true;
  float blockTime = 0.3f;
  Button* _button = nullptr;
  std::vector<Image*> _imagesOnButton;
  std::vector<Text*> _textsOnButton;
  bool clicked = false;
  float clickedTime = 0;

  void AddListener(std::function<void()> action);
  // Drops every click listener, then puts back the button's own click handling.
  void RemoveAllListeners();
  void SetEnable(bool enable);
  void SetInteractable(bool interactable);
  bool IsInteractable() const { return _interactable; }

  // Brightness (HSV value) replaced, hue and saturation kept, alpha 1.
  static Color WithBrightness(Color color, float value);

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  Button* Target();
  void OnClicked();
  void AttachOwnHandler();

  bool _interactable = true;
  bool _attached = false;
};
