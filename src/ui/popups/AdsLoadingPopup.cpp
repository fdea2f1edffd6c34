/*
 * Holds the screen while an interstitial is loaded and shown. Showing the popup starts the load,
 * LoadEvent leads to the show or to closing, and the end of the ad or a failed ShowEvent closes
 * it. The listeners are added once in Initialize and stay until OnDestroy, so the handlers must
 * cope with events that arrive while the popup is not showing.
 */
#include "ui/popups/AdsLoadingPopup.h"

#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "services/AdmobManager.h"
#include "services/InterstitialAdController.h"
#include "ui/theme/UITheme.h"

AdsLoadingPopup* AdsLoadingPopup::Create(Node* layer) {
  PopupFrame frame = UITheme::BuildPopupFrame(layer, "AdsLoadingPopup", {UITheme::PopupWidth, 300}, "");
  auto* popup = frame.root->AddComponent<AdsLoadingPopup>();
  popup->animContainer = frame.container;
  popup->_background = frame.backdrop;
  popup->canAndroidBackClosePopup = false;
  if (frame.title != nullptr) frame.title->SetText(UITheme::Localized("Ads.LOADING"));
  UITheme::Label(frame.content, "Content", UITheme::Localized("Common.LOADING"), {0.5f, 0.5f}, {520, 120}, {0, 0},
                 UITheme::BodySize, UITheme::Ink);
  return popup;
}

void AdsLoadingPopup::Initialize() {
  Popup::Initialize();
  if (auto* controller = InterstitialAdController::Instance()) {
    _loadListener = controller->LoadEvent.Add([this](bool loaded) { OnLoadEvent(loaded); });
    _showListener = controller->ShowEvent.Add([this](bool shown) { OnShowEvent(shown); });
  }
}

void AdsLoadingPopup::OnDestroy() {
  if (auto* controller = InterstitialAdController::Instance()) {
    controller->LoadEvent.Remove(_loadListener);
    controller->ShowEvent.Remove(_showListener);
  }
  Popup::OnDestroy();
}

void AdsLoadingPopup::OnShowing(const PopupData* inData) {
  Popup::OnShowing(inData);
  Log::Info("Start loading interstitial ads during ads loading popup...");
  if (auto* controller = InterstitialAdController::Instance()) {
    controller->LoadAd();
  } else {
    // Without a controller no result would ever come to close the popup.
    Close();
  }
}

void AdsLoadingPopup::OnLoadEvent(bool loaded) {
  // A load finished for somebody else must not start an ad from here.
  if (!isShowing) return;
  if (!loaded) {
    Close();
    return;
  }
  if (AdmobManager* ads = AdmobManager::Instance()) {
    // The ad may outlive the popup (a scene change while it shows).
    NodeRef self(&GetNode());
    ads->ShowInterstitial([this, self] {
      // The check has to come before Close, which reads members of a popup that may be gone.
      if (self.IsAlive()) Close();
    });
  } else {
    Close();
  }
}

void AdsLoadingPopup::OnShowEvent(bool shown) {
  Log::Info("AdsLoadingPopup: Ad Show Event: {}", shown ? "True" : "False");
  // A successful show needs nothing here; the callback given to ShowInterstitial closes the popup
  // later.
  if (!shown) Close();
}

void AdsLoadingPopup::Close() {
  // More than one path can end the same showing, so a late call does nothing once the popup is
  // hidden.
  if (isShowing) Hide(false);
}
