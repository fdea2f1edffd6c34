/*
 * Builds a two-button notice about a newer game version and wires its buttons. Create stores the
 * store page address in the popup, and the update button reads it when pressed, so a change to the
 * field before the press still counts.
 */
#include "ui/popups/ApplicationVersionUpdatePopup.h"

#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "runtime/UrlOpener.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"

ApplicationVersionUpdatePopup* ApplicationVersionUpdatePopup::Create(Node* layer, std::string storePageUrl) {
  PopupFrame frame = UITheme::BuildPopupFrame(layer, "ApplicationVersionUpdatePopup", {UITheme::PopupWidth, 470},
                                              UITheme::Localized("ContentUpdate.APP_UPDATE_TITLE"));
  auto* popup = Popup::AttachTo<ApplicationVersionUpdatePopup>(frame);
  popup->_storePageUrl = std::move(storePageUrl);
  UITheme::Label(frame.content, "Content", UITheme::Localized("ContentUpdate.APP_UPDATE_CONTENT"), {0.5f, 1}, {520, 190},
                 {0, -84}, UITheme::BodySize, UITheme::Ink);
  // The button offsets, -134 and 134, lie 268 apart, so a width of 246 leaves a gap of 22 between
  // them. Change the width and the offsets together.
  const float width = 246;
  popup->_notNowButton = UITheme::MakeButton(frame.content, "NotNowButton", UITheme::Localized("Rate.LATER"),
                                             ButtonStyle::Secondary, {0.5f, 0}, {width, UITheme::ButtonHeight}, {-134, 70})
                             ->GetComponent<UIButton>();
  popup->_updateButton = UITheme::MakeButton(frame.content, "UpdateButton", UITheme::Localized("ContentUpdate.UPDATE"),
                                             ButtonStyle::Primary, {0.5f, 0}, {width, UITheme::ButtonHeight}, {134, 70})
                             ->GetComponent<UIButton>();
  return popup;
}

void ApplicationVersionUpdatePopup::Initialize() {
  Popup::Initialize();
  // Hide(true) reports the popup as cancelled, while the update button ends with Hide(false), so
  // the opener can tell the two apart.
  if (_notNowButton != nullptr) _notNowButton->AddListener([this] { Hide(true); });
  if (_updateButton != nullptr) {
    _updateButton->AddListener([this] {
      if (_storePageUrl.empty()) {
        Log::Warning("ApplicationVersionUpdatePopup: no store page address is set (store_page_url)");
      } else {
        // The opener checks the address and logs why when it cannot open it.
        UrlOpener::Open(_storePageUrl);
      }
      // Runs in both cases, so a missing address still closes the popup and leaves only the
      // warning behind.
      Hide(false);
    });
  }
}
