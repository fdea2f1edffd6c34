/*
 * Restyles the common popup frame into a banner and lets a timer close it. OnShowing plays the
 * sound, works out the delay and schedules the hide; OnHiding cancels that timer however the hide
 * came about.
 */
#include "ui/popups/CommonTextPopup.h"

#include "common/Timer.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/RectTransform.h"
#include "runtime/Text.h"
#include "ui/sounds/SoundManager.h"
#include "ui/theme/UITheme.h"

#include <cmath>

CommonTextPopup* CommonTextPopup::Create(Node* layer, const std::string& textKey) {
  PopupFrame frame = UITheme::BuildPopupFrame(layer, "CommonTextPopup", {660, 176}, "");
  // A banner, not a dialog: no header, a raised warm ribbon with white type, a lighter dim.
  if (Node* card = frame.container->FindChild("Card")) {
    if (Node* header = card->FindChild("Header")) header->SetActive(false);
    if (auto* image = card->GetComponent<Image>()) image->SetColor(UITheme::AccentLip);
  }
  if (auto* dim = frame.backdrop->GetComponent<Image>()) dim->SetColor(UITheme::Dim.WithAlpha(0.35f));
  Node* face = UITheme::StretchNode(frame.container, "Face");
  auto* faceRect = face->GetComponent<RectTransform>();
  // With a centred pivot, a face 10 shorter and raised by 5 keeps its top edge in place and ends
  // 10 above the bottom, where the darker card shows as a lip.
  faceRect->SetSizeDelta({0, -10});
  faceRect->SetAnchoredPosition({0, 5});
  UITheme::Panel(face, UITheme::Accent, 1.2f)->SetRaycastTarget(false);
  Node* gloss = UITheme::UiNode(face, "Gloss", {0.5f, 1}, {620, 48}, {0, -10}, {0.5f, 1});
  UITheme::Panel(gloss, Color(1, 1, 1, 0.18f), 0.8f)->SetRaycastTarget(false);
  auto* popup = Popup::AttachTo<CommonTextPopup>(frame);
  // The back button cannot close the banner; the timer does.
  popup->canAndroidBackClosePopup = false;
  popup->_text = UITheme::Label(face, "Text", UITheme::Localized(textKey), {0.5f, 0.5f}, {600, 140}, {0, 0},
                                UITheme::DisplaySize * 0.8f, UITheme::OnColor, TextAlign::MiddleCenter, true);
  popup->_text->SetOutline({true, UITheme::AccentLip, 3});
  popup->_text->SetShadow({true, Color(0, 0, 0, 0.25f), {0, -4}});
  return popup;
}

void CommonTextPopup::OnShowing(const PopupData* inData) {
  if (!soundName.empty()) {
    SoundManager* sound = SoundManager::Instance();
    if (sound == nullptr || !sound->HasSound(soundName)) {
      Log::Warning("播放动画时没有找到soundName:{}", soundName);
    } else {
      sound->SoundPlayOneShot(soundName);
    }
  }
  float delay = PopupDataRead::Seconds(inData, 0, showTime);
  // NaN, infinite and negative delays fall back to showTime, so -1 gives 1.5 seconds by default.
  // Zero is kept and asks for a hide with no delay.
  if (!std::isfinite(delay) || delay < 0) delay = showTime;
  Popup::OnShowing(inData);
  Timer::Schedule(this, delay, [this] { Hide(false); });
}

void CommonTextPopup::OnHiding() {
  Timer::StopSchedule(this);
  Popup::OnHiding();
}
