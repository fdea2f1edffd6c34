// ConfirmationPopup: a yes/no question (the restart question of both modes, the ad consent form,
// the sign-in prompt). In-data: [0] title, [1] text, and optionally [2] the cancel label and [3]
// the confirm label (each in its text form; absent labels read "Cancel" and "Confirm"). Confirm
// closes not cancelled, Cancel closes cancelled; no out-data. Create() builds it in the game's
// look on a popup layer.
#pragma once

#include "ui/popups/Popup.h"

#include <string>

class Node;
class Text;
class UIButton;

class ConfirmationPopup : public Popup {
 public:
  Text* _titleText = nullptr;
  Text* _contentText = nullptr;
  UIButton* _confirmButton = nullptr;
  UIButton* _cancelButton = nullptr;
  std::string _defaultCancelLabel;
  std::string _defaultConfirmLabel;

  static ConfirmationPopup* Create(Node* layer);

  void Initialize() override;
  void OnShowing(const PopupData* inData) override;
  using Popup::OnShowing;
};
