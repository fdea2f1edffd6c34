// PopupManager: the popup service. Opens the popup configured for a PopupName (popupInfos) with
// in-data and a PopupClosed callback, and lists the popups opened and not yet closed in
// activePopups (most recent last; a popup opened twice is listed twice). Popups close themselves;
// their OnHiding removes the newest occurrence here. An unknown id logs
// "[PopupController] Popup with id <NAME> does not exist" and opens nothing. At Start it calls
// Initialize on every configured popup. Scene singleton; main thread only; never throws.
#pragma once

#include "common/SingletonComponent.h"
#include "ui/popups/PopupData.h"
#include "ui/popups/PopupInfo.h"
#include "ui/popups/PopupName.h"

#include <functional>
#include <vector>

class Popup;

class PopupManager : public SingletonComponent<PopupManager> {
 public:
  std::vector<PopupInfo> popupInfos;
  std::vector<Popup*> activePopups;

  void Show(PopupName name);
  void Show(PopupName name, const PopupData* inData);
  void Show(PopupName name, const PopupData* inData, PopupClosed popupClosed);
  void Show(PopupName name, std::function<void()> action);
  // The configured popup, or nullptr.
  Popup* GetPopupById(PopupName name) const;
  // For a back key: hides the newest popup as cancelled when it allows it; true whenever one was open.
  bool CloseActivePopup();
  void OnPopupHiding(Popup* popup);
  // A popup object going away: no list keeps a pointer to it (its id then opens nothing).
  void ForgetPopup(Popup* popup);
  // Whether a popup for that id is open.
  bool IsShowing(PopupName name) const;
  // The id a popup object is configured under (the first match); false when it is not configured.
  bool FindPopupName(const Popup* popup, PopupName& out) const;

  void Start() override;

 private:
  void Open(PopupName name, const PopupData* inData, PopupClosed popupClosed, std::function<void()> action);
};
