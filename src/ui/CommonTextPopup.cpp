/*
 * Builds a text banner out of the shared popup frame and lets it close itself after a delay.
 * Create restyles the frame and hands its container, backdrop and label to the component;
 * OnShowing then plays the optional sound, settles the delay and starts the timer that hides the
 * banner.
 */
#include "ui/CommonTextPopup.h"

#include "common/Timer.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "ui/SoundManager.h"
#include "ui/UITheme.h"

#include <cmath>

CommonTextPopup* CommonTextPopup::Create(Node* layer, const std::string& textKey) {
  PopupFrame frame = UITheme::BuildPopupFrame(layer, "CommonTextPopup", {640, 210}, "");
  // A banner, not a dialog: no header band, the text on a warm ribbon.
  if (Node* card = frame.container->FindChild("Card")) {
    if (Node* header = card->FindChild("Header")) header->SetActive(false);
    if (auto* image = card->GetComponent<Image>()) image->SetColor(UITheme::Accent);
  }
  Node* inner = UITheme::StretchNode(frame.container, "Inner", 10);
  UITheme::Panel(inner, UITheme::Card, 1.0f)->SetRaycastTarget(false);
  auto* popup = frame.root->AddComponent<CommonTextPopup>();
  popup->animContainer = frame.container;
  popup->_background = frame.backdrop;
  // The Android back button does not close the banner; its timer does.
  popup->canAndroidBackClosePopup = false;
  popup->_text = UITheme::Label(frame.container, "Text", UITheme::Localized(textKey), {0.5f, 0.5f}, {580, 160}, {0, 0},
                                UITheme::DisplaySize * 0.75f, UITheme::Ink, TextAlign::MiddleCenter, true);
  return popup;
}

void CommonTextPopup::OnShowing(const PopupData* inData) {
  // An empty name means a silent banner, and a sound that is not found only logs a warning: the
  // banner still opens.
  if (!soundName.empty()) {
    SoundManager* sound = SoundManager::Instance();
    if (sound == nullptr || !sound->HasSound(soundName)) {
      Log::Warning("播放动画时没有找到soundName:{}", soundName);
    } else {
      sound->SoundPlayOneShot(soundName);
    }
  }
  float delay = PopupDataRead::Seconds(inData, 0, showTime);
  // Infinite, NaN or negative delays fall back to showTime, while 0 is kept: -1 gives showTime, 0
  // hides as soon as the timer fires.
  if (!std::isfinite(delay) || delay < 0) delay = showTime;
  Popup::OnShowing(inData);
  Timer::Schedule(this, delay, [this] { Hide(false); });
}
