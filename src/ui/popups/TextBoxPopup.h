// TextBoxPopup: a title and a text with one button (the leaderboard's network error). In-data:
// [0] title, [1] content, each in its text form. The button closes it, not cancelled.
#pragma once

#include "ui/popups/Popup.h"

class Node;
class Text;
class UIButton;

class TextBoxPopup : public Popup {
 public:
  Text* _titleText = nullptr;
  Text* _contentText = nullptr;
  UIButton* _okButton = nullptr;

  static TextBoxPopup* Create(Node* layer);

  void Initialize() override;
  void OnShowing(const PopupData* inData) override;
  using Popup::OnShowing;
};
