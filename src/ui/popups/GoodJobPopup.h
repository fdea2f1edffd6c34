// GoodJobPopup: a praise card with a star badge and three stars; its Continue button closes it,
// not cancelled. No behaviour beyond the base popup otherwise.
#pragma once

#include "ui/popups/Popup.h"

class Node;
class UIButton;

class GoodJobPopup : public Popup {
 public:
  UIButton* _continueButton = nullptr;

  static GoodJobPopup* Create(Node* layer);

  void Initialize() override;
};
