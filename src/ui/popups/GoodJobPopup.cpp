/*
 * Builds the praise card once and wires its single button; showing, animating and closing are left
 * to Popup. Create needs a layer to build on, and Initialize has to run before the button does
 * anything.
 */
#include "ui/popups/GoodJobPopup.h"

#include "runtime/Node.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"

GoodJobPopup* GoodJobPopup::Create(Node* layer) {
  PopupFrame frame = UITheme::BuildPopupFrame(layer, "GoodJobPopup", {UITheme::PopupWidth, 500},
                                              UITheme::Localized("Celebration.GOOD_JOB"), "icon_crown");
  auto* popup = Popup::AttachTo<GoodJobPopup>(frame);
  // A warm glow behind the badge.
  if (frame.container->FindChild("Badge") != nullptr) {
    // The glow is tied to the badge: a frame without a Badge child gets none.
    Node* glow = UITheme::UiNode(frame.container, "Glow", {0.5f, 1}, {420, 420}, {0, 40});
    glow->SetSiblingIndex(0);  // behind the card: it shines around the badge only
    UITheme::Icon(glow, "Light", "glow", {0.5f, 0.5f}, 420, {0, 0}, UITheme::Gold.WithAlpha(0.55f));
  }
  // Three stars, the middle one raised and larger.
  UITheme::Icon(frame.content, "StarLeft", "icon_star", {0.5f, 1}, 110, {-150, -130}, UITheme::Gold);
  // At 150 against 110 and an offset of -110 against -130, this star is 40 larger and sits 20
  // higher than its neighbours.
  UITheme::Icon(frame.content, "StarMiddle", "icon_star", {0.5f, 1}, 150, {0, -110}, UITheme::Gold);
  UITheme::Icon(frame.content, "StarRight", "icon_star", {0.5f, 1}, 110, {150, -130}, UITheme::Gold);
  popup->_continueButton = UITheme::MakeButton(frame.content, "ContinueButton", UITheme::Localized("Common.CONTINUE"),
                                               ButtonStyle::Primary, {0.5f, 0}, {340, UITheme::ButtonHeight}, {0, 70})
                               ->GetComponent<UIButton>();
  return popup;
}

void GoodJobPopup::Initialize() {
  // The base call sets isInitialized, which keeps Start and Show from running this again and
  // adding a second listener.
  Popup::Initialize();
  if (_continueButton != nullptr) _continueButton->AddListener([this] { Hide(false); });
}
