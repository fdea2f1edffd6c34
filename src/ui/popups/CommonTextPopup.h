// CommonTextPopup: a short banner that closes itself (the no-space notice of both modes). Plays
// its soundName when set (an unknown name logs "播放动画时没有找到soundName:<name>" and goes on),
// then hides itself, not cancelled, after in-data [0] seconds (a float) or, without it, showTime.
// The delay runs as a Timer of the popup, so it dies if the popup is switched off first.
#pragma once

#include "ui/popups/Popup.h"

#include <string>

class Node;
class Text;

class CommonTextPopup : public Popup {
 public:
  std::string soundName = "no_space";
  float showTime = 1.5f;
  Text* _text = nullptr;

  static CommonTextPopup* Create(Node* layer, const std::string& textKey);

  void OnShowing(const PopupData* inData) override;
  using Popup::OnShowing;
  // Drops a pending self-hide, so a later opening keeps its own full delay.
  void OnHiding() override;
};
