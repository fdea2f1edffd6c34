/*
 * Builds a one-button message popup whose texts stay empty until it is shown: Create lays out the
 * nodes, Initialize wires the button, and every OnShowing overwrites both texts from the in-data.
 */
#include "ui/popups/TextBoxPopup.h"

#include "runtime/Node.h"
#include "runtime/Text.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"

TextBoxPopup* TextBoxPopup::Create(Node* layer) {
  PopupFrame frame = UITheme::BuildPopupFrame(layer, "TextBoxPopup", {UITheme::PopupWidth, 470}, "");
  auto* popup = Popup::AttachTo<TextBoxPopup>(frame);
  popup->_titleText = frame.title;
  popup->_contentText = UITheme::Label(frame.content, "Content", "", {0.5f, 1}, {520, 190}, {0, -84},
                                       UITheme::BodySize, UITheme::Ink);
  popup->_okButton = UITheme::MakeButton(frame.content, "OkButton", UITheme::Localized("Common.OK"),
                                         ButtonStyle::Primary, {0.5f, 0}, {300, UITheme::ButtonHeight}, {0, 70})
                         ->GetComponent<UIButton>();
  return popup;
}

void TextBoxPopup::Initialize() {
  Popup::Initialize();
  // The false argument reports the close as not cancelled.
  if (_okButton != nullptr) _okButton->AddListener([this] { Hide(false); });
}

void TextBoxPopup::OnShowing(const PopupData* inData) {
  // Both texts are filled before the base call, so the base's showing step starts with this
  // showing's words in place.
  if (_titleText != nullptr) _titleText->SetText(PopupDataRead::Text(inData, 0));
  if (_contentText != nullptr) _contentText->SetText(PopupDataRead::Text(inData, 1));
  Popup::OnShowing(inData);
}
