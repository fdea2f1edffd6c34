// ApplicationVersionUpdatePopup: tells the player the content needs a newer game. "Later" closes
// it; "Update" opens the store page (a setting) in the browser
// through UrlOpener and closes it. Opened as
// APPLICATION_VERSION_UPDATE without in-data.
#pragma once

#include "ui/popups/Popup.h"

#include <string>

class Node;
class UIButton;

class ApplicationVersionUpdatePopup : public Popup {
 public:
  UIButton* _notNowButton = nullptr;
  UIButton* _updateButton = nullptr;
  std::string _storePageUrl;

  static ApplicationVersionUpdatePopup* Create(Node* layer, std::string storePageUrl);
  void Initialize() override;
};
