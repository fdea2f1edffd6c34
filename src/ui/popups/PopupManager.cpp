/*
 * Maps popup ids to configured popup objects and keeps the list of open ones. Open adds an entry
 * and hands over to Popup::Show; the popup later calls back through OnPopupHiding, or ForgetPopup
 * when destroyed, to take itself off.
 */
#include "ui/popups/PopupManager.h"

#include "runtime/Check.h"
#include "runtime/Log.h"
#include "ui/popups/Popup.h"

#include <algorithm>

void PopupManager::Start() {
  activePopups.clear();
  for (const PopupInfo& info : popupInfos) {
    if (info.popup != nullptr && !info.popup->isInitialized) info.popup->Initialize();
  }
}

Popup* PopupManager::GetPopupById(PopupName name) const {
  for (const PopupInfo& info : popupInfos) {
    // Entries without a popup are skipped, so a later entry with the same id can still answer.
    if (info.popupId == name && info.popup != nullptr) return info.popup;
  }
  return nullptr;
}

bool PopupManager::FindPopupName(const Popup* popup, PopupName& out) const {
  for (const PopupInfo& info : popupInfos) {
    if (info.popup == popup && popup != nullptr) {
      out = info.popupId;
      return true;
    }
  }
  return false;
}

void PopupManager::Show(PopupName name) { Open(name, nullptr, nullptr, nullptr); }

void PopupManager::Show(PopupName name, const PopupData* inData) { Open(name, inData, nullptr, nullptr); }

void PopupManager::Show(PopupName name, const PopupData* inData, PopupClosed popupClosed) {
  Open(name, inData, std::move(popupClosed), nullptr);
}

void PopupManager::Show(PopupName name, std::function<void()> action) { Open(name, nullptr, nullptr, std::move(action)); }

void PopupManager::Open(PopupName name, const PopupData* inData, PopupClosed popupClosed,
                        std::function<void()> action) {
  Popup* popup = GetPopupById(name);
  CHECK_OR_RETURN_VOID(popup != nullptr, "[PopupController] Popup with id {} does not exist", PopupNameToString(name));
  // Listed before Show runs, so a popup that hides itself from OnShowing finds its entry to
  // remove.
  activePopups.push_back(popup);
  popup->Show(inData, std::move(popupClosed), std::move(action));
}

bool PopupManager::CloseActivePopup() {
  if (activePopups.empty()) return false;
  Popup* newest = activePopups.back();
  if (newest != nullptr && newest->CanAndroidBackClosePopup()) newest->Hide(true);
  // True even when the popup refuses to close, so the caller can treat the back key as used up.
  return true;
}

void PopupManager::OnPopupHiding(Popup* popup) {
  auto found = std::find(activePopups.rbegin(), activePopups.rend(), popup);
  // Converts the reverse position to the forward one that erase needs. For [A, B, A], hiding A
  // removes the last entry and leaves [A, B].
  if (found != activePopups.rend()) activePopups.erase(std::next(found).base());
}

bool PopupManager::IsShowing(PopupName name) const {
  Popup* popup = GetPopupById(name);
  return popup != nullptr && std::find(activePopups.begin(), activePopups.end(), popup) != activePopups.end();
}

void PopupManager::ForgetPopup(Popup* popup) {
  // Removes all occurrences, unlike OnPopupHiding, because the object itself is going away.
  std::erase(activePopups, popup);
  for (PopupInfo& info : popupInfos) {
    if (info.popup == popup) info.popup = nullptr;
  }
}
