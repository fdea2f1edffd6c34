/*
 * A reusable yes-or-no dialog whose texts come with each opening. Create builds the buttons and
 * remembers their default labels, Initialize ties them to the two ways of hiding, and OnShowing
 * fills in the texts from the in-data before the base class shows the popup.
 */
#include "ui/popups/ConfirmationPopup.h"

#include "runtime/Node.h"
#include "runtime/Text.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"

ConfirmationPopup* ConfirmationPopup::Create(Node* layer) {
  PopupFrame frame = UITheme::BuildPopupFrame(layer, "ConfirmationPopup", {UITheme::PopupWidth, 470}, "");
  auto* popup = Popup::AttachTo<ConfirmationPopup>(frame);
  popup->_titleText = frame.title;
  popup->_contentText = UITheme::Label(frame.content, "Content", "", {0.5f, 1}, {520, 190}, {0, -84},
                                       UITheme::BodySize, UITheme::Ink);
  const float width = 246;
  popup->_cancelButton = UITheme::MakeButton(frame.content, "CancelButton", UITheme::Localized("Common.CANCEL"),
                                             ButtonStyle::Secondary, {0.5f, 0}, {width, UITheme::ButtonHeight},
                                             {-134, 70})
                             ->GetComponent<UIButton>();
  popup->_confirmButton = UITheme::MakeButton(frame.content, "ConfirmButton",
                                              UITheme::Localized("Confirmation.CONFIRM"), ButtonStyle::Primary,
                                              {0.5f, 0}, {width, UITheme::ButtonHeight}, {134, 70})
                              ->GetComponent<UIButton>();
  // Kept because OnShowing overwrites the labels: an opening without its own labels must not show
  // those of the one before.
  popup->_defaultCancelLabel = UITheme::Localized("Common.CANCEL");
  popup->_defaultConfirmLabel = UITheme::Localized("Confirmation.CONFIRM");
  return popup;
}

namespace {
// Writes to the first Text found under the button; a missing button or text is passed over.
void SetLabel(UIButton* button, const std::string& label) {
  if (button == nullptr) return;
  if (Text* text = button->GetNode().GetComponentInChildren<Text>()) text->SetText(label);
}
}  // namespace

void ConfirmationPopup::Initialize() {
  Popup::Initialize();
  // Confirming hides as not cancelled and cancelling as cancelled, which is how the opener learns
  // the answer.
  if (_confirmButton != nullptr) _confirmButton->AddListener([this] { Hide(false); });
  if (_cancelButton != nullptr) _cancelButton->AddListener([this] { Hide(true); });
}

// In-data holds the title at 0, the content at 1, the cancel label at 2 and the confirm label at
// 3. With an empty 2 and "Delete" at 3, the buttons read the default cancel label and "Delete".
void ConfirmationPopup::OnShowing(const PopupData* inData) {
  if (_titleText != nullptr) _titleText->SetText(PopupDataRead::Text(inData, 0));
  if (_contentText != nullptr) _contentText->SetText(PopupDataRead::Text(inData, 1));
  std::string cancel = PopupDataRead::Text(inData, 2);
  std::string confirm = PopupDataRead::Text(inData, 3);
  SetLabel(_cancelButton, cancel.empty() ? _defaultCancelLabel : cancel);
  SetLabel(_confirmButton, confirm.empty() ? _defaultConfirmLabel : confirm);
  Popup::OnShowing(inData);
}
