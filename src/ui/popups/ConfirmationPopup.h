// ConfirmationPopup: a yes/no question (the restart question of both modes). In-data: [0] title,
// [1] text (each in its text form). Confirm closes not cancelled, Cancel closes cancelled; no
// out-data. Create() builds it in the game's look on a popup layer.
#pragma once

#include "ui/popups/Popup.h"

class Node;
class Text;
class UIButton;

class ConfirmationPopup : public Popup {
 public:
  Text* _titleText = nullptr;
  Text* _contentText = nullptr;
  UIButton* _confirmButton = nullptr;
  UIButton* _cancelButton = nullptr;

  static ConfirmationPopup* Create(Node* layer);

  void Initialize() override;
  void OnShowing(const PopupData* inData) override;
  using Popup::OnShowing;
};
