/*
 * Adds a block timer, a click sound and recolouring to the Button on the same node, which Target
 * looks up and keeps. A click reaches OnClicked, which disables the Button; Update then counts
 * unscaled time and enables it again. The own handler is put on by Start or by the first
 * AddListener, whichever comes earlier, so that it runs ahead of the listeners added here.
 */
#include "ui/screens/UIButton.h"

#include "runtime/Button.h"
#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "runtime/Time.h"
#include "ui/sounds/SoundManager.h"

#include <algorithm>
#include <cmath>

Color UIButton::WithBrightness(Color color, float value) {
  const float maxChannel = std::max({color.r, color.g, color.b});
  // Black has no hue to keep and would divide by zero, so it becomes a grey of the wanted
  // brightness.
  if (maxChannel <= 0) return {value, value, value, 1};
  // Scaling every channel by value / max keeps hue and saturation.
  const float scale = value / maxChannel;
  // For example (0.5, 0.25, 0) with value 0.6 has the scale 1.2 and gives (0.6, 0.3, 0).
  return {std::clamp(color.r * scale, 0.0f, 1.0f), std::clamp(color.g * scale, 0.0f, 1.0f),
          std::clamp(color.b * scale, 0.0f, 1.0f), 1};
}

Button* UIButton::Target() {
  if (_button == nullptr) _button = GetComponent<Button>();
  return _button;
}

void UIButton::Awake() { Target(); }

void UIButton::Start() { AttachOwnHandler(); }

void UIButton::AttachOwnHandler() {
  Button* button = Target();
  // Several methods call this, and the flag keeps a second handler from being added.
  if (button == nullptr || _attached) return;
  // The look of a blocked button stays; the HSV recolouring shows what is not interactable.
  button->SetDisabledTint(Color::White());
  button->AddOnClick([this] { OnClicked(); });
  _attached = true;
}

void UIButton::AddListener(std::function<void()> action) {
  Button* button = Target();
  if (button == nullptr) return;
  // Our own handler goes first so a listener that opens a popup finds the button blocked.
  AttachOwnHandler();
  button->AddOnClick(std::move(action));
}

void UIButton::RemoveAllListeners() {
  Button* button = Target();
  if (button == nullptr) return;
  button->RemoveAllListeners();
  // The call above dropped our own handler too; with the flag still set, AttachOwnHandler would
  // return early and clicks would no longer block or sound.
  _attached = false;
  AttachOwnHandler();
}

void UIButton::OnClicked() {
  clicked = true;
  clickedTime = 0;
  if (Button* button = Target()) button->SetEnabled(false);
  if (soundEnable) {
    if (SoundManager* sound = SoundManager::Instance()) sound->SoundPlayOneShot("Button");
  }
}

void UIButton::Update() {
  if (!clicked) return;
  clickedTime += Time::UnscaledDeltaTime();
  if (clickedTime > blockTime) {
    clickedTime = 0;
    if (Button* button = Target()) button->SetEnabled(true);
    clicked = false;
  }
}

void UIButton::SetEnable(bool enable) {
  Button* button = Target();
  if (button != nullptr && button->IsEnabled() != enable) button->SetEnabled(enable);
}

void UIButton::SetInteractable(bool interactable) {
  // Colours are rewritten only on a change of state, which starts as interactable.
  if (_interactable == interactable) return;
  _interactable = interactable;
  if (Button* button = Target()) button->SetInteractable(interactable);
  const float value = interactable ? 1.0f : 0.6f;
  for (Image* image : _imagesOnButton) {
    if (image != nullptr) image->SetColor(WithBrightness(image->GetColor(), value));
  }
  for (Text* text : _textsOnButton) {
    if (text != nullptr) text->SetColor(WithBrightness(text->GetColor(), value));
  }
}
