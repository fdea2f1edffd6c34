/*
 * Turns the frame's pointer events into press, release and click callbacks and keeps the target
 * graphic's look in step. Update asks TopmostAt for the graphic under each event and compares the
 * Button found above that graphic with itself. Press and Release set the state and the look before
 * running callbacks, and Click goes through the same two methods. ApplyLook saves the untinted
 * look once and restores it when no tint is wanted.
 */
#include "runtime/Button.h"

#include "runtime/Canvas.h"
#include "runtime/CanvasGroup.h"
#include "runtime/Graphic.h"
#include "runtime/Image.h"
#include "runtime/Input.h"
#include "runtime/Node.h"
#include "runtime/RectTransform.h"
#include "runtime/SceneManager.h"
#include "runtime/Time.h"

namespace {
// One raycast per pointer event and frame, shared by every button. The scene root's weak
// reference tells a new App's frame 1 from an old one's (frame numbers start again).
struct RaycastCache {
  uint64_t Frame = 0;
  size_t EventIndex = 0;
  NodeRef Root;
  NodeRef HitNode;
  Graphic* Hit = nullptr;
};
RaycastCache cache;

Graphic* TopmostAt(size_t eventIndex, Vector2 screen) {
  Node* root = &SceneManager::ActiveRoot();
  // A cached miss stays valid without a live node; a cached hit must be looked up again if a
  // callback destroyed its node, since Hit is a raw pointer.
  bool valid = cache.Frame == Time::FrameCount() && cache.EventIndex == eventIndex && cache.Root.Get() == root &&
               (cache.Hit == nullptr || cache.HitNode.IsAlive());
  if (!valid) {
    cache.Hit = Canvas::Raycast(screen);
    cache.HitNode = cache.Hit != nullptr ? NodeRef(&cache.Hit->GetNode()) : NodeRef();
    cache.Frame = Time::FrameCount();
    cache.EventIndex = eventIndex;
    cache.Root = NodeRef(root);
  }
  return cache.Hit;
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

Button::Button(const Button& other)
    : Component(other),
      _onPress(other._onPress),
      _onRelease(other._onRelease),
      _onClick(other._onClick),
      _interactable(other._interactable),
      _pressedTint(other._pressedTint),
      _disabledTint(other._disabledTint),
      _pressedPicture(other._pressedPicture) {}

void Button::RemoveAllListeners() {
  _onPress.clear();
  _onRelease.clear();
  _onClick.clear();
}

Graphic* Button::TargetGraphic() const { return _target != nullptr ? _target : GetComponent<Graphic>(); }

void Button::SetInteractable(bool interactable) {
  _interactable = interactable;
  // A press cut short still runs the release callbacks, but never the click.
  if (!interactable && _pressed) Release(false);
  ApplyLook();
}

bool Button::IsInteractableNow() const {
  return _interactable && IsActiveAndEnabled() && CanvasGroup::IsInteractableAt(GetNode());
}

void Button::Start() { ApplyLook(); }

void Button::Update() {
  const auto& events = Input::FrameEvents();
  for (size_t i = 0; i < events.size(); ++i) {
    const PointerEvent& event = events[i];
    if (event.Phase == PointerPhase::Move) continue;
    Graphic* hit = TopmostAt(i, event.ScreenPosition);
    // The nearest Button at or above the hit graphic owns the event, so a button nested in another
    // takes its own touches.
    bool onThis = hit != nullptr && hit->GetNode().GetComponentInParent<Button>() == this;
    if (event.Phase == PointerPhase::Down) {
      if (onThis && IsInteractableNow()) Press();
    } else if (_pressed) {
      // Interactability is checked again here: a button switched off during the press releases
      // without clicking.
      Release(onThis && IsInteractableNow());
    }
  }
  // Interactable can change through a group without this button knowing.
  ApplyLook();
}

void Button::OnDisable() {
  if (_pressed) Release(false);
  _pressed = false;
}

void Button::Press() {
  _pressed = true;
  ApplyLook();
  auto callbacks = _onPress;  // a callback may change the listeners
  for (auto& callback : callbacks) callback();
}

void Button::Release(bool click) {
  _pressed = false;
  ApplyLook();
  auto released = _onRelease;
  for (auto& callback : released) callback();
  if (click) {
    // Copied only now, so listeners changed by a release callback already count for this click.
    auto clicked = _onClick;
    for (auto& callback : clicked) callback();
  }
}

bool Button::Click() {
  if (!IsInteractableNow()) return false;
  Press();
  Release(true);
  return true;
}

Vector2 Button::ScreenCenter() const {
  const RectTransform* rect = GetComponent<RectTransform>();
  if (rect == nullptr) return {};
  return rect->ScreenRect().Center();
}

void Button::ApplyLook() {
  Graphic* target = TargetGraphic();
  if (target == nullptr) return;
  auto* image = dynamic_cast<Image*>(target);
  // Unlike IsInteractableNow, this ignores whether the component is enabled, so disabling the
  // button alone does not bring up the disabled tint.
  bool interactable = _interactable && CanvasGroup::IsInteractableAt(GetNode());
  Color tint = !interactable ? _disabledTint : (_pressed ? _pressedTint : Color::White());
  bool wantTint = !(tint == Color::White()) || (_pressed && !_pressedPicture.empty());
  // The base is taken only on the change from plain to tinted. Update calls this every frame, and
  // saving again would multiply tint upon tint: 1 to 0.78, then to about 0.61.
  if (wantTint && !_tinted) {
    _baseColor = target->GetColor();
    if (image != nullptr) _basePicture = image->PictureName();
    _tinted = true;
  }
  if (!_tinted) return;
  if (!wantTint) {
    target->SetColor(_baseColor);
    if (image != nullptr && !_pressedPicture.empty()) image->SetPicture(_basePicture);
    _tinted = false;
    return;
  }
  // Always computed from the saved base, so going from pressed to disabled swaps one tint for the
  // other.
  target->SetColor(Multiply(_baseColor, tint));
  if (image != nullptr && !_pressedPicture.empty()) image->SetPicture(_pressed ? _pressedPicture : _basePicture);
}
