/*
 * Shows a celebration card with a title, three stars and one button that closes it. Create builds
 * the nodes and stores the button, and Initialize connects its click, so Initialize has to run
 * after Create.
 */
#include "ui/GoodJobPopup.h"

#include "runtime/Node.h"
#include "ui/UIButton.h"
#include "ui/UITheme.h"

GoodJobPopup* GoodJobPopup::Create(Node* layer) {
  PopupFrame frame = UITheme::BuildPopupFrame(layer, "GoodJobPopup", {UITheme::PopupWidth, 500},
                                              UITheme::Localized("Celebration.GOOD_JOB"), "icon_crown");
  auto* popup = frame.root->AddComponent<GoodJobPopup>();
  popup->animContainer = frame.container;
  popup->_background = frame.backdrop;
  // Three stars, the middle one raised and larger.
  UITheme::Icon(frame.content, "StarLeft", "icon_star", {0.5f, 1}, 110, {-150, -130}, UITheme::Gold);
  // Offsets count from the top edge, so -110 puts this star 20 units above its neighbours at -130.
  UITheme::Icon(frame.content, "StarMiddle", "icon_star", {0.5f, 1}, 150, {0, -110}, UITheme::Gold);
  UITheme::Icon(frame.content, "StarRight", "icon_star", {0.5f, 1}, 110, {150, -130}, UITheme::Gold);
  popup->_continueButton = UITheme::MakeButton(frame.content, "ContinueButton", UITheme::Localized("Common.CONTINUE"),
                                               ButtonStyle::Primary, {0.5f, 0}, {340, UITheme::ButtonHeight}, {0, 70})
                               ->GetComponent<UIButton>();
  return popup;
}

void GoodJobPopup::Initialize() {
  Popup::Initialize();
  // The button is set by Create, so a component added in another way has none and gets no
  // listener.
  if (_continueButton != nullptr) _continueButton->AddListener([this] { Hide(false); });
}
